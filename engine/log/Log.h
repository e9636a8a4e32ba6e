#pragma once
// The engine's log: information and error lines, UTF-8, to stderr and (once opened) a log file.
// Tests and tools may add sinks to capture lines.

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view line);

  // Log::Info("~~~loaded ", count, " rows") — arguments are streamed one after another.
  template <typename... Args>
  static void Info(const Args&... args) { Write(LogLevel::Info, Join(args...)); }
  template <typename... Args>
  static void Error(const Args&... args) { Write(LogLevel::Error, Join(args...)); }

  // Appends every later line to `path` (created if missing). With `maxBytes`, the file stays
  // bounded: before a line would take it past maxBytes (or at once, when it is that big already)
  // it becomes `path` + ".1", replacing the one before, and a new file starts. Error lines reach
  // the disk at once; information lines when the buffer fills or the file closes. Returns false
  // if it cannot open.
  static bool OpenFile(const std::string& path, size_t maxBytes = 0);
  static void CloseFile();
  // Lines still go to sinks when stderr is muted (quiet tools and tests).
  static void SetStderrEnabled(bool enabled);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  template <typename... Args>
  static std::string Join(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

// Collects log lines while it lives; for tests that check what was reported.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return _lines; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { _lines.clear(); }

 private:
  int _sink = -1;
  std::vector<Line> _lines;
};

}  // namespace eng
