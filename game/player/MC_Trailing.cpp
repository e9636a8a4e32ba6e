/*
 * Measures how fast an object moves and switches trail looks by that speed. The meter turns each
 * frame's change of position into a speed, and the trail's Update hands it to the virtual
 * UpdateLook. The base version toggles the moving and standing objects, while the footprint
 * version replaces that entirely and spawns alternating prints. Init must run first, because
 * without the meter it looks up, Update does nothing.
 */
#include "game/player/MC_Trailing.h"

#include "game/pool/Gl_EffectManager.h"
#include "game/player/GL_Character.h"
#include "game/player/PlayerHooks.h"

namespace velmora {

// --- Speed meter -----------------------------------------------------------------------------

void MC_GetCurSpeed::Reflect(eng::Reflector& r) {
  r.field("curSpeed", &MC_GetCurSpeed::curSpeed).field("isLocal", &MC_GetCurSpeed::isLocal);
}

eng::Vec3 MC_GetCurSpeed::Position() const {
  return isLocal ? transform()->localPosition() : transform()->position();
}

// Seeds the last position so that the first Update does not measure a jump from the origin.
void MC_GetCurSpeed::Start() { _lastPos = Position(); }

void MC_GetCurSpeed::Update() {
  const eng::Vec3 position = Position();
  const float dt = eng::Time::deltaTime();
  _curDir = eng::math::SafeNormalize(position - _lastPos);
  // A frame of zero length gives speed 0 instead of a division by zero. Moving 0.1 units in 0.02 s
  // gives 5.
  curSpeed = dt > 0.0f ? glm::length(position - _lastPos) / dt : 0.0f;
  _lastPos = position;
}

// --- Trail -----------------------------------------------------------------------------------

void MC_Trailing::Reflect(eng::Reflector& r) {
  r.field("_tuowei", &MC_Trailing::_tuowei)
      .field("_dongtai", &MC_Trailing::_dongtai)
      .field("_jingtai", &MC_Trailing::_jingtai)
      .field("_isCheck", &MC_Trailing::_isCheck);
}

void MC_Trailing::Init() {
  auto child = [this](const char* name) -> eng::GameObject* {
    eng::Transform* t = transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  // These lookups by child name replace whatever the reflected fields held; a missing child leaves
  // its reference empty, and later uses check for that.
  _tuowei = child("TuoWei");
  _dongtai = child("DongTai");
  _jingtai = child("JingTai");
  listTrail.clear();
  if (eng::GameObject* tuowei = _tuowei.Get()) {
    if (auto* own = tuowei->GetComponent<eng::TrailRenderer>()) listTrail.emplace_back(own);
    for (eng::TrailRenderer* trail : tuowei->transform()->GetComponentsInChildren<eng::TrailRenderer>(true)) {
      listTrail.emplace_back(trail);
    }
  }
  eng::Transform* up = transform();
  // The body is expected exactly three parents up, so changing the nesting depth breaks this
  // lookup. A shorter chain leaves _rig empty.
  for (int i = 0; i < 3 && up != nullptr; ++i) up = up->parent();
  _rig = up ? up->GetComponent<eng::Rigidbody>() : nullptr;
  curSpeed = GetComponent<MC_GetCurSpeed>();
  if (eng::GameObject* moving = _dongtai.Get()) moving->SetActive(false);
}

void MC_Trailing::ClearTrail() {
  for (const auto& ref : listTrail) {
    if (eng::TrailRenderer* trail = ref.Get()) trail->Clear();
  }
}

void MC_Trailing::Update() {
  MC_GetCurSpeed* meter = curSpeed.Get();
  if (meter == nullptr) return;
  UpdateLook(meter->curSpeed, eng::Time::deltaTime());
}

void MC_Trailing::UpdateLook(float speed, float dt) {
  eng::GameObject* moving = _dongtai.Get();
  if (speed > kMovingSpeed) {
    if (moving) moving->SetActive(true);
    _timer = 0.0f;
  } else if (_timer < kLingerSeconds) {
    // The moving look goes off on the first slow frame that finds the timer already at 0.8 or
    // more. With frames of 0.25 s the timer reaches 1.0 on the fourth, and the fifth hides it.
    _timer += dt;
  } else {
    _timer = 0.0f;
    if (moving) moving->SetActive(false);
  }
  // The standing look has no linger, so both looks are on while the moving one runs out its time.
  if (eng::GameObject* standing = _jingtai.Get()) standing->SetActive(speed <= kMovingSpeed);
}

// --- Footprints ------------------------------------------------------------------------------

void MC_TrailingFootprints::Reflect(eng::Reflector& r) {
  MC_Trailing::Reflect(r);
  r.field("eff", &MC_TrailingFootprints::eff)
      .field("isRight", &MC_TrailingFootprints::isRight)
      .field("timer", &MC_TrailingFootprints::timer);
}

void MC_TrailingFootprints::UpdateLook(float speed, float dt) {
  // Standing still freezes the step timer rather than resetting it.
  if (speed <= kMovingSpeed) return;
  if (timer > 0.0f) {
    timer -= dt;
    // The frame that brings the timer to zero or below still returns; the print falls on the next
    // moving frame.
    return;
  }
  eng::Transform* self = transform();
  const eng::Vec3 p = self->position() + kSideOffset * self->right() * (isRight ? 1.0f : -1.0f);
  if (GL_Effect* print = eff ? Gl_EffectManager::instance().PlayEffect(eff, nullptr, p) : nullptr) {
    eng::Transform* t = print->transform();
    GL_Character* main = GL_Character::Figure();
    // The direction can be zero, as with a raw tilt vector, and then gives no heading, so the
    // print keeps its own.
    if (main && glm::length(main->_spaceDir) > 1e-6f) t->SetForward(main->_spaceDir);
    if (eng::Transform* root = PlayerHooks::RotateRoot()) t->SetParent(root, false);
    const eng::Vec3 local = t->localPosition();
    // Height is fixed in the parent's space, after the parent is set, so prints lie level on the
    // rotating root.
    t->SetLocalPosition(eng::Vec3(local.x, kPrintHeight, local.z));
  }
  timer = kStepSeconds;
  isRight = !isRight;
}

}  // namespace velmora
