#pragma once
// The base of every prop, and the manager below the floor that initialises the props when the
// floor is built and updates them each Playing frame.
#include <vector>

#include "engine/core/Core.h"
#include "game/level/ILevelManager.h"
#include "game/props/PropTypes.h"

namespace velmora {

class GL_PropBase : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  virtual void Init() {}
  virtual void DoUpdate(float /*dt*/) {}

  EPropType _propType = EPropType::Decorate;
};

class GL_PropManager : public eng::Component, public ILevelManager {
 public:
  static constexpr const char* kTypeName = "GL_PropManager";
  static void Reflect(eng::Reflector& r);

  // Collects the props on active objects at and below the manager, in hierarchy order, and
  // initialises each in that order.
  void Init() override;
  // Updates each prop in list order.
  void DoUpdate(float dt) override;
  // Takes a prop off the list (a collected coin, before it goes).
  void RemoveProp(GL_PropBase* prop);

  std::vector<eng::Ref<GL_PropBase>> _propList;

 private:
  int _updating = -1;  // index of the prop being updated, -1 outside DoUpdate
};

}  // namespace velmora
