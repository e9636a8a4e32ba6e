/*
 * Creates scene objects, keeps their component list and active state, and passes physics contacts
 * on to their components. Create links a new object into the hierarchy first and then lets the
 * world refresh its live state; SetActive goes through the same refresh, while Attach enables a
 * component only on an object that is already live. The Send methods share one loop,
 * ForEachReceiver, which copes with handlers that change or destroy the object, and
 * ContactDispatch gives it access to the protected hooks.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace eng {

GameObject::GameObject(std::string name) : _name(std::move(name)) {
  _transform._gameObject = this;
  _transform._type = &TypeOf<Transform>();
  _components.reserve(4);
  // The Transform is a member, not a heap object, yet it takes slot 0 of the list; the destructor
  // relies on that.
  _components.push_back(&_transform);
}

GameObject::~GameObject() {
  // Children first (they are owned through the hierarchy), then components newest first.
  for (Transform* child : _transform._children) {
    // The child forgets its parent before it is deleted, so its teardown cannot climb back into
    // this half-destroyed object.
    child->_parent = nullptr;
    delete child->gameObject();
  }
  _transform._children.clear();
  // Slot 0 is the embedded Transform and must not be deleted: with three components this frees
  // index 2, then 1, and stops.
  for (size_t i = _components.size(); i-- > 1;) delete _components[i];
  _components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("GameObject::Create(\"", name, "\"): no engine is running");
    return nullptr;
  }
  auto* go = new GameObject(std::move(name));
  // A parent without a scene belongs to a template, so the new object becomes a root of the target
  // scene instead of its child.
  if (parent && parent->gameObject()->_scene) {
    go->_scene = parent->gameObject()->_scene;
    go->_transform.AttachTo(parent, -1);
    go->_transform.MarkDirty();
  } else {
    if (parent) Log::Error("GameObject::Create: a template's object cannot take children");
    go->_scene = engine->scenes().TargetScene();
    go->_scene->AddRoot(go);
  }
  engine->world().RefreshLive(*go);
  return go;
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o._name == name) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  detail::VisitLoadedObjects(false, [&](GameObject& o) {
    if (o._tag == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

void GameObject::SetLayer(int layer) {
  // Each layer is one bit of a 32-bit mask, so a number outside 0..31 is refused and the old layer
  // stays.
  if (layer < 0 || layer > 31) {
    Log::Error("SetLayer: ", layer, " is not a layer (0..31) on \"", _name, "\"");
    return;
  }
  _layer = layer;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &_transform; t; t = t->parent()) {
    if (!t->gameObject()->_activeSelf) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  if (!_scene) return;  // template objects take no hooks
  if (Engine* e = Engine::Current()) e->world().RefreshLive(*this);
}

Scene* GameObject::scene() const { return _scene; }

void GameObject::Attach(Component* component, const TypeInfo& type) {
  component->_gameObject = this;
  component->_type = &type;
  // Listed before it is enabled, so hooks that run on enabling can already find it with
  // GetComponent.
  _components.push_back(component);
  if (_live) {
    if (Engine* e = Engine::Current()) e->world().EnableIfNeeded(*component);
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  Component* c = type.Create();
  if (!c) {
    Log::Error("AddComponent: type \"", type.name(), "\" cannot be made by name");
    return nullptr;
  }
  Attach(c, type);
  return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) {
    Log::Error("AddComponent: no component type named \"", typeName, "\"");
    return nullptr;
  }
  return AddComponent(*type);
}

struct ContactDispatch;
namespace {
// Declared ahead because the template below needs it, while its body needs the complete
// ContactDispatch.
bool Skips(const Component& c);
template <typename F>
void ForEachReceiver(GameObject& object, F&& call) {
  if (object.IsDestroying()) return;
  // A handler may free the object; the weak reference then reads empty, which can be tested
  // without touching the freed memory.
  Ref<GameObject> self(&object);
  // Index loop over a live list: handlers may add or destroy components.
  const auto& list = object.components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!self) return;
    if (Skips(*c)) continue;
    call(*c);
    // The reference is tested first, since IsDestroying may only be asked of an object that still
    // exists.
    if (!self || object.IsDestroying()) return;
  }
}
}  // namespace

// Hooks are protected in Component; these helpers reach them as friends.
struct ContactDispatch {
  static void CollisionEnter(Component& c, const Collision& k) { c.OnCollisionEnter(k); }
  static void CollisionStay(Component& c, const Collision& k) { c.OnCollisionStay(k); }
  static void CollisionExit(Component& c, const Collision& k) { c.OnCollisionExit(k); }
  static void TriggerEnter(Component& c, Collider& o) { c.OnTriggerEnter(o); }
  static void TriggerStay(Component& c, Collider& o) { c.OnTriggerStay(o); }
  static void TriggerExit(Component& c, Collider& o) { c.OnTriggerExit(o); }
  static bool Skips(const Component& c) { return (c._flags & Component::kDestroying) != 0; }
};

namespace {
bool Skips(const Component& c) { return ContactDispatch::Skips(c); }
}  // namespace

void GameObject::SendCollisionEnter(const Collision& collision) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::CollisionEnter(c, collision); });
}
void GameObject::SendCollisionStay(const Collision& collision) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::CollisionStay(c, collision); });
}
void GameObject::SendCollisionExit(const Collision& collision) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::CollisionExit(c, collision); });
}
void GameObject::SendTriggerEnter(Collider& other) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::TriggerEnter(c, other); });
}
void GameObject::SendTriggerStay(Collider& other) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::TriggerStay(c, other); });
}
void GameObject::SendTriggerExit(Collider& other) {
  ForEachReceiver(*this, [&](Component& c) { ContactDispatch::TriggerExit(c, other); });
}

}  // namespace eng
