// Saves off the main thread (SaveWriter, GL_CoreData's background writer) and the file's
// replacement itself: through symbolic links, and whole at any instant a process is killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/save/SaveCodec.h"
#include "game/data/save/SaveWriter.h"
#include "tests/game/data/save/SaveFolderTest.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Encoded(int32_t money) {
  ArchivedData_Character record;
  record._moneyNumber = money;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(EncodeCharacterData(record, bytes, nullptr));
  return bytes;
}

int32_t MoneyIn(const fs::path& file) {
  auto decoded = DecodeCharacterData(ReadBytes(file));
  return decoded.record ? decoded.record->_moneyNumber : -1;
}

class SaveFolder : public SaveFolderTest {
 protected:
  GL_FileReadWirte FileAt(const fs::path& path) {
    GL_FileReadWirte file;
    file.InitPath(path.string());
    return file;
  }
};

// A writer whose writes wait until the test lets them go, recording what they were given.
struct GatedWrites {
  std::mutex mutex;
  std::condition_variable changed;
  int open = 0;  // writes allowed to finish
  int running = 0, mostAtOnce = 0;
  std::vector<std::vector<uint8_t>> written;
  bool fail = false;

  SaveWriter::WriteFn Fn() {
    return [this](const std::vector<uint8_t>& bytes, std::string& error) {
      std::unique_lock<std::mutex> lock(mutex);
      mostAtOnce = std::max(mostAtOnce, ++running);
      changed.notify_all();
      changed.wait(lock, [&] { return open > 0; });
      --open;
      --running;
      written.push_back(bytes);
      if (fail) error = "disk full";
      return !fail;
    };
  }
  void WaitRunning() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return running > 0; });
  }
  void Release(int n) {
    std::lock_guard<std::mutex> lock(mutex);
    open += n;
    changed.notify_all();
  }
};

TEST(SaveWriter, OneWriteRunsAndTheNewestWaitingBytesWin) {
  GatedWrites gate;
  SaveWriter writer(gate.Fn());
  writer.Submit({1});
  gate.WaitRunning();  // the first write is in flight
  writer.Submit({2});
  writer.Submit({3});  // replaces {2}, which is never written
  gate.Release(2);
  writer.Flush();
  EXPECT_EQ(gate.written, (std::vector<std::vector<uint8_t>>{{1}, {3}}));
  EXPECT_EQ(gate.mostAtOnce, 1);
  EXPECT_EQ(writer.WritesStarted(), 2u);
  SaveWriter::Outcome outcome = writer.TakeOutcome();
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.written, 2u);
  EXPECT_EQ(writer.TakeOutcome().written, 0u) << "taken once";
}

TEST(SaveWriter, AFailureIsReportedOnlyWhenNothingNewerWaits) {
  GatedWrites gate;
  gate.fail = true;
  SaveWriter writer(gate.Fn());
  writer.Submit({1});
  gate.WaitRunning();
  writer.Submit({2});  // waits while {1} fails: {2} will be tried, {1} needs no retry
  gate.Release(1);
  gate.WaitRunning();
  EXPECT_FALSE(writer.TakeOutcome().failed);
  gate.Release(1);
  writer.Flush();
  SaveWriter::Outcome outcome = writer.TakeOutcome();
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.error, "disk full");
}

TEST(SaveWriter, DestroyingItWritesWhatWasHandedOver) {
  GatedWrites gate;
  gate.Release(10);
  {
    SaveWriter writer(gate.Fn());
    writer.Submit({7});
  }
  EXPECT_EQ(gate.written, (std::vector<std::vector<uint8_t>>{{7}}));
}

TEST_F(SaveFolder, BackgroundSavesReachTheDiskByTheFlushAndFailuresAreRetried) {
  GL_CoreData core;
  CoreDataSettings settings;
  settings.persistentDataPath = dir.string();
  settings.backgroundWriter = true;
  core.Configure(settings);
  core.LoadArchivedData();
  ASSERT_TRUE(core.RealSaveData());  // the new player's record, handed over
  core.MoneyNumber(40);
  ASSERT_TRUE(core.RealSaveData());
  core.FlushSaves();
  EXPECT_EQ(MoneyIn(dir / "CharacterData"), 40);
  EXPECT_FALSE(fs::exists(dir / "CharacterData.tmp"));

  fs::remove_all(dir);  // writes fail now
  eng::LogCapture log;
  core.MoneyNumber(41);
  EXPECT_TRUE(core.RealSaveData());
  core.FlushSaves();
  // Each later frame learns of the failure and hands the record over again; logged once.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(core.RealSaveData()) << frame;
    core.FlushSaves();
  }
  EXPECT_EQ(log.Count("~~~save failed"), 1u);
  fs::create_directories(dir);
  EXPECT_TRUE(core.RealSaveData());
  core.FlushSaves();
  EXPECT_EQ(MoneyIn(dir / "CharacterData"), 41);
  EXPECT_FALSE(core.RealSaveData());
  EXPECT_FALSE(core.IsSave());
}

// The save file as a symbolic link (to keep it elsewhere): the link stays, its target changes.
TEST_F(SaveFolder, ASymlinkedSaveIsWrittenThroughToItsTarget) {
  fs::create_directories(dir / "real");
  struct Case {
    const char* name;
    fs::path linkTo;       // what CharacterData points at
    fs::path target;       // the file that must hold the save
    bool targetExists;
  } cases[] = {
      {"absolute link", dir / "real" / "save.bin", dir / "real" / "save.bin", true},
      {"relative link", "real/rel.bin", dir / "real" / "rel.bin", true},
      {"dangling link", dir / "real" / "new.bin", dir / "real" / "new.bin", false},
      {"link to a link", dir / "hop", dir / "real" / "far.bin", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "CharacterData");
    fs::remove(dir / "hop");
    if (std::string(c.name) == "link to a link") fs::create_symlink(c.target, dir / "hop");
    if (c.targetExists) {
      std::ofstream(c.target, std::ios::binary) << "old";
    }
    fs::create_symlink(c.linkTo, dir / "CharacterData");
    GL_FileReadWirte file = FileAt(dir / "CharacterData");
    const std::vector<uint8_t> bytes = Encoded(123);
    ASSERT_TRUE(file.WirteBytes(bytes)) << file.LastError();
    EXPECT_TRUE(fs::is_symlink(dir / "CharacterData"));
    EXPECT_EQ(ReadBytes(c.target), bytes);
    EXPECT_FALSE(fs::exists(c.target.string() + ".tmp"));
  }
}

// A process that saves again and again, killed at random instants: the file always holds a
// whole record, one of those it wrote.
TEST_F(SaveFolder, AKilledWriterLeavesTheOldSaveOrTheNew) {
  const fs::path save = dir / "CharacterData";
  {
    GL_FileReadWirte file = FileAt(save);
    ASSERT_TRUE(file.WirteBytes(Encoded(0)));
  }
  std::mt19937 random(20270103);
  int32_t last = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveWriter writer(FileAt(save));
      for (int32_t money = 1;; ++money) {
        writer.Submit(Encoded(last + money));
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    // Read along while it writes (a reader never sees a torn file either) until it has replaced
    // the file at least once, however slow the disk, then kill it at a random instant.
    int32_t seen = last;
    for (int wait = 0; wait < 50000 && seen <= last; ++wait) {
      seen = MoneyIn(save);
      if (seen < last) break;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_GT(seen, last) << "round " << round << ": a reader met a torn file";
    const int32_t money = MoneyIn(save);
    ASSERT_GE(money, seen) << "round " << round << ": the file is torn or went back";
    last = money;
  }
}

}  // namespace
}  // namespace velmora
