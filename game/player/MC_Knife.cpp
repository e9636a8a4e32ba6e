/*
 * Knife attack in two steps: DoUpdata picks the targets and starts the stab, and AttackGuard lands
 * it on those same targets after the delay. The two share _guardList and isAttacking. The flag
 * stays set from the start of the stab until AttackGuard or ResetKnife clears it, so the list is
 * not rebuilt while a hit is pending.
 */
#include "game/player/MC_Knife.h"

#include "engine/core/Layers.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/player/GL_Character.h"
#include "game/player/PlayerHooks.h"
#include "game/guards/GL_GuardBase.h"

namespace velmora {
namespace {

void Play(const std::shared_ptr<eng::Template>& effect, eng::Transform* follow, const eng::Vec3& position) {
  if (effect) Gl_EffectManager::instance().PlayEffect(effect, follow, position);
}

}  // namespace

void MC_Knife::Reflect(eng::Reflector& r) {
  // AttackGuard is registered under the same string that DoUpdata passes to Invoke, so rename both
  // together.
  r.field("_range", &MC_Knife::_range)
      .field("_angle", &MC_Knife::_angle)
      .field("_effAttack", &MC_Knife::_effAttack)
      .field("_effHit", &MC_Knife::_effHit)
      .field("_effAim", &MC_Knife::_effAim)
      .method("AttackGuard", &MC_Knife::AttackGuard);
}

void MC_Knife::Init() { _anim = GetComponent<eng::Animator>(); }

void MC_Knife::DoUpdata() {
  if (PlayerHooks::Get().GameState() != EGameState::Playing) return;
  if (GL_Character* main = GL_Character::Figure(); main && main->isShooting) return;
  if (isAttacking) return;

  _guardList.clear();
  PlayerHooks::Get().GuardList(_guardScratch);
  const eng::Vec3 knifePos = transform()->position();
  const eng::Vec3 knifeForward = transform()->forward();
  for (GL_GuardBase* guard : _guardScratch) {
    if (guard == nullptr || guard->GuardState() == EGuardState::Dead || guard->Body() == nullptr) continue;
    const eng::Vec3 toGuard = guard->Body()->position() - knifePos;
    isInRange = glm::length(toGuard) <= _range;
    // _angle is the full opening of the sector: 120 allows 60 degrees to either side of forward.
    isInAngle = eng::math::Angle(knifeForward, toGuard) <= _angle / 2.0f;
    if (!isInRange || !isInAngle) continue;
    const eng::Vec3 origin = knifePos + transform()->up();
    // The first thing the ray meets must be on the Guard layer. That may be another guard standing
    // in front, so guards do not shield each other.
    if (eng::Physics::Raycast(origin, eng::math::SafeNormalize(toGuard), hit, _range) && hit.gameObject() &&
        hit.gameObject()->layer() == eng::layers::Guard) {
      _guardList.emplace_back(guard);
    }
  }
  if (_guardList.empty()) return;

  isAttacking = true;
  if (eng::Animator* anim = _anim.Get()) anim->Play("Attack");
  Play(_effAttack, transform(), eng::Vec3(0.0f));
  if (GL_GuardBase* first = _guardList.front().Get()) Play(_effAim, first->Body(), eng::Vec3(0.0f));
  Invoke("AttackGuard", kAttackDelay);
}

void MC_Knife::AttackGuard() {
  const eng::Vec3 knifePos = transform()->position();
  for (const eng::Ref<GL_GuardBase>& ref : _guardList) {
    GL_GuardBase* guard = ref.Get();
    // A guard can disappear during the delay, which leaves its reference empty.
    if (guard == nullptr) continue;
    guard->ShootDead(knifePos);
    eng::Transform* body = guard->Body();
    if (body == nullptr) continue;
    // Two units from the body towards the knife and two along the body's up: body at the origin,
    // knife at (0, 0, 4), up (0, 1, 0) gives (0, 2, 2).
    const eng::Vec3 at =
        body->position() + 2.0f * eng::math::SafeNormalize(knifePos - body->position()) + 2.0f * body->up();
    Play(_effHit, nullptr, at);
  }
  isAttacking = false;
}

void MC_Knife::ResetKnife() {
  CancelInvoke();
  // With the delayed call cancelled, nothing else would clear the flag and DoUpdata would return
  // early from then on.
  isAttacking = false;
}

}  // namespace velmora
