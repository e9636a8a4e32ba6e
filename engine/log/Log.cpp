/*
 * Writes each line with a level tag to stderr and an optional file, then hands it untagged to the
 * sinks. The settings, file and sink table sit in one shared state, and its mutex is held whenever
 * they are read or changed. The file's byte count is carried from line to line so that Write can
 * decide when to roll over. LogCapture is built on the sink table and registers itself for its
 * lifetime.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <mutex>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  size_t maxBytes = 0;  // 0: the file grows without bound
  size_t bytes = 0;     // in the file now
  bool stderrEnabled = true;
  int nextSink = 1;
  std::map<int, Log::Sink> sinks;
};

// Built on first use, so logging works even from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

// The file becomes the previous one (replacing an older one) and a new one starts. Lock held.
void RollOver(LogState& s) {
  std::fclose(s.file);
  std::rename(s.path.c_str(), (s.path + ".1").c_str());
  s.file = std::fopen(s.path.c_str(), "w");
  s.bytes = 0;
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
      const size_t length = std::strlen(tag) + line.size() + 1;
      // With maxBytes 100 and 90 bytes written, an info line "hello" needs 7 + 5 + 1 = 13, and 103
      // rolls over. An empty file never rolls, so a line longer than the limit is still written
      // whole.
      if (s.maxBytes > 0 && s.bytes > 0 && s.bytes + length > s.maxBytes) RollOver(s);
    }
    // Tested again because RollOver leaves the file null when the new one cannot be opened.
    if (s.file != nullptr) {
      std::fprintf(s.file, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
      s.bytes += std::strlen(tag) + line.size() + 1;
      // An error may come just before the process dies: it must be on the disk already.
      if (level == LogLevel::Error) std::fflush(s.file);
    }
    // A sink added or removed during the loop below changes the table, not this copy, so it counts
    // from the next Write.
    sinks = s.sinks;
  }
  // Sinks run outside the lock so a sink may log or remove itself.
  for (auto& [id, sink] : sinks) sink(level, line);
}

bool Log::OpenFile(const std::string& path, size_t maxBytes) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) std::fclose(s.file);
  s.path = path;
  s.maxBytes = maxBytes;
  s.file = std::fopen(path.c_str(), "a");
  if (s.file == nullptr) return false;
  // The initial position in append mode varies by platform; seeking makes ftell give the existing
  // size.
  std::fseek(s.file, 0, SEEK_END);
  const long size = std::ftell(s.file);
  s.bytes = size > 0 ? static_cast<size_t>(size) : 0;
  if (maxBytes > 0 && s.bytes >= maxBytes) RollOver(s);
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
  // Ids start at 1 and are not reused, so a stale id cannot remove a later sink.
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

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  // Counts matching lines, not occurrences: "a" in "banana" adds 1.
  for (const Line& l : _lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace eng
