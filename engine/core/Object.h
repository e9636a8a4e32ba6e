#pragma once
// Object: the base of everything the engine owns (game objects and components), and Ref<T>, the
// weak handle that code keeps to them. A Ref reads empty once its target has been destroyed, so
// "is it still alive" is a plain `if (ref)`. Destruction itself is deferred to the end of the
// frame (Object::Destroy); until then the target stays readable.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Object;
class GameObject;
class Component;
class Transform;
class Template;

namespace detail {
// Shared between an object and the Refs that point at it. Created on the first Ref, freed when
// the object is gone and the last Ref has let go. Main thread only, so the count is plain.
struct Anchor {
  Object* target = nullptr;
  uint32_t refs = 0;
};
void ReleaseAnchor(Anchor* anchor);
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique within the process, never reused.
  uint32_t InstanceId() const { return _instanceId; }

  // Destroys a game object (with its children and components) or a single component at the end
  // of the frame, or once `delay` seconds of game time have passed. Destroying twice is harmless.
  static void Destroy(Object* object, float delay = 0.0f);
  // Destroys at once (OnDisable/OnDestroy run now). For tools and tear-down, not for game logic;
  // called while the engine runs a frame or hooks, it acts as Destroy.
  static void DestroyImmediate(Object* object);
  // Keeps a root object (and its children) alive across single scene loads. A child object
  // makes its root persistent.
  static void DontDestroyOnLoad(GameObject* object);

  // Deep copies. The copy's references that pointed inside the original tree point at the
  // matching objects of the copy; references to anything outside keep their target. The copy
  // goes under `parent` (local pose as in the original), or becomes a root of the active scene.
  static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  static GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
  // Same, then places the copy at a world pose.
  static GameObject* Instantiate(const Template& original, const Vec3& position,
                                 const Quat& rotation, Transform* parent = nullptr);
  // Copies the component's whole object and returns the matching component of the copy.
  template <typename T>
  static T* Instantiate(const T& component, Transform* parent = nullptr)
    requires std::is_base_of_v<Component, T>;

  // First live component of type T (or derived) in the loaded scenes, in scene then hierarchy
  // order. Inactive objects are skipped unless `includeInactive`.
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

 protected:
  Object();

 private:
  template <typename T>
  friend class Ref;
  friend class Engine;
  friend class CloneContext;
  friend class Cloner;

  detail::Anchor* AcquireAnchor();

  detail::Anchor* _anchor = nullptr;
  uint32_t _instanceId;
  // Set on an original while Instantiate copies it: the copy that stands for it.
  mutable Object* _cloneTarget = nullptr;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Attach(target); }
  Ref(const Ref& other) : _anchor(other._anchor) { if (_anchor) ++_anchor->refs; }
  Ref(Ref&& other) noexcept : _anchor(other._anchor) { other._anchor = nullptr; }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) { Attach(other.Get()); }
  ~Ref() { Release(); }

  Ref& operator=(const Ref& other) {
    if (this != &other) {
      if (other._anchor) ++other._anchor->refs;
      Release();
      _anchor = other._anchor;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Release();
      _anchor = other._anchor;
      other._anchor = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* target) {
    Ref tmp(target);
    *this = std::move(tmp);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  // The target, or nullptr when none was set or it has been destroyed.
  T* Get() const { return _anchor && _anchor->target ? static_cast<T*>(_anchor->target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when a target was set and has since been destroyed.
  bool IsDestroyed() const { return _anchor && !_anchor->target; }
  void Reset() { Release(); }

  template <typename U>
  bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  void Attach(T* target) {
    if (target) {
      _anchor = static_cast<Object*>(target)->AcquireAnchor();
      ++_anchor->refs;
    }
  }
  void Release() {
    if (_anchor) {
      detail::ReleaseAnchor(_anchor);
      _anchor = nullptr;
    }
  }

  detail::Anchor* _anchor = nullptr;
};

}  // namespace eng
