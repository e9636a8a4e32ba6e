#pragma once
// The scene singleton base: a component that belongs to a scene. The accessor finds a live one
// in the loaded scenes, or creates an object named after the type with the component, on
// first use. Destroying any component of the class makes the next access look again.
//
//   class GL_Camera : public SceneSingleton<GL_Camera> { ... };  GL_Camera::instance().Init();
//
// A subclass that overrides OnDestroy calls SceneSingleton<T>::OnDestroy() from it.

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace velmora {

template <typename T>
class SceneSingleton : public eng::Component {
 public:
  static T& instance() {
    if (!_inst) _inst = eng::Object::FindObjectOfType<T>();
    if (!_inst) {
      eng::GameObject* object = eng::GameObject::Create(eng::detail::DemangledName(typeid(T)));
      _inst = object->AddComponent<T>();
    }
    return *_inst.Get();
  }
  // The registered instance without finding or creating one; nullptr when there is none.
  static T* existing() { return _inst.Get(); }

 protected:
  SceneSingleton() = default;
  // Any copy going away clears the registration, whether or not it was the registered one;
  // duplicates are not removed otherwise.
  void OnDestroy() override { _inst = nullptr; }

 private:
  static inline eng::Ref<T> _inst;
};

}  // namespace velmora
