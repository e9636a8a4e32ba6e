#pragma once
// GameObject: a named node of a scene with a layer, a tag, an active flag, a Transform and its
// components. Objects are made with GameObject::Create or Instantiate and ended with
// Object::Destroy; the engine owns them.
//
// Active rules: activeSelf is the object's own flag; activeInHierarchy is true when it and all
// its ancestors are active. Hooks follow activeInHierarchy (and the scene being loaded):
// becoming active runs Awake (first time) and OnEnable on enabled components, top-down in
// hierarchy order; becoming inactive runs OnDisable and ends the routines of its components.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;
struct Collision;
class Collider;

class GameObject final : public Object {
 public:
  // A new active object in the active scene (or the scene being built), under `parent` when
  // given (local pose identity).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // First active object with that name / tag in the loaded scenes (hierarchy order).
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }
  void SetLayer(int layer);  // 0..31; others are refused (logged)

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform* transform() { return &_transform; }
  const Transform* transform() const { return &_transform; }
  // The scene it belongs to; nullptr for a template's objects.
  Scene* scene() const;
  // Destroy was called on it (or an ancestor); it goes away at the end of the frame.
  bool IsDestroying() const { return _destroying; }

  template <typename T>
  T* AddComponent()
    requires std::is_base_of_v<Component, T>
  {
    T* component = new T();
    Attach(component, TypeOf<T>());
    return component;
  }
  // By registered type name; nullptr (logged) when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  Component* AddComponent(const TypeInfo& type);

  // Components in the order they were added; the Transform is first.
  const std::vector<Component*>& components() const { return _components; }

  // First component of type T (or derived) on this object.
  template <typename T>
  T* GetComponent() const {
    for (Component* c : _components) {
      if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (Component* c : _components) {
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }

  // This object and its descendants, depth first in child order. Objects that are not active
  // in the hierarchy (and their subtrees) are skipped unless `includeInactive`. Disabled
  // components are returned either way.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&found](const GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    VisitTree(includeInactive, [&out](const GameObject& o) {
      o.GetComponents(out);
      return true;
    });
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object, then its ancestors.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &_transform; t; t = t->parent()) {
      const GameObject* o = t->gameObject();
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  // Contact delivery for the physics module: calls the hook on every component of this object
  // (enabled or not) that is not being destroyed. Safe against handlers that add, remove or
  // destroy components.
  void SendCollisionEnter(const Collision& collision);
  void SendCollisionStay(const Collision& collision);
  void SendCollisionExit(const Collision& collision);
  void SendTriggerEnter(Collider& other);
  void SendTriggerStay(Collider& other);
  void SendTriggerExit(Collider& other);

  ~GameObject() override;

 private:
  friend class Object;
  friend class Component;
  friend class Transform;
  friend class Engine;
  friend class ObjectWorld;
  friend class Scene;
  friend class TemplateBuilder;
  friend class Cloner;
  friend class SceneManager;

  explicit GameObject(std::string name);

  void Attach(Component* component, const TypeInfo& type);
  // Calls visit(object) in depth-first child order until it returns false.
  template <typename F>
  bool VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    return VisitTreeFrom(includeInactive, visit);
  }
  template <typename F>
  bool VisitTreeFrom(bool includeInactive, F& visit) const {
    if (!visit(*this)) return false;
    for (const Transform* child : _transform.children()) {
      const GameObject* o = child->gameObject();
      if (!includeInactive && !o->_activeSelf) continue;
      if (!o->VisitTreeFrom(includeInactive, visit)) return false;
    }
    return true;
  }

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _live = false;        // hooks see it active: active in hierarchy in a loaded scene
  bool _destroying = false;
  Scene* _scene = nullptr;   // for roots and children alike; nullptr for template objects
  Transform _transform;
  std::vector<Component*> _components;
};

// Definitions that need GameObject.
namespace detail {
template <typename T>
T* ComponentOf(GameObject& object) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return &object;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return object.transform();
  } else {
    return object.template GetComponent<T>();
  }
}
}  // namespace detail

template <typename T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject->GetComponentInParent<T>(includeInactive);
}

template <typename T>
T* Object::Instantiate(const T& component, Transform* parent)
  requires std::is_base_of_v<Component, T>
{
  // The copy has the same component layout, so the component at the same index matches.
  const GameObject& original = *component.gameObject();
  GameObject* copy = Instantiate(original, parent);
  if (!copy) return nullptr;
  const auto& from = original.components();
  for (size_t i = 0; i < from.size(); ++i) {
    if (from[i] == &component) return static_cast<T*>(copy->components()[i]);
  }
  return nullptr;
}

}  // namespace eng
