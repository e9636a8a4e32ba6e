/*
 * Checks that each logged line reaches both an in-memory capture and a UTF-8 text file, with its
 * arguments joined without separators, and that captures can nest.
 */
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

TEST(Log, CaptureStopsWhenDestroyed) {
  auto outer = std::make_unique<LogCapture>();
  { LogCapture inner; Log::Info("one"); EXPECT_EQ(inner.Lines().size(), 1u); }
  Log::Info("two");
  // The outer capture also received "one" while the inner one lived, hence two lines.
  EXPECT_EQ(outer->Lines().size(), 2u);
}

}  // namespace
}  // namespace eng
