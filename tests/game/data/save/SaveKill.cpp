// The kill test: a child process saves in a loop, the way the game saves at the end of a frame,
// and is killed (SIGKILL) at a random instant; the save on disk must then read back, through the
// game's own start-up, whole, as a record no older than the last one known to be on disk and no
// newer than the one being saved. Each round continues from what the last one left.
//
// The child reports each record twice: once asked for (RealSaveData has returned) and once known
// to be on disk. Written in the call, the two are the same, and the file must hold the last
// record written or the one being written. With --background the child saves as the game does,
// through the writer thread: a record is known on disk after a FlushSaves (every fourth), and the
// file may hold any record from the last one known on disk to the newest handed over.
//   save_kill ROUNDS [SEED] [--background]
// prints one line of figures and "save kill ok ROUNDS" (exit 0), or what went wrong (exit 1).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/save/GL_CoreData.h"

namespace {

using velmora::ArchivedData_Character;
using velmora::GL_CoreData;

// Every counted field carries the record's number, and the list's length changes with it, so a
// file mixed from two records (or cut short) cannot pass for one.
void Stamp(ArchivedData_Character& r, int32_t n) {
  r._moneyNumber = n;
  r._gameNumber = n;
  r._loginDayNumber = n;
  if (!r._levelUnlockInfo) r._levelUnlockInfo = std::make_shared<velmora::SLevelUnlockInfo>();
  r._levelUnlockInfo->_curLevelIndex = n;
  r._taskUidList = std::make_shared<velmora::SaveList<int32_t>>(static_cast<size_t>(1 + n % 97), n);
}

// The record's number, or -1 when its fields disagree.
int32_t NumberOf(const ArchivedData_Character& r) {
  const int32_t n = r._moneyNumber;
  const bool whole = r._gameNumber == n && r._loginDayNumber == n && r._levelUnlockInfo &&
                     r._levelUnlockInfo->_curLevelIndex == n && r._taskUidList &&
                     r._taskUidList->size() == static_cast<size_t>(1 + n % 97);
  if (!whole) return -1;
  for (int32_t v : *r._taskUidList)
    if (v != n) return -1;
  return n;
}

std::unique_ptr<GL_CoreData> Open(const std::string& dir, bool background = false) {
  auto core = std::make_unique<GL_CoreData>();
  velmora::CoreDataSettings settings;
  settings.persistentDataPath = dir;
  settings.backgroundWriter = background;
  core->Configure(settings);
  core->LoadArchivedData();
  return core;
}

// What the child tells the parent about record `n`.
struct Report {
  int32_t n = 0;
  int32_t onDisk = 0;  // 1: the record is on disk; 0: asked for
};

// Saves records n + 1, n + 2, ... for ever, reporting each one asked for and on disk.
[[noreturn]] void Child(const std::string& dir, int out, bool background) {
  std::unique_ptr<GL_CoreData> core = Open(dir, background);
  int32_t n = core->IsFirstGame() ? 0 : core->MoneyNumber();
  auto report = [out](int32_t number, int32_t onDisk) {
    const Report r{number, onDisk};
    if (write(out, &r, sizeof r) != sizeof r) _exit(4);
  };
  for (;;) {
    ++n;
    Stamp(core->ArchivedData(), n);
    core->SaveData();
    if (!core->RealSaveData()) _exit(3);
    report(n, 0);
    if (!background) {
      report(n, 1);  // written in the call
    } else if (n % 4 == 0) {
      core->FlushSaves();
      report(n, 1);
    }
  }
}

bool Read(int fd, Report& r) {
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&r);
  while (got < sizeof r) {
    const ssize_t n = read(fd, bytes + got, sizeof r - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool background = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--background") background = true;
    else args.push_back(argv[i]);
  }
  if (args.empty()) {
    std::cerr << "usage: save_kill ROUNDS [SEED] [--background]\n";
    return 2;
  }
  const int rounds = std::atoi(args[0].c_str());
  const unsigned seed = args.size() > 1 ? static_cast<unsigned>(std::strtoul(args[1].c_str(), nullptr, 10)) : std::random_device{}();
  eng::Log::SetStderrEnabled(false);
  char pattern[] = "/tmp/velmora-savekill-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string dir = pattern;
  std::mt19937 random(seed);
  int32_t onDisk = 0;  // the record the file holds (0: none yet)
  long writes = 0;
  int previous = 0, fresh = 0;
  auto fail = [&](const std::string& what, int round) {
    std::cout << "save kill failed in round " << round << " (seed " << seed << "): " << what << std::endl;
    std::filesystem::remove_all(dir);
    return 1;
  };
  const auto start = std::chrono::steady_clock::now();
  for (int round = 1; round <= rounds; ++round) {
    int fds[2];
    if (pipe(fds) != 0) return fail("no pipe", round);
    const pid_t pid = fork();
    if (pid < 0) return fail("no fork", round);
    if (pid == 0) {
      close(fds[0]);
      Child(dir, fds[1], background);
    }
    close(fds[1]);
    // Let it save a few records (none at times), then kill it at a random instant.
    const int before = std::uniform_int_distribution<int>(0, 12)(random);
    int32_t finished = onDisk, asked = onDisk;
    Report r;
    auto take = [&] { (r.onDisk ? finished : asked) = r.n; };
    for (int i = 0; i < 2 * before; ++i) {
      if (!Read(fds[0], r)) return fail("the child stopped saving", round);
      take();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
    kill(pid, SIGKILL);
    while (Read(fds[0], r)) take();  // what it reported before dying
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) return fail("the child ended by itself (status " + std::to_string(status) + ")", round);
    writes += finished - onDisk;

    // The game's own start-up reads it back.
    std::unique_ptr<GL_CoreData> core = Open(dir);
    if (std::filesystem::exists(dir + "/CharacterData.unreadable")) return fail("the save became unreadable", round);
    if (core->IsFirstGame()) {
      if (finished > 0) return fail("the save of record " + std::to_string(finished) + " is gone", round);
      continue;
    }
    const int32_t n = NumberOf(core->ArchivedData());
    if (n < 0) return fail("the save holds parts of two records", round);
    if (n < finished || n > asked + 1)
      return fail("the save holds record " + std::to_string(n) + "; on disk before the kill: " +
                      std::to_string(finished) + ", the last one asked for: " + std::to_string(asked),
                  round);
    (n == finished ? previous : fresh) += 1;
    onDisk = n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove_all(dir);
  std::cout << "kills " << rounds << " writes " << writes << " on disk: the last written " << previous
            << ", the one being written " << fresh << " (seed " << seed << ", " << seconds << " s)\n";
  std::cout << "save kill ok " << rounds << std::endl;
  return 0;
}
