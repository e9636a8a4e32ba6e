#include "game/data/save/SaveWriter.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <system_error>
#include <utility>

namespace velmora {

SaveWriter::SaveWriter(GL_FileReadWirte file)
    : SaveWriter([file = std::move(file)](const std::vector<uint8_t>& bytes, std::string& error) mutable {
        if (file.WirteBytes(bytes)) return true;
        error = file.LastError();
        return false;
      }) {}

SaveWriter::SaveWriter(WriteFn write) : _write(std::move(write)) {
  try {
    _thread = std::thread([this] { Run(); });
    _threaded = true;
  } catch (const std::system_error&) {
    _threaded = false;  // no threads here: each Submit writes at once
  }
}

SaveWriter::~SaveWriter() {
  if (!_threaded) return;
  Flush();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
  }
  _wake.notify_one();
  _thread.join();
}

void SaveWriter::Submit(std::vector<uint8_t> bytes) {
  if (!_threaded) {
    ++_started;
    std::string error;
    if (_write(bytes, error)) {
      ++_outcome.written;
      _outcome.failed = false;
      _outcome.error.clear();
    } else {
      _outcome.failed = true;
      _outcome.error = std::move(error);
    }
    return;
  }
  _deferred = std::move(bytes);  // replaces older bytes of the owner's not handed over
  HandOver(false);
}

void SaveWriter::HandOver(bool wait) {
  if (!_deferred) return;
  std::unique_lock<std::mutex> lock(_mutex, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return;
  }
  _waiting = std::move(_deferred);  // replaces older bytes the writer has not taken
  _deferred.reset();
  lock.unlock();
  _wake.notify_one();
}

void SaveWriter::Flush() {
  HandOver(true);
  std::unique_lock<std::mutex> lock(_mutex);
  _idle.wait(lock, [this] { return !_waiting && !_writing; });
}

SaveWriter::Outcome SaveWriter::TakeOutcome() {
  HandOver(false);
  std::unique_lock<std::mutex> lock(_mutex, std::try_to_lock);
  if (!lock) return {};  // the writer holds the lock: the next call sees it
  Outcome outcome = std::move(_outcome);
  _outcome = Outcome{};
  return outcome;
}

uint64_t SaveWriter::WritesStarted() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _started;
}

void SaveWriter::Run() {
  // Below the main thread: on a busy core the frame goes first, and the disk's wait is the
  // writer's alone.
#ifdef __linux__
  sched_param batch{};
  ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || _waiting; });
    if (!_waiting) return;  // stopping with nothing left
    std::vector<uint8_t> bytes = std::move(*_waiting);
    _waiting.reset();
    _writing = true;
    ++_started;
    lock.unlock();
    std::string error;
    const bool ok = _write(bytes, error);
    lock.lock();
    _writing = false;
    if (ok) {
      ++_outcome.written;
      _outcome.failed = false;
      _outcome.error.clear();
    } else if (!_waiting) {
      // Nothing newer will replace these bytes: the owner asks again with its record.
      _outcome.failed = true;
      _outcome.error = std::move(error);
    }
    if (!_waiting) _idle.notify_all();
  }
}

}  // namespace velmora
