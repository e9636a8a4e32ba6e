#pragma once
// Component: the base of every behaviour. A component takes only the hooks it overrides; the
// engine calls them in this order over a component's life:
//   Awake        once, when its object is first active in a loaded scene
//   OnEnable     each time it becomes enabled on an active object
//   Start        once, before its first FixedUpdate/Update/LateUpdate
//   FixedUpdate  every fixed step (0.02 s of game time)
//   Update       every frame
//   LateUpdate   every frame, after all Updates
//   OnDisable    each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy    once, when destroyed (only if Awake ran)
// plus contact and trigger enter/exit (from physics) and OnApplicationPause.
// Overrides must not call Component's own Update/FixedUpdate/LateUpdate: those tell the engine
// that the class does not use the hook.

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Collider;
struct Collision;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  int layer() const;
  const TypeInfo& type() const { return *_type; }

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy of a loaded scene, not being destroyed.
  bool isActiveAndEnabled() const;

  // Lookups on this component's object (see GameObject).
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Routines (see Routine.h). Starting on an inactive object logs an error and returns an
  // empty handle. StopRoutine of an ended routine does nothing.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  int runningRoutineCount() const;

  // Delayed calls of reflected methods by name. They keep running while the component is
  // disabled or its object inactive, and end when it is destroyed. An unknown method name is
  // logged once and nothing is scheduled.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

 protected:
  Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Contacts: the other side of a solid contact, or the other collider of a trigger pair.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // After its object (or an ancestor) got a new parent through SetParent.
  virtual void OnTransformParentChanged() {}
  // After Instantiate copied the reflected fields from `original` (before Awake): copy any
  // state that is not a reflected field.
  virtual void OnCloned(const Component& /*original*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ObjectWorld;
  friend class RoutineScheduler;
  friend class Cloner;
  friend struct ContactDispatch;
  friend class Transform;
  friend class TemplateBuilder;

  enum Flags : uint16_t {
    kAwoken = 1 << 0,
    kStarted = 1 << 1,
    kEnabledCalled = 1 << 2,  // OnEnable ran and OnDisable has not yet
    kDestroying = 1 << 3,
    kNoUpdate = 1 << 4,       // the class does not override Update (learnt on first call)
    kNoFixedUpdate = 1 << 5,
    kNoLateUpdate = 1 << 6,
    kStartQueued = 1 << 7,
  };

  GameObject* _gameObject = nullptr;
  const TypeInfo* _type = nullptr;
  bool _enabled = true;
  uint16_t _flags = 0;
  int32_t _listIndex[3] = {-1, -1, -1};  // positions in the engine's Update/Fixed/Late lists
  int32_t _startIndex = -1;
  int32_t _routineCount = 0;
  int32_t _invokeCount = 0;
};

}  // namespace eng
