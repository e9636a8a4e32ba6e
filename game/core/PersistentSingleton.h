#pragma once
// The scene-persistent singleton base: a component that survives scene loads. The accessor finds
// a live one in the loaded scenes (and makes it persistent) or creates an object named after the
// type with the component.
//
// Enabled copies form a stack: the most recently enabled copy is the current instance; when it
// is disabled (for example with the scene that held it) the one enabled before it is current
// again. PrevInstance is the copy above (enabled after this one), NextInstance the copy below.
//
//   class GL_Game : public PersistentSingleton<GL_Game> { ... };  GL_Game::instance().GameState();
//
// A subclass that overrides Awake, OnEnable or OnDisable calls the base's version from it.

#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace velmora {

template <typename T>
class PersistentSingleton : public eng::Component {
 public:
  static T& instance() {
    if (!_inst) {
      if (T* found = eng::Object::FindObjectOfType<T>()) {
        _inst = found;
        eng::Object::DontDestroyOnLoad(found->gameObject());
      }
    }
    if (!_inst) {
      eng::GameObject* object = eng::GameObject::Create(eng::detail::DemangledName(typeid(T)));
      T* created = object->AddComponent<T>();
      _inst = created;
      eng::Object::DontDestroyOnLoad(object);
    }
    return *_inst.Get();
  }
  // The current instance without finding or creating one; nullptr when there is none.
  static T* existing() { return _inst.Get(); }
  // Enabled components of the class.
  static int32_t InstanceCount() { return _instanceCount; }

  T* PrevInstance() const { return _prevInstance.Get(); }
  T* NextInstance() const { return _nextInstance.Get(); }

 protected:
  PersistentSingleton() = default;

  // Registers early, so that code run from a subclass's Awake that reaches the accessor finds
  // this copy instead of creating a second one.
  void Awake() override {
    if (!_inst) _inst = Self();
  }

  void OnEnable() override {
    T* current = _inst.Get();
    if (current != nullptr && current != Self()) {
      current->_prevInstance = Self();
      _prevInstance = nullptr;
      _nextInstance = current;
    } else {
      _prevInstance = nullptr;
      _nextInstance = nullptr;
      eng::Object::DontDestroyOnLoad(gameObject());
    }
    _inst = Self();
    ++_instanceCount;
  }

  void OnDisable() override {
    if (_inst.Get() == Self()) {
      _inst = _nextInstance;
      if (T* next = _nextInstance.Get()) next->_prevInstance = nullptr;
    } else {
      if (T* next = _nextInstance.Get()) next->_prevInstance = _prevInstance;
      if (T* prev = _prevInstance.Get()) prev->_nextInstance = _nextInstance;
    }
    --_instanceCount;
  }

 private:
  T* Self() { return static_cast<T*>(this); }

  static inline eng::Ref<T> _inst;
  static inline int32_t _instanceCount = 0;
  eng::Ref<T> _prevInstance;
  eng::Ref<T> _nextInstance;
};

}  // namespace velmora
