/*
 * Gives components access to their object and forwards their requests to the running engine:
 * enabling goes to the world, routines and delayed calls go to the routine scheduler. The engine
 * is looked up at each call, and without one these requests start nothing. Per-component counts
 * let the stop, cancel and query calls return early when nothing is pending.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace eng {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
// Unlike transform(), the four accessors from here on need an owning object; they do not check for
// null.
const std::string& Component::name() const { return _gameObject->name(); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }
int Component::layer() const { return _gameObject->layer(); }

// The flag changes in every case, but the world is told only when the object is live and an engine
// runs. Setting the same value again does nothing, so no hook is repeated.
void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!_gameObject || !_gameObject->_live) return;
  Engine* e = Engine::Current();
  if (!e) return;
  if (enabled) {
    e->world().EnableIfNeeded(*this);
  } else {
    e->world().DisableIfNeeded(*this);
  }
}

// Turns false as soon as destruction is flagged, even if the object is still live.
bool Component::isActiveAndEnabled() const {
  return _enabled && _gameObject && _gameObject->_live && !(_flags & kDestroying);
}

// The base hooks only tell the engine that the class does not use them.
void Component::Update() { _flags |= kNoUpdate; }
void Component::FixedUpdate() { _flags |= kNoFixedUpdate; }
void Component::LateUpdate() { _flags |= kNoLateUpdate; }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.Valid()) return {};
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("StartRoutine: no engine is running");
    return {};
  }
  if (!_gameObject || !_gameObject->_live || (_flags & kDestroying)) {
    Log::Error("StartRoutine: \"", _gameObject ? _gameObject->name() : std::string("?"),
               "\" is inactive; the routine does not start");
    return {};
  }
  // Release gives the routine up to the scheduler, so the local handle no longer owns it.
  return e->routines().Start(*this, routine.Release());
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Current()) e->routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (_routineCount == 0) return;
  if (Engine* e = Engine::Current()) e->routines().StopAll(*this);
}

int Component::runningRoutineCount() const { return _routineCount; }

void Component::Invoke(std::string_view method, float delay) {
  // Passes -1 where InvokeRepeating passes its repeat rate, which marks a single call.
  if (Engine* e = Engine::Current()) e->routines().Invoke(*this, method, delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  if (Engine* e = Engine::Current()) e->routines().Invoke(*this, method, delay, repeatRate);
}

void Component::CancelInvoke() {
  if (_invokeCount == 0) return;
  // The true asks for all pending calls of this component; the overload by name passes false.
  if (Engine* e = Engine::Current()) e->routines().CancelInvoke(*this, {}, true);
}

void Component::CancelInvoke(std::string_view method) {
  if (_invokeCount == 0) return;
  if (Engine* e = Engine::Current()) e->routines().CancelInvoke(*this, method, false);
}

bool Component::IsInvoking() const {
  if (_invokeCount == 0) return false;
  Engine* e = Engine::Current();
  return e && e->routines().IsInvoking(*this, {}, true);
}

bool Component::IsInvoking(std::string_view method) const {
  if (_invokeCount == 0) return false;
  Engine* e = Engine::Current();
  return e && e->routines().IsInvoking(*this, method, false);
}

}  // namespace eng
