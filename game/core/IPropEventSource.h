#pragma once
// A prop that releases guards waiting at waitEvent road points (decoration, glass, guard
// trigger). `guard` is the guard's component implementing IPropGuard; a guard's waitEvent road
// point registers it here when the point lists the prop.

#include "engine/core/Core.h"

namespace velmora {

class IPropEventSource {
 public:
  virtual ~IPropEventSource() = default;
  virtual void RegisterEventTarget(eng::Component* guard) = 0;
};

}  // namespace velmora
