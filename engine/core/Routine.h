#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   eng::Routine Door::Swing(float duration) {
//     for (float t = 0; t < duration; t += eng::Time::deltaTime()) {
//       ...;
//       co_await eng::NextFrame{};
//     }
//   }
//   _swing = StartRoutine(Swing(0.5f));
//
// A routine runs at once up to its first co_await, then resumes where it waits for:
//   NextFrame{}           after the next frame's Update hooks
//   NextFixedStep{}       after the FixedUpdate hooks of the next fixed step
//   Seconds{t}            after the Update hooks of the first frame at least t seconds of game
//                         time later (t <= 0: next frame)
//   SecondsRealtime{t}    the same in unscaled time
//   WaitUntil{fn}         after the Update hooks of the first frame where fn() is true
//   another Routine       started at once on the same component; resumes when it has ended
//   a RoutineHandle       resumes once that routine has ended (or was stopped)
//   an AsyncOperation     (std::shared_ptr) resumes once it is done
// A routine ends with its owner's destruction, when its owner's object is deactivated, and by
// StopRoutine / StopAllRoutines. Write routines as member functions or take arguments by value:
// a lambda's captures do not outlive the lambda object.

#include "engine/platform/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class AsyncOperation;
class Component;

struct NextFrame {};
struct NextFixedStep {};
struct Seconds {
  float seconds = 0.0f;
};
struct SecondsRealtime {
  float seconds = 0.0f;
};
struct WaitUntil {
  std::function<bool()> condition;
};

enum class RoutineWait : uint8_t {
  None, Frame, FixedStep, Seconds, SecondsRealtime, Until, Routine, Handle, Operation
};

// Names a started routine; stays valid (reading "not running") after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class RoutineScheduler;
  RoutineHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
  uint32_t _slot = 0;
  uint32_t _generation = 0;  // 0: never started
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    float seconds = 0.0f;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    RoutineHandle awaited;
    coro::coroutine_handle<promise_type> child;  // a routine to start and wait for

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    coro::suspend_always await_transform(NextFrame) {
      wait = RoutineWait::Frame;
      return {};
    }
    coro::suspend_always await_transform(NextFixedStep) {
      wait = RoutineWait::FixedStep;
      return {};
    }
    coro::suspend_always await_transform(Seconds s) {
      wait = RoutineWait::Seconds;
      seconds = s.seconds;
      return {};
    }
    coro::suspend_always await_transform(SecondsRealtime s) {
      wait = RoutineWait::SecondsRealtime;
      seconds = s.seconds;
      return {};
    }
    coro::suspend_always await_transform(WaitUntil w) {
      wait = RoutineWait::Until;
      condition = std::move(w.condition);
      return {};
    }
    coro::suspend_always await_transform(RoutineHandle h) {
      wait = RoutineWait::Handle;
      awaited = h;
      return {};
    }
    coro::suspend_always await_transform(Routine&& r) {
      wait = RoutineWait::Routine;
      child = r.Release();
      return {};
    }
    coro::suspend_always await_transform(std::shared_ptr<AsyncOperation> op) {
      wait = RoutineWait::Operation;
      operation = std::move(op);
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  bool Valid() const { return static_cast<bool>(_handle); }
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

}  // namespace eng
