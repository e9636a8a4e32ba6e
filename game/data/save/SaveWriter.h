#pragma once
// Writes the save file off the main thread. The main thread encodes the record (so the bytes are
// a consistent picture of one frame) and hands them over; one writer thread writes, flushes and
// renames them into place with the file accessor's atomic replace, so a process killed at any
// instant leaves the old file or the new one. The newest bytes win: bytes handed over while a
// write runs replace any that still wait, so at most one write runs and one waits. Flush()
// returns once everything handed over is on disk (or failed): at exit and on pause.
//
// Where the platform has no threads (the web build's page), it writes in Submit instead.
//
// Submit, TakeOutcome and Flush belong to the owner's thread. Submit and TakeOutcome never wait
// for the writer: when it holds the hand-over lock (it runs below the main thread and may be kept
// off the processor while holding it), the bytes stay with the owner and go over at its next
// call.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/data/save/GL_FileReadWirte.h"

namespace velmora {

class SaveWriter {
 public:
  // Writes the bytes; false with an error text when they did not reach the disk.
  using WriteFn = std::function<bool(const std::vector<uint8_t>& bytes, std::string& error)>;

  // Writes through a copy of the accessor (its path and whether an unreadable file waits to
  // be moved aside).
  explicit SaveWriter(GL_FileReadWirte file);
  // Any writer (tests block or fail it).
  explicit SaveWriter(WriteFn write);
  ~SaveWriter();  // flushes, then ends the thread
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Submit(std::vector<uint8_t> bytes);
  void Flush();

  // What became of the writes since the last call: the newest finished write failed (and no
  // newer bytes wait to replace it), with its error.
  struct Outcome {
    bool failed = false;
    std::string error;
    uint64_t written = 0;  // writes that reached the disk since the last call
  };
  Outcome TakeOutcome();

  // Writes started so far (tests: one write runs at a time, superseded bytes are never written).
  uint64_t WritesStarted() const;

 private:
  void Run();
  // Moves the owner's bytes to the writer; without `wait`, only when the lock is free now.
  void HandOver(bool wait);

  WriteFn _write;
  mutable std::mutex _mutex;
  std::condition_variable _wake, _idle;
  std::optional<std::vector<uint8_t>> _waiting;
  std::optional<std::vector<uint8_t>> _deferred;  // the owner's, not handed over yet
  bool _writing = false;
  bool _stop = false;
  uint64_t _started = 0;
  Outcome _outcome;
  std::thread _thread;
  bool _threaded = false;  // false: no thread could start; Submit writes
};

}  // namespace velmora
