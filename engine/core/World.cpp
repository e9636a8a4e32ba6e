/*
 * Decides which objects are live, calls component hooks to match, and deletes what was marked for
 * destruction. A component that has been enabled waits in the start queue until FlushStarts moves
 * it on to the lists that RunHooks walks. Queue and lists hold raw pointers and each component
 * stores its own slot numbers, so leaving one only nulls a slot. Destruction flags and queues
 * first; ProcessDestroyQueue later runs OnDisable, OnDestroy and the deletion. Hooks may call back
 * into this code, so flags change before the hook they guard.
 */
#include "engine/core/World.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

#include <utility>

namespace eng {

// The flag bit that keeps a component off the given list.
uint16_t ObjectWorld::NoFlag(HookList list) {
  switch (list) {
    case kUpdate: return Component::kNoUpdate;
    case kFixed: return Component::kNoFixedUpdate;
    case kLate: return Component::kNoLateUpdate;
  }
  return 0;
}

// Looks only one level up and trusts the parent's cached _live, so a walk has to settle a parent
// before its children. A root depends on its scene instead; with no scene it is never live.
bool ObjectWorld::ShouldLive(const GameObject& o) const {
  if (!o.activeSelf() || o.IsDestroying()) return false;
  const Transform* parent = o.transform()->parent();
  if (parent) return parent->gameObject()->_live;
  const Scene* s = o.scene();
  return s && s->_loaded && !s->_unloading;
}

void ObjectWorld::RefreshLive(GameObject& object) {
  const bool should = ShouldLive(object);
  if (should == object._live) return;
  const Busy busy(_busy);
  // Set before any hook runs: the children's ShouldLive reads it, and a nested RefreshLive
  // compares against it.
  object._live = should;
  if (should) {
    // Walked by index with the size read again each time, because a hook may add components and
    // reallocate the vector.
    for (size_t i = 0; i < object._components.size(); ++i) {
      EnableIfNeeded(*object._components[i]);
      if (!object._live) return;  // a hook deactivated it again
    }
    for (size_t i = 0; i < object._transform._children.size(); ++i) {
      RefreshLive(*object._transform._children[i]->gameObject());
      if (!object._live) return;
    }
  } else {
    for (size_t i = 0; i < object._components.size(); ++i) {
      Component& c = *object._components[i];
      DisableIfNeeded(c);
      if (c._routineCount > 0) _engine.routines().StopAll(c);
      if (object._live) return;  // a hook activated it again
    }
    for (size_t i = 0; i < object._transform._children.size(); ++i) {
      RefreshLive(*object._transform._children[i]->gameObject());
      if (object._live) return;
    }
  }
}

void ObjectWorld::EnableIfNeeded(Component& c) {
  GameObject& go = *c._gameObject;
  if (!go._live || go._destroying || (c._flags & Component::kDestroying)) return;
  // Awake runs once per component, even one that is not enabled, and may deactivate or destroy its
  // object, hence the same test again after it.
  if (!(c._flags & Component::kAwoken)) {
    c._flags |= Component::kAwoken;
    c.Awake();
    if (!go._live || go._destroying || (c._flags & Component::kDestroying)) return;
  }
  if (c._enabled && !(c._flags & Component::kEnabledCalled)) {
    c._flags |= Component::kEnabledCalled;
    c.OnEnable();
    if (!(c._flags & Component::kEnabledCalled)) return;  // disabled from inside OnEnable
    // After its first Start, a re-enabled component rejoins the hook lists at once; before that,
    // it joins them only once Start has run.
    if (c._flags & Component::kStarted) {
      for (int k = 0; k < 3; ++k) AddToList(c, static_cast<HookList>(k));
    } else {
      QueueStart(c);
    }
  }
}

void ObjectWorld::DisableIfNeeded(Component& c) {
  if (!(c._flags & Component::kEnabledCalled)) return;
  // Clearing the flag first makes a nested disable a no-op, and the component is off the lists
  // before OnDisable runs.
  c._flags &= ~Component::kEnabledCalled;
  for (int k = 0; k < 3; ++k) RemoveFromList(c, static_cast<HookList>(k));
  UnqueueStart(c);
  c.OnDisable();
}

void ObjectWorld::QueueStart(Component& c) {
  if (c._flags & Component::kStartQueued) return;
  c._flags |= Component::kStartQueued;
  c._startIndex = static_cast<int32_t>(_starts.size());
  _starts.push_back(&c);
}

void ObjectWorld::UnqueueStart(Component& c) {
  if (!(c._flags & Component::kStartQueued)) return;
  // Nulled, not erased, so other stored indices hold: with {A, B, C}, removing B gives {A, null,
  // C} and C keeps index 2.
  _starts[static_cast<size_t>(c._startIndex)] = nullptr;
  c._flags &= ~Component::kStartQueued;
  c._startIndex = -1;
}

void ObjectWorld::FlushStarts() {
  if (_starts.empty()) return;
  const Busy busy(_busy);
  // The size is read on each turn, so components queued by a Start hook are started in this same
  // flush.
  for (size_t i = 0; i < _starts.size(); ++i) {
    Component* c = _starts[i];
    if (!c) continue;
    _starts[i] = nullptr;
    c->_flags &= ~Component::kStartQueued;
    c->_startIndex = -1;
    if (!(c->_flags & Component::kEnabledCalled) || (c->_flags & Component::kDestroying) ||
        c->_gameObject->_destroying) {
      continue;
    }
    // Set before Start, so a component that disables and re-enables itself inside Start is not
    // queued for a second one. AddToList ignores the repeated add below.
    c->_flags |= Component::kStarted;
    c->Start();
    if ((c->_flags & Component::kEnabledCalled) && !(c->_flags & Component::kDestroying)) {
      for (int k = 0; k < 3; ++k) AddToList(*c, static_cast<HookList>(k));
    }
  }
  _starts.clear();
}

void ObjectWorld::AddToList(Component& c, HookList list) {
  if ((c._flags & NoFlag(list)) || c._listIndex[list] >= 0) return;
  c._listIndex[list] = static_cast<int32_t>(_lists[list].size());
  _lists[list].push_back(&c);
}

// Leaves a hole, since a pass may be walking this list; the dirty mark has RunHooks compact it
// later.
void ObjectWorld::RemoveFromList(Component& c, HookList list) {
  const int32_t index = c._listIndex[list];
  if (index < 0) return;
  _lists[list][static_cast<size_t>(index)] = nullptr;
  c._listIndex[list] = -1;
  _listDirty[list] = true;
}

// Closes the holes in place, keeps the order and renumbers: {A, null, C} becomes {A, C}, with C's
// index going from 2 to 1. Must not run during a pass over the same list, whose position would
// then point at another component.
void ObjectWorld::Compact(HookList list) {
  auto& l = _lists[list];
  size_t j = 0;
  for (size_t i = 0; i < l.size(); ++i) {
    if (Component* c = l[i]) {
      c->_listIndex[list] = static_cast<int32_t>(j);
      l[j++] = c;
    }
  }
  l.resize(j);
  _listDirty[list] = false;
}

void ObjectWorld::RunHooks(HookList list) {
  const Busy busy(_busy);
  ++_iterating[list];
  const size_t n = _lists[list].size();  // components added during the pass wait for the next
  for (size_t i = 0; i < n; ++i) {
    Component* c = _lists[list][i];
    if (!c || (c->_flags & Component::kDestroying) || c->_gameObject->_destroying) continue;
    switch (list) {
      case kUpdate: c->Update(); break;
      case kFixed: c->FixedUpdate(); break;
      case kLate: c->LateUpdate(); break;
    }
    // The slot is compared before c is read: if the hook got c deleted, its slot is already null
    // and c must not be touched. Otherwise, a component whose flag is now set leaves the list.
    if (_lists[list][i] == c && (c->_flags & NoFlag(list))) RemoveFromList(*c, list);
  }
  // Passes over one list can nest; only the outermost one compacts.
  if (--_iterating[list] == 0 && _listDirty[list]) Compact(list);
}

// Flags the whole subtree up front, so RunHooks skips it and EnableIfNeeded wakes nothing more in
// it.
void ObjectWorld::MarkDestroying(GameObject& object) {
  object._destroying = true;
  for (Component* c : object._components) c->_flags |= Component::kDestroying;
  for (Transform* child : object._transform._children) MarkDestroying(*child->gameObject());
}

void ObjectWorld::QueueDestroy(Object& object, float delay) {
  // A delayed target is not flagged and keeps running until due: at time 10, a delay of 0.5 gives
  // 10.5. The Ref lets it be destroyed earlier by other means.
  if (delay > 0.0f) {
    _timed.push_back({Ref<Object>(&object), _engine.time().time + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (!go->_scene) {
      Log::Error("Destroy: \"", go->name(), "\" belongs to a template; templates are not destroyed");
      return;
    }
    if (go->_destroying) return;
    MarkDestroying(*go);
    _destroyQueue.emplace_back(go);
    return;
  }
  auto* c = static_cast<Component*>(&object);
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a Transform cannot be destroyed; destroy its object instead");
    return;
  }
  if (!c->_gameObject || !c->_gameObject->_scene) {
    Log::Error("Destroy: the component belongs to a template");
    return;
  }
  // Also true when the owning object is already marked; the component then goes with it and needs
  // no entry of its own.
  if (c->_flags & Component::kDestroying) return;
  c->_flags |= Component::kDestroying;
  _destroyQueue.emplace_back(c);
}

void ObjectWorld::ProcessDestroyQueue() {
  if (!_timed.empty()) {
    const double now = _engine.time().time + 1e-6;
    size_t j = 0;
    // Drops dead targets, queues the due ones and slides the rest down. Queuing with delay 0 never
    // appends to _timed, so the loop's indices hold.
    for (size_t i = 0; i < _timed.size(); ++i) {
      Object* target = _timed[i].target.Get();
      if (!target) continue;
      if (_timed[i].due <= now) {
        QueueDestroy(*target, 0.0f);
      } else {
        _timed[j++] = std::move(_timed[i]);
      }
    }
    _timed.resize(j);
  }
  while (!_destroyQueue.empty()) {
    // Hooks run by DestroyNow may queue more; those land in the other vector, not the one being
    // walked, and the outer loop picks them up.
    std::swap(_destroyQueue, _destroyScratch);
    for (auto& ref : _destroyScratch) {
      if (Object* o = ref.Get()) DestroyNow(*o);
    }
    _destroyScratch.clear();
  }
}

void ObjectWorld::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyTreeNow(*go);
  } else {
    auto* c = static_cast<Component*>(&object);
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroy: a Transform cannot be destroyed; destroy its object instead");
      return;
    }
    DestroyComponentNow(*c);
  }
}

// Unlike RefreshLive, it ignores the active flags and does not stop early: the whole subtree goes
// dark whatever its hooks do.
void ObjectWorld::GoDark(GameObject& object) {
  object._live = false;
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    DisableIfNeeded(c);
    if (c._routineCount > 0) _engine.routines().StopAll(c);
  }
  for (size_t i = 0; i < object._transform._children.size(); ++i) {
    GoDark(*object._transform._children[i]->gameObject());
  }
}

// Components that never woke get no OnDestroy; clearing kAwoken keeps it to one call each.
void ObjectWorld::CallDestroyHooks(GameObject& object) {
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (c._flags & Component::kAwoken) {
      c._flags &= ~Component::kAwoken;
      c.OnDestroy();
    }
  }
  for (size_t i = 0; i < object._transform._children.size(); ++i) {
    CallDestroyHooks(*object._transform._children[i]->gameObject());
  }
}

void ObjectWorld::Scrub(GameObject& object) {
  // Last pass before deletion: no routine or delayed call may keep pointing into the tree.
  for (Component* c : object._components) {
    if (c->_routineCount > 0) _engine.routines().StopAll(*c);
    if (c->_invokeCount > 0) _engine.routines().CancelInvoke(*c, {}, true);
  }
  for (Transform* child : object._transform._children) Scrub(*child->gameObject());
}

void ObjectWorld::DestroyTreeNow(GameObject& object) {
  if (!object._scene) {
    Log::Error("Destroy: \"", object.name(), "\" belongs to a template; templates are not destroyed");
    return;
  }
  MarkDestroying(object);
  {
    const Busy busy(_busy);
    // OnDisable reaches the whole tree before the first OnDestroy, while every object in it still
    // exists.
    GoDark(object);
    CallDestroyHooks(object);
  }
  // Hooks may have added components or children; they never woke, but may hold calls.
  MarkDestroying(object);
  GoDark(object);
  Scrub(object);
  object._transform.DetachFromParent();
  delete &object;
}

void ObjectWorld::DestroyComponentNow(Component& c) {
  GameObject& go = *c._gameObject;
  c._flags |= Component::kDestroying;
  {
    const Busy busy(_busy);
    DisableIfNeeded(c);
    if (c._flags & Component::kAwoken) {
      c._flags &= ~Component::kAwoken;
      c.OnDestroy();
    }
  }
  // The lists, start queue and scheduler refer to the component by plain pointer, so each must let
  // go before the delete. Calls that find nothing to remove do nothing.
  for (int k = 0; k < 3; ++k) RemoveFromList(c, static_cast<HookList>(k));
  UnqueueStart(c);
  if (c._routineCount > 0) _engine.routines().StopAll(c);
  if (c._invokeCount > 0) _engine.routines().CancelInvoke(c, {}, true);
  auto& list = go._components;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == &c) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  delete &c;
}

void ObjectWorld::SendPause(bool paused) {
  // Receivers are gathered before any hook runs, so a hook may change scenes or hierarchy; the Ref
  // skips those destroyed by an earlier receiver.
  std::vector<Ref<Component>> receivers;
  _engine.scenes().ForEachLoadedScene([&receivers](Scene& scene) {
    for (GameObject* root : scene.rootObjects()) {
      for (Component* c : root->GetComponentsInChildren<Component>()) {
        if (c->isActiveAndEnabled()) receivers.emplace_back(c);
      }
    }
  });
  const Busy busy(_busy);
  for (auto& r : receivers) {
    if (Component* c = r.Get()) c->OnApplicationPause(paused);
  }
}

}  // namespace eng
