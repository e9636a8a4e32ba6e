/*
 * Runs coroutines and delayed calls by method name on behalf of components. Start takes a slot and
 * runs a routine to its first co_await; Park then reads from the promise what it waits for and
 * queues it, and RunFrame or RunFixed resumes it when it is due. A slot number paired with a
 * generation names a routine, so handles and queue entries left from an ended one no longer match.
 * A resumed routine may start or stop others, so slots are looked up again by index afterwards.
 */
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <exception>

namespace eng {

namespace {
constexpr double kTimeSlack = 1e-6;  // frame times add up with rounding; do not miss a due time
}

// The bare rethrow gives back the exception being handled, to sort it by type. Nothing leaves this
// function, so the coroutine reaches its final suspend and Park frees it; a routine waiting for it
// resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Routine ended by an exception: ", e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

bool RoutineHandle::IsRunning() const {
  if (_generation == 0) return false;
  Engine* e = Engine::Current();
  return e && e->routines().IsRunning(*this);
}

RoutineScheduler::RoutineScheduler(Engine& engine) : _engine(engine) {
  _slots.reserve(256);
  _frameWait.reserve(256);
  _frameWork.reserve(256);
  _fixedWait.reserve(64);
  _fixedWork.reserve(64);
  _calls.reserve(64);
  _due.reserve(64);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (uint32_t i = 0; i < _slots.size(); ++i) {
    // A coroutine may be destroyed only while suspended, so slots that are executing right now are
    // passed over.
    if (_slots[i].inUse && !_slots[i].running) Finish(i);
  }
  _frameWait.clear();
  _fixedWait.clear();
  for (Call& c : _calls) {
    if (!c.cancelled && c.owner) c.owner->_invokeCount--;
  }
  _calls.clear();
}

uint32_t RoutineScheduler::Allocate() {
  if (!_free.empty()) {
    const uint32_t slot = _free.back();
    _free.pop_back();
    return slot;
  }
  _slots.emplace_back();
  return static_cast<uint32_t>(_slots.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine::Handle handle) {
  const uint32_t slot = Allocate();
  Slot& s = _slots[slot];
  s.handle = handle;
  s.owner = &owner;
  s.inUse = true;
  s.running = false;
  s.stopRequested = false;
  owner._routineCount++;
  // Taken before Resume: a routine that ends without waiting raises the generation there, and the
  // returned handle must then read as not running.
  const RoutineHandle result(slot, s.generation);
  Resume(slot);
  return result;
}

void RoutineScheduler::Resume(uint32_t slot) {
  Routine::Handle h = _slots[slot].handle;
  _slots[slot].running = true;
  h.resume();  // may start or stop other routines, so no Slot& is held across it
  _slots[slot].running = false;
  Park(slot);
}

void RoutineScheduler::Park(uint32_t slot) {
  {
    Slot& s = _slots[slot];
    // A stop asked for while the routine was executing takes effect here, once it has suspended.
    if (s.stopRequested || s.handle.done()) {
      Finish(slot);
      return;
    }
  }
  auto& p = _slots[slot].handle.promise();
  const Entry entry{slot, _slots[slot].generation};
  switch (p.wait) {
    case RoutineWait::FixedStep:
      _fixedWait.push_back(entry);
      return;
    case RoutineWait::Seconds:
      // A due time in game seconds: Seconds{0.5f} awaited at time 10 gives wake 10.5. Zero or less
      // is already due, yet still waits for the next RunFrame.
      _slots[slot].wake = _engine.time().time + p.seconds;
      break;
    case RoutineWait::SecondsRealtime:
      _slots[slot].wake = _engine.time().unscaledTime + p.seconds;
      break;
    case RoutineWait::Routine: {
      // Taken out of the promise because the child's new slot owns it from here on. Start runs the
      // child to its first wait, and this routine then waits on the child's handle, so even a
      // child that ends at once delays it until the next RunFrame.
      Routine::Handle child = std::exchange(p.child, {});
      Component* owner = _slots[slot].owner;
      p.wait = RoutineWait::Handle;
      p.awaited = owner ? Start(*owner, child) : RoutineHandle();
      if (!owner) child.destroy();
      if (_slots[slot].stopRequested || _slots[slot].generation != entry.generation) {
        if (_slots[slot].generation == entry.generation) Finish(slot);
        return;
      }
      break;
    }
    default:
      break;
  }
  _frameWait.push_back(entry);
}

void RoutineScheduler::Finish(uint32_t slot) {
  Slot& s = _slots[slot];
  Routine::Handle h = s.handle;
  Component* owner = s.owner;
  s.handle = {};
  s.owner = nullptr;
  s.inUse = false;
  s.stopRequested = false;
  // Makes every handle and queue entry of the ended routine stale before the slot is reused, so
  // the queues need no search.
  s.generation++;
  _free.push_back(slot);
  if (owner) owner->_routineCount--;
  if (h) h.destroy();  // runs the frame's destructors last, with the slot already free
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle._generation == 0 || handle._slot >= _slots.size()) return;
  Slot& s = _slots[handle._slot];
  if (!s.inUse || s.generation != handle._generation) return;
  // An executing coroutine cannot be destroyed, so it is only marked and Park finishes it. The
  // owner's count drops now, and clearing owner keeps Finish from subtracting it a second time.
  if (s.running) {
    if (!s.stopRequested && s.owner) s.owner->_routineCount--;
    s.stopRequested = true;
    s.owner = nullptr;
  } else {
    Finish(handle._slot);
  }
}

void RoutineScheduler::StopAll(Component& owner) {
  for (uint32_t i = 0; i < _slots.size() && owner._routineCount > 0; ++i) {
    Slot& s = _slots[i];
    if (!s.inUse || s.owner != &owner) continue;
    if (s.running) {
      s.stopRequested = true;
      s.owner = nullptr;
      owner._routineCount--;
    } else {
      Finish(i);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle._generation == 0 || handle._slot >= _slots.size()) return false;
  const Slot& s = _slots[handle._slot];
  return s.inUse && s.generation == handle._generation && !s.stopRequested;
}

int RoutineScheduler::CountFor(const Component& owner) const { return owner._routineCount; }

bool RoutineScheduler::Ready(Slot& s) {
  auto& p = s.handle.promise();
  switch (p.wait) {
    case RoutineWait::Seconds:
      // With wake 10.5, a frame at 10.4999995 counts as due, since the slack brings it to
      // 10.5000005; without it the routine would wait one more frame.
      return _engine.time().time + kTimeSlack >= s.wake;
    case RoutineWait::SecondsRealtime:
      return _engine.time().unscaledTime + kTimeSlack >= s.wake;
    case RoutineWait::Until:
      return !p.condition || p.condition();
    case RoutineWait::Handle:
      // Ended, stopped and never started routines all read as not running, so waiting on an empty
      // handle is over at the next check.
      return !IsRunning(p.awaited);
    case RoutineWait::Operation:
      return !p.operation || p.operation->isDone();
    default:
      return true;
  }
}

void RoutineScheduler::RunFixed() {
  // Routines parked during the loop go into the emptied _fixedWait, so one that awaits
  // NextFixedStep again runs on the next step, not in this loop.
  std::swap(_fixedWait, _fixedWork);
  for (size_t i = 0; i < _fixedWork.size(); ++i) {
    const Entry e = _fixedWork[i];
    Slot& s = _slots[e.slot];
    if (!s.inUse || s.generation != e.generation) continue;
    if (OwnerHeld(s.owner)) {
      _fixedWait.push_back(e);
      continue;
    }
    Resume(e.slot);
  }
  _fixedWork.clear();
}

void RoutineScheduler::RunFrame() {
  std::swap(_frameWait, _frameWork);
  for (size_t i = 0; i < _frameWork.size(); ++i) {
    const Entry e = _frameWork[i];
    if (!_slots[e.slot].inUse || _slots[e.slot].generation != e.generation) continue;
    if (OwnerHeld(_slots[e.slot].owner) || !Ready(_slots[e.slot])) {
      if (_slots[e.slot].inUse && _slots[e.slot].generation == e.generation) {
        _frameWait.push_back(e);
      }
      continue;
    }
    Resume(e.slot);
  }
  _frameWork.clear();
}

void RoutineScheduler::Invoke(Component& owner, std::string_view method, float delay,
                              float repeat) {
  const MethodInfo* m = owner.type().FindMethod(method);
  if (!m) {
    std::string key = owner.type().name() + "." + std::string(method);
    if (std::find(_unknownMethods.begin(), _unknownMethods.end(), key) == _unknownMethods.end()) {
      Log::Error("Invoke: ", owner.type().name(), " has no method \"", method,
                 "\" registered for calls by name");
      _unknownMethods.push_back(std::move(key));
    }
    return;
  }
  if (owner._flags & Component::kDestroying) return;
  if (repeat >= 0.0f && repeat < 1e-4f) repeat = 1e-4f;  // at most once per frame
  _calls.push_back({&owner, m, _engine.time().time + std::max(0.0f, delay), repeat,
                    _callOrder++, false});
  owner._invokeCount++;
}

void RoutineScheduler::CancelInvoke(Component& owner, std::string_view method, bool all) {
  for (Call& c : _calls) {
    if (c.cancelled || c.owner != &owner) continue;
    if (all || c.method->name() == method) {
      // Only marked, since RunInvokes may be walking indices into _calls; the entry is erased
      // there later.
      c.cancelled = true;
      owner._invokeCount--;
    }
  }
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view method,
                                  bool any) const {
  for (const Call& c : _calls) {
    if (!c.cancelled && c.owner == &owner && (any || c.method->name() == method)) return true;
  }
  return false;
}

void RoutineScheduler::RunInvokes() {
  if (_calls.empty()) return;
  const double now = _engine.time().time + kTimeSlack;
  ++_runningInvokes;
  // Due calls in due order (then in the order they were made). Calls made by a call wait for
  // the next frame, and a repeating call runs at most once per frame.
  _due.clear();
  for (uint32_t i = 0; i < _calls.size(); ++i) {
    const Call& c = _calls[i];
    if (!c.cancelled && c.due <= now && !OwnerHeld(c.owner)) _due.push_back(i);
  }
  std::sort(_due.begin(), _due.end(), [this](uint32_t a, uint32_t b) {
    const Call& x = _calls[a];
    const Call& y = _calls[b];
    return x.due != y.due ? x.due < y.due : x.order < y.order;
  });
  for (size_t k = 0; k < _due.size(); ++k) {
    Call& call = _calls[_due[k]];
    if (call.cancelled || OwnerHeld(call.owner)) continue;  // cancelled by an earlier call
    Component* owner = call.owner;
    const MethodInfo* method = call.method;
    if (call.repeat >= 0.0f) {
      // Steps from the due time, not from now, so lateness does not add up: due 1.0 with repeat
      // 0.5, run at 1.02, is next due at 1.5. Run at 1.8 instead, 1.5 has already passed, so that
      // call is dropped and the next falls due just after now.
      call.due += call.repeat;
      if (call.due <= now) call.due = now + 1e-9;  // fell behind: one call per frame
      call.order = _callOrder++;
    } else {
      // Closed before the method runs, so inside it IsInvoking no longer reports this call and a
      // new Invoke of the same method is a separate entry.
      call.cancelled = true;
      owner->_invokeCount--;
    }
    method->Call(*owner);  // may add calls (and grow _calls): no reference is held across it
  }
  --_runningInvokes;
  if (_runningInvokes == 0) {
    // Erasing shifts later entries, so it waits until the loop over the indices in _due has ended.
    _calls.erase(std::remove_if(_calls.begin(), _calls.end(),
                                [](const Call& c) { return c.cancelled; }),
                 _calls.end());
  }
}

// Routines and calls of an object waiting to be destroyed do not run.
bool RoutineScheduler::OwnerHeld(const Component* owner) {
  return owner && ((owner->_flags & Component::kDestroying) || owner->_gameObject->IsDestroying());
}

}  // namespace eng
