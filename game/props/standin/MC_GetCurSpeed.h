#pragma once
// Stand-in for the speed meter until the player's attachments land: the speed of its object
// over the last frame, in the parent's space (isLocal) or in world space.
#include "engine/core/Core.h"

namespace velmora {

class MC_GetCurSpeed : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r) {
    r.field("curSpeed", &MC_GetCurSpeed::curSpeed).field("isLocal", &MC_GetCurSpeed::isLocal);
  }

  float curSpeed = 0.0f;
  eng::Vec3 _curDir{0.0f};
  eng::Vec3 _lastPos{0.0f};
  bool isLocal = true;

 protected:
  void Start() override { _lastPos = Position(); }
  void Update() override {
    const eng::Vec3 position = Position();
    const float dt = eng::Time::deltaTime();
    _curDir = eng::math::SafeNormalize(position - _lastPos);
    curSpeed = dt > 0.0f ? glm::length(position - _lastPos) / dt : 0.0f;
    _lastPos = position;
  }

 private:
  eng::Vec3 Position() const { return isLocal ? transform()->localPosition() : transform()->position(); }
};

}  // namespace velmora
