#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace eng {
namespace {

TEST(Log, LinesReachCaptureAndFileInUtf8) {
  const std::string path = ::testing::TempDir() + "velmora_log_test.txt";
  std::remove(path.c_str());
  ASSERT_TRUE(Log::OpenFile(path));
  LogCapture capture;
  Log::Info("~~~找不到UI 界面: ", "Main", " #", 3);
  Log::Error("~~~bad ", 1.5);
  // Closed before the file is read, so that no line is still waiting in a buffer.
  Log::CloseFile();

  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].text, "~~~找不到UI 界面: Main #3");
  EXPECT_EQ(capture.Lines()[1].level, LogLevel::Error);
  EXPECT_EQ(capture.Count("~~~"), 2u);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[info] ~~~找不到UI 界面: Main #3\n"), std::string::npos);
  EXPECT_NE(text.str().find("[error] ~~~bad 1.5\n"), std::string::npos);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of 51 bytes ("[info] line NN" padded to 43 characters): 3 fit into 200 bytes.
std::string Numbered(int n) {
  std::string text = "line " + std::to_string(100 + n).substr(1);
  text.resize(43, '.');
  return text;
}

TEST(Log, TheFileRollsOverBeforeItGrowsPastItsLimitAndKeepsOnePreviousFile) {
  const std::string path = ::testing::TempDir() + "velmora_log_roll.txt";
  const struct {
    size_t maxBytes;
    int lines;
    const char* current;   // first and last line numbers in the file
    const char* previous;  // in path.1; "" when there is none
  } rows[] = {
      {200, 3, "01-03", ""},         // exactly full: no roll yet
      {200, 4, "04-04", "01-03"},    // the fourth line would pass the limit
      {200, 10, "10-10", "07-09"},   // rolled three times: only the last previous file is kept
      {0, 10, "01-10", ""},          // no limit
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.maxBytes << " bytes, " << row.lines << " lines");
    std::remove(path.c_str());
    std::remove((path + ".1").c_str());
    ASSERT_TRUE(Log::OpenFile(path, row.maxBytes));
    for (int i = 1; i <= row.lines; ++i) Log::Info(Numbered(i));
    Log::CloseFile();
    auto range = [](const std::string& text) {
      if (text.empty()) return std::string();
      const size_t first = text.find("line ") + 5, last = text.rfind("line ") + 5;
      return text.substr(first, 2) + "-" + text.substr(last, 2);
    };
    const std::string current = ReadAll(path), previous = ReadAll(path + ".1");
    EXPECT_EQ(range(current), row.current);
    EXPECT_EQ(range(previous), row.previous);
    if (row.maxBytes > 0) {
      EXPECT_LE(current.size(), row.maxBytes);
      EXPECT_LE(previous.size(), row.maxBytes);
    }
  }
  // A file already at its limit from an earlier run rolls over when it is opened.
  std::remove((path + ".1").c_str());
  { std::ofstream(path) << std::string(300, 'x') << "\n"; }
  ASSERT_TRUE(Log::OpenFile(path, 200));
  Log::Info(Numbered(1));
  Log::CloseFile();
  EXPECT_EQ(ReadAll(path), "[info] " + Numbered(1) + "\n");
  EXPECT_EQ(ReadAll(path + ".1").size(), 301u);
}

TEST(Log, AnErrorLineIsOnTheDiskAtOnceWithTheLinesBeforeIt) {
  const std::string path = ::testing::TempDir() + "velmora_log_flush.txt";
  std::remove(path.c_str());
  ASSERT_TRUE(Log::OpenFile(path, 1 << 20));
  Log::Info("~~~before");
  Log::Error("~~~went wrong");
  // Read while the file is still open, as after a crash.
  EXPECT_EQ(ReadAll(path), "[info] ~~~before\n[error] ~~~went wrong\n");
  Log::CloseFile();
}

TEST(Log, CaptureStopsWhenDestroyed) {
  auto outer = std::make_unique<LogCapture>();
  { LogCapture inner; Log::Info("one"); EXPECT_EQ(inner.Lines().size(), 1u); }
  Log::Info("two");
  // The outer capture also received "one" while the inner one lived, hence two lines.
  EXPECT_EQ(outer->Lines().size(), 2u);
}

}  // namespace
}  // namespace eng
