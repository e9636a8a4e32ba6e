#pragma once
// The base of every pooled object (effects, sounds). GL_ResourcePool makes copies of a
// template and hands them out; a copy remembers its template's identity (_hashCode) and
// whether it is in use (_isActivate). Subclasses change what happens when a copy is made,
// taken, returned and hidden.

#include <cstdint>

#include "engine/core/Core.h"

namespace velmora {

class GL_ObjectBase : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_ObjectBase";
  static void Reflect(eng::Reflector&) {}

  // Per-frame work of a live copy; false ends it. Default: stays alive.
  virtual bool DoUpdate(float dt);
  // Once, right after the copy is made.
  virtual void Resource_Awake() {}
  // Each time the copy is taken from the pool. Default: the object becomes active.
  virtual void Resource_Activate();
  // Returns the copy to the pool.
  virtual void Resource_Destory();
  // When the copy is returned. Default: the object becomes inactive.
  virtual void Resource_Hide();

  int32_t HashCode() const { return _hashCode; }
  bool IsActivate() const { return _isActivate; }

 private:
  friend class GL_ResourcePool;

  int32_t _hashCode = 0;     // identity of the template this is a copy of (the pool key)
  bool _isActivate = false;  // taken and not yet returned
};

}  // namespace velmora
