// Whole-file reads of outside files: only regular files, never a blocking open, never past the cap.
#include "engine/platform/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace eng {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("velmora-regular-" + std::to_string(::getpid()));
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  std::string Write(const char* name, const std::string& text) {
    const fs::path p = _dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path _dir;
};

TEST_F(RegularFileTest, EachKindOfPathGivesItsAnswer) {
  const std::string ten = Write("ten", "0123456789");
  const std::string empty = Write("empty", "");
  fs::create_symlink(ten, _dir / "link");
  const std::string fifo = (_dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Row {
    std::string path;
    size_t max;
    FileReadStatus status;
    std::string error;  // a part of it
    std::string text;
  };
  const Row rows[] = {
      {ten, 10, FileReadStatus::Ok, "", "0123456789"},
      {ten, 9, FileReadStatus::TooLarge, "too large (10 bytes, at most 9)", ""},
      {empty, 0, FileReadStatus::Ok, "", ""},
      {(_dir / "link").string(), 100, FileReadStatus::Ok, "", "0123456789"},
      {(_dir / "none").string(), 100, FileReadStatus::Missing, "no such file", ""},
      {(_dir / "none" / "deeper").string(), 100, FileReadStatus::Missing, "no such file", ""},
      {_dir.string(), 100, FileReadStatus::NotRegular, "not a regular file (a directory)", ""},
      // Without the non-blocking open this read would wait for a writer for ever.
      {fifo, 100, FileReadStatus::NotRegular, "not a regular file (a named pipe)", ""},
      // An endless source: refused before a byte is read.
      {"/dev/zero", 100, FileReadStatus::NotRegular, "not a regular file (a character device)", ""},
  };
  for (const Row& row : rows) {
    std::string out = "left over";
    const FileRead read = ReadRegularFile(row.path, row.max, out);
    EXPECT_EQ(read.status, row.status) << row.path;
    EXPECT_NE(read.error.find(row.error), std::string::npos) << row.path << ": " << read.error;
    EXPECT_EQ(read.ok(), read.error.empty()) << row.path;
    EXPECT_EQ(out, row.text) << row.path;
  }
  EXPECT_EQ(NonRegularKind(fifo), "a named pipe");
  EXPECT_EQ(NonRegularKind(ten), "");
}

// A file may hold more than it states (a file growing while it is read; /proc files state 0
// bytes): what follows the stated size is read too, and still held to the limit.
TEST_F(RegularFileTest, MoreThanTheStatedSizeIsReadAndLimited) {
  std::string out;
  ASSERT_TRUE(ReadRegularFile("/proc/self/status", 1 << 20, out).ok());
  EXPECT_NE(out.find("Name:"), std::string::npos);
  EXPECT_GT(out.size(), 100u);
  const FileRead limited = ReadRegularFile("/proc/self/status", 100, out);
  EXPECT_EQ(limited.status, FileReadStatus::TooLarge);
  EXPECT_NE(limited.error.find("more than 100 bytes"), std::string::npos) << limited.error;
  EXPECT_TRUE(out.empty());
}

TEST_F(RegularFileTest, BytesAsWellAsText) {
  const std::string path = Write("bin", std::string("\0\1\2", 3));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadRegularFile(path, 3, bytes).ok());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 2}));
}

}  // namespace
}  // namespace eng
