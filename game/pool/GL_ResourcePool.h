#pragma once
// The one pool of reusable copies, keyed by the template they were copied from. Taking gives the
// oldest idle copy of that template, or makes a new one; returning parks the copy, inactive,
// under the pool's object. The pool never shrinks. Lives for the whole process.
//
//   GL_Effect* copy = GL_ResourcePool::instance().TakeObject<GL_Effect>(effectTemplate);
//   GL_ResourcePool::instance().SaveObject(copy);   // a second return does nothing

#include <cstdint>
#include <deque>
#include <map>

#include "game/pool/GL_ObjectBase.h"
#include "game/core/PersistentSingleton.h"

namespace velmora {

class GL_ResourcePool : public PersistentSingleton<GL_ResourcePool> {
 public:
  static constexpr const char* kTypeName = "GL_ResourcePool";
  static void Reflect(eng::Reflector&) {}

  // A copy of `original` (a template's component, or any live object) ready for use; nullptr
  // for an empty template or when the copy is not a T.
  template <typename T>
  T* TakeObject(const GL_ObjectBase* original) {
    return dynamic_cast<T*>(Take(original));
  }
  GL_ObjectBase* Take(const GL_ObjectBase* original);
  // Returns a copy in use; a copy not in use (returned already) is left alone.
  void SaveObject(GL_ObjectBase* object);

  // Idle copies of a template identity (tests, diagnostics).
  size_t IdleCount(int32_t key) const;
  // The pool key of a template.
  static int32_t KeyOf(const GL_ObjectBase& original) { return static_cast<int32_t>(original.InstanceId()); }

 private:
  // Idle copies per template identity, oldest first. Copies destroyed by others read empty and
  // are dropped when met.
  std::map<int32_t, std::deque<eng::Ref<GL_ObjectBase>>> _objectPool;
};

}  // namespace velmora
