#pragma once
// Trail attachments of the figure and the speed meter they read.
// - MC_Trailing: the root of a trail instance under the character's show: "TuoWei" holds the
//   trail renderers, "DongTai" is the moving look (lingers 0.8 s after stopping), "JingTai" the
//   standing look.
// - MC_TrailingFootprints: drops footprint effects left and right every 0.15 s while moving.
// - MC_GetCurSpeed: units per second of its object, in the parent's space or in world space.

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"

namespace velmora {

class MC_GetCurSpeed : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_GetCurSpeed";
  static void Reflect(eng::Reflector& r);

  float curSpeed = 0.0f;
  bool isLocal = true;
  eng::Vec3 CurDir() const { return _curDir; }

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Vec3 Position() const;
  eng::Vec3 _curDir{0.0f};
  eng::Vec3 _lastPos{0.0f};
};

class MC_Trailing : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_Trailing";
  static constexpr float kMovingSpeed = 0.5f;
  static constexpr float kLingerSeconds = 0.8f;
  static void Reflect(eng::Reflector& r);

  void Init();
  void ClearTrail();

  eng::Ref<eng::GameObject> _tuowei, _dongtai, _jingtai;
  eng::Ref<eng::Rigidbody> _rig;
  std::vector<eng::Ref<eng::TrailRenderer>> listTrail;
  eng::Ref<MC_GetCurSpeed> curSpeed;
  float _timer = 0.0f;
  bool _isCheck = false;

 protected:
  void Update() override;
  virtual void UpdateLook(float speed, float dt);
};

class MC_TrailingFootprints : public MC_Trailing {
 public:
  static constexpr const char* kTypeName = "MC_TrailingFootprints";
  static constexpr float kStepSeconds = 0.15f;
  static constexpr float kSideOffset = 0.6f;
  static constexpr float kPrintHeight = 0.2f;
  static void Reflect(eng::Reflector& r);

  std::shared_ptr<eng::Template> eff;
  bool isRight = false;
  float timer = 0.1f;

 protected:
  void UpdateLook(float speed, float dt) override;
};

}  // namespace velmora
