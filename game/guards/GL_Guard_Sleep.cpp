/*
 * Leaves the sleeping body alone until it is woken or killed, and both paths make sure it has a
 * rigidbody. DoUpdate applies floor gravity for as long as _rig is set, whatever the state. Waking
 * is tracked by _awake and does not change _guardState.
 */
#include "game/guards/GL_Guard_Sleep.h"

#include "game/guards/GuardHooks.h"

namespace velmora {

// --- Sleep guard ---------------------------------------------------------------------------------

void GL_Guard_Sleep::Reflect(eng::Reflector& r) {
  GL_GuardBase::Reflect(r);
  // Invoke finds StopAnim by this registered name, so the two strings must stay equal.
  r.field("_sleepEffect", &GL_Guard_Sleep::_sleepEffect).method("StopAnim", &GL_Guard_Sleep::StopAnim);
}

void GL_Guard_Sleep::Init() {
  GL_GuardBase::Init();
  _Trigger = GetComponent<eng::Collider>();
}

void GL_Guard_Sleep::HideMark() {
  if (eng::Transform* mark = _sleepEffect.Get()) mark->gameObject()->SetActive(false);
}

void GL_Guard_Sleep::OnTriggerEnter(eng::Collider& other) {
  eng::Collider* trigger = _Trigger.Get();
  if (trigger == nullptr || !trigger->enabled() || _awake || IsDead()) return;
  // Colliders without a rigidbody, such as fixed scenery, do not wake the guard.
  if (!guard_world::CharacterPlaying() || other.attachedRigidbody() == nullptr) return;
  HideMark();
  eng::Animator* anim = _anim.Get();
  eng::Transform* body = _guard.Get();
  if (anim == nullptr || body == nullptr) return;
  // Set only once animator and body are known, so a guard lacking either does not count as woken.
  _awake = true;
  anim->Play("Police_WakeUp");
  auto* rig = body->gameObject()->GetComponent<eng::Rigidbody>();
  if (rig == nullptr) rig = body->gameObject()->AddComponent<eng::Rigidbody>();
  rig->SetConstraints(eng::RigidbodyConstraints::FreezeRotation);
  rig->SetUseGravity(false);
  _rig = rig;
  trigger->SetEnabled(false);
  Invoke("StopAnim", kStopAnimDelay);
  // Camouflage only prevents the catch: the guard has still woken and its trigger is spent.
  if (!guard_world::IsCamouflage()) guard_world::CharacterDead();
}

void GL_Guard_Sleep::StopAnim() {
  if (eng::Animator* anim = _anim.Get()) anim->SetEnabled(false);
}

void GL_Guard_Sleep::DoUpdate(float) {
  if (_rig) ApplyFloorGravity();
}

void GL_Guard_Sleep::GuardState(EGuardState value) {
  if (!StoreState(value) || value != EGuardState::Dead) return;
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  if (body->gameObject()->GetComponent<eng::Rigidbody>() != nullptr) {
    // Woken before: the body it got then stays as it is, and no floor gravity from now on.
    _rig = nullptr;
    // Leaves before the impulse. The trigger was already disabled on waking, and StopAnim takes
    // care of the animator.
    return;
  }
  auto* rig = body->gameObject()->AddComponent<eng::Rigidbody>();
  _rig = rig;
  // No constraints here, unlike on waking, so the body can tumble from the impulse.
  rig->SetConstraints(0);
  rig->SetUseGravity(false);
  if (eng::Transform* character = guard_world::Character())
    rig->AddForce(eng::math::SafeNormalize(body->position() - character->position()) * kDeadImpulse,
                  eng::ForceMode::Impulse);
  if (eng::Collider* trigger = _Trigger.Get()) trigger->SetEnabled(false);
  if (eng::Animator* anim = _anim.Get()) anim->SetEnabled(false);
  HideMark();
}

}  // namespace velmora
