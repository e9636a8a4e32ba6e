/*
 * Sends each log line to stderr, the log file and the registered sinks. All of them live in one
 * shared state guarded by a mutex, which is held for the output streams but released before the
 * sinks are called. LogCapture is itself such a sink, storing lines for later searching.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  bool stderrEnabled = true;
  int nextSink = 1;
  std::map<int, Log::Sink> sinks;
};

// Built on first use, so logging also works from static constructors elsewhere.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    const char* tag = level == LogLevel::Error ? "[error] " : "[info] ";
    if (s.stderrEnabled) {
      std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    }
    if (s.file != nullptr) {
      std::fprintf(s.file, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
      // Flushed per line, so the file is current even if the process then dies.
      std::fflush(s.file);
    }
    sinks = s.sinks;
  }
  // Sinks run outside the lock so a sink may log or remove itself.
  for (auto& [id, sink] : sinks) sink(level, line);
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed first; if the new one fails to open, file stays null and Write skips
  // it.
  if (s.file != nullptr) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetStderrEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrEnabled = enabled;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids are not reused, so removing an old id cannot hit a newer sink.
  const int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

LogCapture::LogCapture() {
  _sink = Log::AddSink([this](LogLevel level, std::string_view text) {
    _lines.push_back({level, std::string(text)});
  });
}

// The sink captured this, so it must be unregistered before the object goes.
LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: "ab" in the line "ab ab" adds 1.
size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  for (const Line& l : _lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace eng
