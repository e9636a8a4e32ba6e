#pragma once
// The sleep guard lies asleep. Any physics body entering its wake-up trigger (the collider on
// its root) while the character is Playing wakes it, once, which catches the character unless
// camouflaged.

#include "game/guards/GL_GuardBase.h"

namespace velmora {

class GL_Guard_Sleep : public GL_GuardBase {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Sleep";
  static constexpr float kStopAnimDelay = 1.0f;
  static constexpr float kDeadImpulse = 10.0f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  bool IsAwake() const { return _awake; }

  eng::Ref<eng::Transform> _sleepEffect;
  eng::Ref<eng::Collider> _Trigger;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
  // Holds the last pose (delayed call by name, 1 s after waking).
  void StopAnim();

 private:
  void HideMark();
  bool _awake = false;
};

}  // namespace velmora
