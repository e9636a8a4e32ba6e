#pragma once
// What the floor asks of the managers inside a level template (the prop manager and the guard
// manager): initialise once when the floor is built, then one update per Playing frame. The
// floor finds them by their registered names ("GL_PropManager", "GL_GuardManager"), so it
// needs nothing else of their classes.

namespace velmora {

class ILevelManager {
 public:
  virtual ~ILevelManager() = default;
  virtual void Init() = 0;
  virtual void DoUpdate(float dt) = 0;
};

}  // namespace velmora
