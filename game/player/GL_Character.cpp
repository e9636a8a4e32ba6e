/*
 * Runs the playable figure's steering, contacts, exit walk, shooting and looks, written once as
 * CharacterCore and instantiated for GL_Character and GL_Character2. Init fetches the components
 * that later calls rely on; SetCharacterState does the entry work of a state and DoUpdate its work
 * per frame. Touching an end trigger starts PassRoutine, which finishes by entering Passing, and
 * the main figure's timer there leads to the gamePass hook. Look changes on the main figure are
 * handed on to the second, and kIsMain selects the parts that differ.
 */
#include "game/player/GL_Character.h"

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/log/Log.h"
#include "game/core/GL_Tools.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/GL_Import.h"
#include "game/player/MC_Knife.h"
#include "game/player/MC_Trailing.h"
#include "game/player/PlayerHooks.h"
#include "game/guards/GL_GuardBase.h"

namespace velmora {
namespace {

using eng::Quat;
using eng::Vec2;
using eng::Vec3;
namespace math = eng::math;

const Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

Vec3 Unit(const Vec3& v) { return math::SafeNormalize(v); }

// Lengths up to 1e-5 give zero instead of a division by almost nothing, so a finger resting on the
// drag centre has no direction.
Vec2 Unit(const Vec2& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vec2(0.0f);
}

// Into (-180, 180].
float SignedDegrees(float degrees) {
  // fmod keeps the sign of its input, so one correction is enough: 350 becomes -10, -190 becomes
  // 170 and -180 becomes 180.
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Returns null when there is no template, so callers that turn or scale the effect test the result
// first.
GL_Effect* Play(const std::shared_ptr<eng::Template>& effect, eng::Transform* follow, const Vec3& position) {
  if (!effect) return nullptr;
  return Gl_EffectManager::instance().PlayEffect(effect, follow, position);
}

void SetActive(const eng::Ref<eng::GameObject>& object, bool active) {
  if (eng::GameObject* o = object.Get()) o->SetActive(active);
}

// Switches the whole object that carries the component, not just the component.
template <typename R>
void SetActiveOf(const eng::Ref<R>& component, bool active) {
  if (R* c = component.Get()) c->gameObject()->SetActive(active);
}

// A missing material leaves the current one in place, so an unset look field does not blank the
// renderer.
template <typename R>
void SetMaterial(const eng::Ref<R>& renderer, const std::shared_ptr<eng::Material>& material) {
  if (R* r = renderer.Get(); r && material) r->SetSharedMaterial(material);
}

// The main figure's looks reach the second figure when its object is active.
void ForwardToSecond(void (CharacterCore<GL_Character2>::*look)()) {
  // The pointer is to the second figure's version of the look, where kIsMain is false, so the call
  // is not forwarded again.
  GL_Character2* second = GL_Character2::Figure();
  if (second && second->gameObject()->activeInHierarchy()) (second->*look)();
}

}  // namespace

// --- Reflection ------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::ReflectCore(eng::Reflector& r) {
  // EnterState schedules ShowTrail and HitBoss by these strings, so a renamed method has to be
  // changed in both places.
  r.field("_invisibleMaterial", &Self::_invisibleMaterial)
      .field("_moveCoefficient", &Self::_moveCoefficient)
      .field("_coinRange", &Self::_coinRange)
      .field("_centerOfMass", &Self::_centerOfMass)
      .field("_rootShow", &Self::_rootShow)
      .field("_rootWorld", &Self::_rootWorld)
      .field("_gunObj", &Self::_gunObj)
      .field("_knife", &Self::_knife)
      .field("_rendererCamouflage", &Self::_rendererCamouflage)
      .field("_camouflageM", &Self::_camouflageM)
      .field("_invisibleCamouflageM", &Self::_invisibleCamouflageM)
      .field("_effectCamouflage", &Self::_effectCamouflage)
      .field("_effectShoot", &Self::_effectShoot)
      .field("_effectShoot2", &Self::_effectShoot2)
      .method("ShowTrail", &Self::ShowTrail)
      .method("HitBoss", &Self::HitBoss);
}

void GL_Character::Reflect(eng::Reflector& r) {
  ReflectCore(r);
  r.field("_RendererSpaceMan", &GL_Character::_RendererSpaceMan)
      .field("_MatSpaceManNormal", &GL_Character::_MatSpaceManNormal)
      .field("_MatSpaceManCamouflage", &GL_Character::_MatSpaceManCamouflage);
}

void GL_Character2::Reflect(eng::Reflector& r) { ReflectCore(r); }

// --- Set-up and state ------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::Init() {
  // Has to run before the figure is driven: the other methods skip a body, animator or model that
  // is still null, so without it they would do little and report nothing.
  ++_initCount;
  _figure = static_cast<Self*>(this);
  _rigidbody = this->template GetComponent<eng::Rigidbody>();
  _anim = this->template GetComponentInChildren<eng::Animator>(true);
  UpdateCenterOfMass();
  _show = this->transform()->Find("Agent/Show");
  // Remembered because Dead and PassRoutine freeze the body; Idle puts these constraints back.
  if (eng::Rigidbody* body = _rigidbody.Get()) _defaultConstraints = body->constraints();
  if (MC_Knife* knife = _knife.Get()) knife->Init();
  if constexpr (kIsMain) {
    auto* self = static_cast<GL_Character*>(this);
    if (eng::MeshRenderer* suit = self->_RendererSpaceMan.Get())
      self->_ghostSpaceMan.Build(suit->transform(), suit, self->_MatSpaceManCamouflage);
  }
  if constexpr (!kIsMain) {
    // The second figure takes its coefficient here, while the main figure takes it on entering
    // Spawn.
    _moveCoefficient = PlayerHooks::CurLevelType() == ELevelType::Space ? kMoveCoefficientSpace : kMoveCoefficientNormal;
  }
}

// Setting the current state again does nothing, so entry work runs once per change. The value is
// stored before EnterState runs because that call can set a further state itself.
template <typename Self>
void CharacterCore<Self>::SetCharacterState(ECharacterState value) {
  if (value == _characterState) return;
  if (value == ECharacterState::Spawn) ++_spawnCount;
  _characterState = value;
  EnterState(value);
}

template <typename Self>
void CharacterCore<Self>::EnterState(ECharacterState state) {
  eng::Rigidbody* body = _rigidbody.Get();
  switch (state) {
    case ECharacterState::None:
      break;
    case ECharacterState::Spawn:
      if constexpr (kIsMain) {
        _moveCoefficient =
            PlayerHooks::CurLevelType() == ELevelType::Space ? kMoveCoefficientSpace : kMoveCoefficientNormal;
      }
      // Spawn passes straight on: Idle's entry work is finished before the outer call returns, and
      // the caller finds the figure in Idle.
      SetCharacterState(ECharacterState::Idle);
      break;
    case ECharacterState::Idle:
      if (body) body->SetConstraints(_defaultConstraints);
      if (eng::Animator* anim = _anim.Get()) anim->Play("GamePlay_Char");
      // Tested first because StopCamouflage switches the normal skin on, which would undo
      // ShowSpaceMan when no camouflage was running.
      if (_isCamouflage) StopCamouflage();
      HideGun();
      HideTrail();
      // HideGun has already done this for the main figure; the second figure depends on this call.
      KnifeRule();
      this->Invoke("ShowTrail", 0.02f);
      break;
    case ECharacterState::Playing:
      // Zero stands for no drag centre yet, which DragSteer replaces with the finger's start
      // position.
      LastCenterPos = Vec2(0.0f);
      break;
    case ECharacterState::Passing: {
      _passAnimTimer = 0.0f;
      // The exact comparison works because CharacterReduce copies the same hook value into the
      // scale. A scale worked out differently could miss and play the full-size clip.
      const bool shrunk = this->transform()->localScale().x == PlayerHooks::Get().ReducerScale();
      if (eng::Animator* anim = _anim.Get()) anim->Play(shrunk ? "GamePassSmall_Char" : "GamePass_Char");
      this->Invoke("HitBoss", 0.4f);
      break;
    }
    case ECharacterState::Dead:
      if (body) {
        body->SetVelocity(Vec3(0.0f));
        body->SetConstraints(eng::RigidbodyConstraints::FreezeAll);
      }
      break;
  }
}

// The hook alone decides whether the knife is visible; the knife is reset in both cases.
template <typename Self>
void CharacterCore<Self>::KnifeRule() {
  if (MC_Knife* knife = _knife.Get()) {
    knife->gameObject()->SetActive(PlayerHooks::Get().SkinIsOwnedUnlock());
    knife->ResetKnife();
  }
}

// --- Frame -----------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::UpdateCenterOfMass() {
  eng::Rigidbody* body = _rigidbody.Get();
  eng::GameObject* marker = _centerOfMass.Get();
  if (body == nullptr || marker == nullptr) return;
  // The marker's offset shrinks with the figure: -0.5 at scale 0.4 gives -0.2. Playing repeats
  // this each frame, so a change of size is picked up.
  body->SetCenterOfMass(marker->transform()->localPosition() * this->transform()->localScale().y);
}

template <typename Self>
void CharacterCore<Self>::DoUpdate(float dt) {
  ++_updateCount;
  eng::Rigidbody* body = _rigidbody.Get();
  switch (_characterState) {
    case ECharacterState::Idle:
      if (body) body->SetVelocity(kPressDown);
      break;
    case ECharacterState::Playing:
      UpdateCenterOfMass();
      if (PlayerHooks::CurLevelType() == ELevelType::Space) {
        TiltSteer();
      } else {
        DragSteer();
      }
      // The state is not changed here, so the hook is called on each frame that the figure stays
      // this low in Playing.
      if (this->transform()->position().y <= kDeathHeight) {
        if (PlayerHooks::Get().characterDead) PlayerHooks::Get().characterDead();
      }
      if (MC_Knife* knife = _knife.Get(); knife && knife->gameObject()->activeSelf()) knife->DoUpdata();
      break;
    case ECharacterState::Passing:
      // Only the main figure runs the timer, so two figures do not both report the pass.
      if constexpr (kIsMain) UpdatePassing(dt);
      break;
    case ECharacterState::Dead:
      UpdateDead();
      break;
    default:
      break;
  }
}

// Works as a floating stick: the finger's offset from LastCenterPos gives direction and strength.
// The centre is towed behind a finger that goes too far, so turning back takes effect without
// first retracing the whole way.
template <typename Self>
void CharacterCore<Self>::DragSteer() {
  eng::Rigidbody* body = _rigidbody.Get();
  if (body == nullptr) return;
  const std::vector<Finger*>& fingers = GL_Import::GetFingers(true);
  if (fingers.empty()) {
    // Moves a fixed share towards kPressDown per call, so the figure slows over several frames
    // instead of stopping dead.
    body->SetVelocity(glm::mix(body->velocity(), kPressDown, kReleaseBlend));
    return;
  }
  const Finger& f = *fingers.front();
  // The first touch only places the centre; the velocity is left as it was for this frame.
  if (f.Down) {
    LastCenterPos = f.StartScreenPosition;
    return;
  }
  if (!f.Set) return;
  // Covers a finger that was already down when Playing began, whose Down frame was not seen here.
  if (LastCenterPos == Vec2(0.0f)) LastCenterPos = f.StartScreenPosition;
  if (glm::length(f.ScreenPosition - LastCenterPos) > kLeashPixels) {
    // Puts the centre exactly one leash length from the finger. With a leash of 100, a centre at
    // (0, 0) and a finger at (300, 0), it moves to (200, 0), so pull below does not exceed 1.
    LastCenterPos = f.ScreenPosition + kLeashPixels * Unit(LastCenterPos - f.ScreenPosition);
  }
  const Vec2 d = Unit(f.ScreenPosition - LastCenterPos);
  // Measured from screen up. A drag to the right gives -90, and turning about the down axis makes
  // that +90 about up.
  const float a = getAngleV2(d, Vec2(0.0f, 1.0f));
  const Vec3 dir = math::AngleAxis(a, math::kDown) * math::kForward;
  if constexpr (kIsMain) static_cast<GL_Character*>(this)->_spaceDir = dir;
  const float pull = glm::length(LastCenterPos - f.ScreenPosition) / kLeashPixels;
  Vec3 velocity = dir * kSpeedFactor * pull * _moveCoefficient + kPressDown;
  // Scales the finished sum, so the downward press grows along with the steering.
  velocity *= PlayerHooks::Get().SpeedUp();
  body->SetVelocity(velocity);
  // ShootRoutine turns the same model towards the guard, so steering must leave it alone during a
  // shot.
  if (!isShooting && f.ScreenPosition != LastCenterPos && body->velocity() != Vec3(0.0f)) TurnShow(dir);
}

// Steers by the lean of the rotate root: each tilt axis gives a vector down its slope, and their
// sum is the direction. Without a root both tilts are zero and only kPressDown remains.
template <typename Self>
void CharacterCore<Self>::TiltSteer() {
  eng::Rigidbody* body = _rigidbody.Get();
  eng::Transform* root = PlayerHooks::RotateRoot();
  if (body == nullptr) return;
  const Vec3 euler = root ? root->eulerAngles() : Vec3(0.0f);
  // Makes a lean reported as 350 count as -10, so that its size is 10 and not 350.
  const float ex = SignedDegrees(euler.x);
  const float ez = SignedDegrees(euler.z);
  Vec3 g = math::AngleAxis(ez, math::kForward) * math::kRight * (std::fabs(ez) / 20.0f);
  // Flipping a vector that points up makes it run downhill whatever the sign of the tilt. Its
  // length is the tilt over 20, so 10 degrees weigh half as much as 20 in the direction.
  if (g.y > 0.0f) g = -g;
  Vec3 h = math::AngleAxis(ex, math::kRight) * math::kForward * (std::fabs(ex) / 20.0f);
  if (h.y > 0.0f) h = -h;
  if constexpr (kIsMain) static_cast<GL_Character*>(this)->_spaceDir = g + h;
  const float m = std::max(std::fabs(ex), std::fabs(ez));
  // The larger tilt alone sets the speed: 18 degrees give 18 / 90 * 7 = 1.4 before the
  // coefficient.
  const Vec3 planned = Unit(g + h) * (m / 90.0f * 7.0f);
  body->SetVelocity(planned * _moveCoefficient + kPressDown);
  if (!isShooting && body->velocity() != Vec3(0.0f)) TurnShow(Unit(planned));
}

// Turns only the visible model, by a third of the angle still open, so it eases in: 90 degrees off
// turns 30, then 20.
template <typename Self>
void CharacterCore<Self>::TurnShow(const Vec3& dir) {
  eng::Transform* show = _show.Get();
  if (show == nullptr) return;
  const float s = GL_Tools::AngleSigned(show->forward(), dir, this->transform()->up());
  show->SetLocalEulerAngles(show->localEulerAngles() + Vec3(0.0f, s / 3.0f, 0.0f));
}

// In a Mirror level the timer stands still until the second figure is Passing too, and without a
// second figure the pass is not reported.
template <typename Self>
void CharacterCore<Self>::UpdatePassing(float dt) {
  if (PlayerHooks::CurLevelType() == ELevelType::Mirror) {
    GL_Character2* second = GL_Character2::Figure();
    if (second == nullptr || second->CharacterState() != ECharacterState::Passing) return;
  }
  const float limit = _passAnimDur + (PlayerHooks::IsCurChapLastestLevel() ? 1.0f : 0.0f);
  if (_passAnimTimer < limit) {
    _passAnimTimer += dt;
  } else if (PlayerHooks::Get().gamePass) {
    // Nothing marks the call as made, so it repeats each frame until the figure leaves Passing.
    // Entering Passing again restarts the timer.
    PlayerHooks::Get().gamePass();
  }
}

template <typename Self>
void CharacterCore<Self>::UpdateDead() {
  UpdateCenterOfMass();
  eng::Rigidbody* body = _rigidbody.Get();
  if (body == nullptr || glm::length(body->velocity()) <= 2.0f) return;
  eng::Transform* t = this->transform();
  const Quat from = t->rotation();
  // A quaternion and its negative are the same rotation; taking the sign nearer to the current one
  // makes the blend go the short way round.
  const Quat to = glm::dot(from, kIdentity) < 0.0f ? -kIdentity : kIdentity;
  // A weighted sum of two unit quaternions is shorter than one, hence the normalising.
  t->SetRotation(glm::normalize(from * 0.9f + to * 0.1f));
}

// Sets the world rotation outright, so the figure's own turning does not reach _rootWorld.
template <typename Self>
void CharacterCore<Self>::DoLateUpdate(float) {
  ++_lateUpdateCount;
  eng::Transform* root = PlayerHooks::RotateRoot();
  if (eng::Transform* world = _rootWorld.Get(); world && root) world->SetRotation(root->rotation());
}

// Angle in degrees, negative when b lies counter-clockwise from a: (1, 0) against (0, 1) gives
// -90. A vector of almost no length gives 0.
template <typename Self>
float CharacterCore<Self>::getAngleV2(Vec2 a, Vec2 b) {
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const float cosine = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * math::kRad2Deg;
  const float crossZ = a.x * b.y - a.y * b.x;
  return crossZ > 0.0f ? -angle : angle;
}

// --- Contacts --------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::OnTriggerEnter(eng::Collider& other) {
  if (PlayerHooks::Get().GameState() != EGameState::Playing) return;
  eng::GameObject* object = other.gameObject();
  if (object->layer() != eng::layers::EndGame) return;
  const std::string& name = object->name();
  // The trigger's name selects the route PassRoutine takes. Any other name keeps the direction set
  // before.
  if (name == "Forward") {
    _endGameDir = EendGameDir::forward;
  } else if (name == "Right") {
    _endGameDir = EendGameDir::right;
  } else if (name == "Left") {
    _endGameDir = EendGameDir::left;
  }
  bool otherPassing = true;
  if (PlayerHooks::CurLevelType() == ELevelType::Mirror) {
    if constexpr (kIsMain) {
      GL_Character2* second = GL_Character2::Figure();
      otherPassing = second && second->CharacterState() == ECharacterState::Passing;
    } else {
      GL_Character* first = GL_Character::Figure();
      otherPassing = first && first->CharacterState() == ECharacterState::Passing;
    }
  }
  // In a Mirror level the hook fires only if the other figure has already reached Passing; in
  // other levels it fires at once.
  if (otherPassing && PlayerHooks::Get().gamePassing) PlayerHooks::Get().gamePassing();
  // The trigger's parent supplies the exit's position and axes. Without one, PassRoutine uses the
  // figure's own position and the world axes.
  _traEndGame = object->transform()->parent();
  GamePass();
}

template <typename Self>
void CharacterCore<Self>::OnCollisionEnter(const eng::Collision& collision) {
  if (PlayerHooks::Get().GameState() != EGameState::Playing) return;
  if (collision.gameObject && collision.gameObject->name() == kGroundName) return;
  PlayerHooks::Get().Vibrate(50, 1);
}

// --- Exit walk -------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::GamePass() {
  HideTrail();
  // This also ends a running ShootRoutine, whose last steps would have cleared isShooting and put
  // the gun away, so both are done here. It has to come before the new routine starts, or it would
  // stop that one as well.
  this->StopAllRoutines();
  isShooting = false;
  SetActive(_gunObj, false);
  if (eng::Transform* show = _show.Get()) {
    if (GL_SceneManager* manager = GL_SceneManager::existing()) {
      if (GL_Effect* effect = Play(manager->_successEffect, show, show->position())) {
        effect->transform()->SetRotation(show->rotation());
      }
    }
  }
  this->StartRoutine(PassRoutine());
}

// Moves the figure to the exit in legs of kPassLegSeconds. Side exits first go to a point offset
// along the exit's right axis, then all go to the forward point, and a last leg only turns the
// model round.
template <typename Self>
eng::Routine CharacterCore<Self>::PassRoutine() {
  eng::Transform* self = this->transform();
  if (eng::Rigidbody* body = _rigidbody.Get()) {
    body->SetVelocity(Vec3(0.0f));
    // The legs below write the position directly, so the body is stopped and held to keep physics
    // from moving it as well.
    body->SetConstraints(eng::RigidbodyConstraints::FreezeAll);
  }
  if (eng::Transform* show = _show.Get()) show->SetLocalRotation(kIdentity);
  self->SetLocalRotation(kIdentity);
  eng::Transform* exit = _traEndGame.Get();
  const Vec3 exitPos = exit ? exit->position() : self->position();
  const Vec3 exitForward = exit ? exit->forward() : math::kForward;
  const Vec3 exitRight = exit ? exit->right() : math::kRight;
  // Keeps the figure's own local height above the exit point.
  const Vec3 u = self->up() * self->localPosition().y;
  const Vec3 forwardPos = exitPos + kExitForward * exitForward + u;
  const Vec3 rightPos = exitPos + kExitForward * exitForward + kExitSide * exitRight + u;
  const Vec3 leftPos = exitPos + kExitForward * exitForward - kExitSide * exitRight + u;
  float timer = 0.0f;
  Vec3 start = self->position();

  // Closes a share of the remaining angle per call: at 0.25, 80 degrees off turns 20, then 15.
  auto turnShowTowards = [this](const Vec3& direction, float share) {
    if (eng::Transform* show = _show.Get()) {
      const float s = GL_Tools::AngleSigned(show->forward(), direction, show->up());
      show->Rotate(math::kUp, s * share, eng::Space::Self);
    }
  };

  if (_endGameDir == EendGameDir::right || _endGameDir == EendGameDir::left) {
    const Vec3 target = _endGameDir == EendGameDir::right ? rightPos : leftPos;
    while (timer < kPassLegSeconds) {
      self->SetPosition(glm::mix(start, target, timer / kPassLegSeconds));
      timer += eng::Time::deltaTime();
      turnShowTowards(target - start, 0.25f);
      co_await eng::NextFrame{};
    }
    timer = 0.0f;
    // The share in the loop stays below 1, so the leg ends just short of its target and the next
    // one starts from the real position.
    start = self->position();
  }
  while (timer < kPassLegSeconds) {
    self->SetPosition(glm::mix(start, forwardPos, timer / kPassLegSeconds));
    timer += eng::Time::deltaTime();
    turnShowTowards(forwardPos - start, 0.25f);
    co_await eng::NextFrame{};
  }
  timer = 0.0f;
  const Vec3 back = -exitForward;
  while (timer < kPassLegSeconds) {
    turnShowTowards(back, 0.25f);
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  // Hands the turn over from the model to the figure itself. The model's local rotation is cleared
  // in the same frame, so the two turns do not add up.
  self->Rotate(math::kUp, GL_Tools::AngleSigned(self->forward(), back, self->up()), eng::Space::Self);
  if (eng::Transform* show = _show.Get()) show->SetLocalRotation(kIdentity);
  SetCharacterState(ECharacterState::Passing);
  co_await eng::NextFrame{};
}

// --- Gun -------------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::ShootGuard(GL_GuardBase* guard) {
  // The routine outlives this call and the guard may be gone before it ends, so it holds a
  // reference and asks for the guard anew at each use.
  if (guard == nullptr) return;
  this->StartRoutine(ShootRoutine(eng::Ref<GL_GuardBase>(guard)));
}

// Aims for 0.15 seconds, fires, holds the gun for about 0.7 and shrinks it over 0.3, a little over
// a second in all. isShooting keeps the steering from turning the model meanwhile.
template <typename Self>
eng::Routine CharacterCore<Self>::ShootRoutine(eng::Ref<GL_GuardBase> guard) {
  isShooting = true;
  float timer = 0.0f;
  eng::Transform* self = this->transform();
  do {
    GL_GuardBase* g = guard.Get();
    eng::Transform* show = _show.Get();
    if (g && g->Body() && show) {
      const Vec3 to = Unit(g->Body()->position() - show->position());
      const float s = GL_Tools::AngleSigned(show->forward(), to, self->up());
      // Half the open angle per frame: 40 degrees off turns 20, then 10.
      show->Rotate(self->up(), s * 0.5f, eng::Space::World);
    }
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  } while (timer < 0.15f);

  if (eng::GameObject* gun = _gunObj.Get()) {
    if (GL_Effect* muzzle = Play(_effectShoot, nullptr, gun->transform()->position())) {
      // The barrel lies along a different local axis on each figure's gun: forward on the main
      // one, minus right on the second.
      const Vec3 along = kIsMain ? gun->transform()->forward() : -gun->transform()->right();
      muzzle->transform()->SetForward(along);
    }
  }
  if (GL_GuardBase* g = guard.Get()) {
    if (eng::Transform* body = g->Body()) {
      // Two units from the guard towards the shooter and two along the guard's up axis.
      const Vec3 at = body->position() + 2.0f * Unit(self->position() - body->position()) + 2.0f * body->up();
      Play(_effectShoot2, nullptr, at);
    }
    g->ShootDead(self->position());
  }
  timer = 0.0f + eng::Time::deltaTime();
  co_await eng::NextFrame{};
  while (timer < 0.7f) {
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  timer = 0.0f;
  while (timer < 0.3f) {
    if (eng::GameObject* gun = _gunObj.Get()) gun->transform()->SetLocalScale(glm::mix(Vec3(1.0f), Vec3(0.0f), timer / 0.3f));
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  HideGun();
  isShooting = false;
  // Comes after the gun is hidden and isShooting is cleared, so the hook finds the shot finished.
  if (PlayerHooks::Get().IsPotioning() && PlayerHooks::Get().exitPotion) PlayerHooks::Get().exitPotion();
  co_await eng::NextFrame{};
}

template <typename Self>
void CharacterCore<Self>::ShowGun() {
  if (eng::GameObject* gun = _gunObj.Get()) {
    // ShootRoutine leaves the gun shrunk almost to nothing, so its size has to be restored before
    // it is shown.
    gun->transform()->SetLocalScale(Vec3(1.0f));
    gun->SetActive(true);
  }
  if constexpr (kIsMain) SetActiveOf(_knife, false);
}

template <typename Self>
void CharacterCore<Self>::HideGun() {
  SetActive(_gunObj, false);
  // Gives back the knife that ShowGun switched off, if the rule allows it.
  if constexpr (kIsMain) KnifeRule();
}

// --- Looks -----------------------------------------------------------------------------------

template <typename Self>
void CharacterCore<Self>::RefreshSkin(const SSkinInfo& skin) {
  const int32_t colour = PlayerHooks::Get().SkinColorIndex();
  std::shared_ptr<eng::Template> model;
  // An index outside the skin's list leaves the model empty. The early return then also skips the
  // second figure, so both keep their looks.
  if (colour >= 0 && static_cast<size_t>(colour) < skin._skinSite.size()) {
    model = eng::Resources::Load<eng::Template>(skin._skinSite[static_cast<size_t>(colour)]);
  }
  if (!model) return;  // the old model stays (the loader has reported the path)
  if (eng::MeshRenderer* old = _rendererShow.Get()) {
    // The model is the child of the show root that holds the renderer.
    eng::Transform* t = old->transform();
    while (t->parent() && t->parent() != _rootShow.Get()) t = t->parent();
    eng::Object::Destroy(t->gameObject());
  }
  eng::Transform* parent = _rootShow.Get() ? _rootShow.Get() : this->transform();
  if (eng::GameObject* copy = eng::Object::Instantiate(*model, parent)) {
    copy->transform()->SetLocalPositionAndRotation(Vec3(0.0f), kIdentity);
    _rendererShow = copy->GetComponentInChildren<eng::MeshRenderer>(true);
    // Kept so that CharacterInvisibleResume can restore it. The ghost is rebuilt too, because the
    // earlier one was made from the replaced model.
    _normalMaterial = _rendererShow ? _rendererShow->sharedMaterial() : nullptr;
    _ghostSkin.Build(copy->transform(), _rendererShow.Get(), _invisibleMaterial);
  }
  if constexpr (kIsMain) {
    KnifeRule();
    // Called directly and not through ForwardToSecond, so an inactive second figure gets the new
    // model as well.
    if (GL_Character2* second = GL_Character2::Figure()) second->RefreshSkin(skin);
  }
}

template <typename Self>
void CharacterCore<Self>::RefreshTrailing(const STrailingInfo& info) {
  auto trail = info._trailingSite.empty() ? nullptr : eng::Resources::Load<eng::Template>(info._trailingSite);
  if (!trail) return;  // the old trail stays
  if (MC_Trailing* old = _curTrailing.Get()) eng::Object::Destroy(old->gameObject());
  // Cleared at once, so a failed copy below does not leave the reference on the destroyed trail.
  _curTrailing = nullptr;
  eng::Transform* parent = _rootShow.Get() ? _rootShow.Get() : this->transform();
  if (eng::GameObject* copy = eng::Object::Instantiate(*trail, parent)) {
    copy->transform()->SetLocalPositionAndRotation(Vec3(0.0f), kIdentity);
    _curTrailing = copy->GetComponent<MC_Trailing>();
    if (MC_Trailing* t = _curTrailing.Get()) t->Init();
  }
  if constexpr (kIsMain) {
    if (GL_Character2* second = GL_Character2::Figure()) second->RefreshTrailing(info);
  }
}

template <typename Self>
void CharacterCore<Self>::PlayEffectAtSelf(const std::shared_ptr<eng::Template>& effect, bool scaled) {
  eng::Transform* self = this->transform();
  GL_Effect* e = Play(effect, self, self->position());
  if (e && scaled) e->transform()->SetLocalScale(self->localScale());
}

template <typename Self>
void CharacterCore<Self>::CharacterInvisible() {
  PlayEffectAtSelf(_effectCamouflage, false);
  if (eng::MeshRenderer* skin = _rendererShow.Get(); skin && _invisibleMaterial) {
    // Has to come before the texture and tint are set, since those go to whatever material the
    // renderer then holds.
    skin->SetSharedMaterial(_invisibleMaterial);
    if (_normalMaterial) {
      skin->material()->SetMainTexture(_normalMaterial->mainTexture());
      const eng::Color tint = _normalMaterial->color();
      // Takes the skin's colour but the invisible material's alpha: (1, 0.5, 0.5, 1) with alpha
      // 0.3 becomes (1, 0.5, 0.5, 0.3).
      skin->material()->SetColor(eng::Color(tint.r, tint.g, tint.b, _invisibleMaterial->color().a));
    }
  }
  _ghostSkin.Apply(true);
  SetMaterial(_rendererCamouflage, _invisibleCamouflageM);
  if constexpr (kIsMain) {
    auto* self = static_cast<GL_Character*>(this);
    SetMaterial(self->_RendererSpaceMan, self->_MatSpaceManCamouflage);
    self->_ghostSpaceMan.Apply(true);
  }
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::CharacterInvisible);
}

template <typename Self>
void CharacterCore<Self>::CharacterInvisibleResume() {
  // Replacing the whole material also drops the borrowed texture and tint, so they need no
  // undoing.
  SetMaterial(_rendererShow, _normalMaterial);
  _ghostSkin.Apply(false);
  SetMaterial(_rendererCamouflage, _camouflageM);
  if constexpr (kIsMain) {
    auto* self = static_cast<GL_Character*>(this);
    SetMaterial(self->_RendererSpaceMan, self->_MatSpaceManNormal);
    self->_ghostSpaceMan.Apply(false);
  }
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::CharacterInvisibleResume);
}

template <typename Self>
void CharacterCore<Self>::CharacterReduce() {
  PlayEffectAtSelf(_effectCamouflage, false);
  const float scale = PlayerHooks::Get().ReducerScale();
  this->transform()->SetLocalScale(Vec3(scale));
  // The inverse scale cancels the figure's: 0.5 on the figure meets 2 here. Zero has no inverse
  // and is left out.
  if (eng::Transform* world = _rootWorld.Get(); world && scale != 0.0f) world->SetLocalScale(Vec3(1.0f / scale));
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::CharacterReduce);
}

template <typename Self>
void CharacterCore<Self>::CharacterReduceResume() {
  this->transform()->SetLocalScale(Vec3(1.0f));
  if (eng::Transform* world = _rootWorld.Get()) world->SetLocalScale(Vec3(1.0f));
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::CharacterReduceResume);
}

template <typename Self>
void CharacterCore<Self>::StartCamouflage() {
  SetActiveOf(_rendererCamouflage, true);
  SetActiveOf(_rendererShow, false);
  // Tells the next Idle entry that the two renderers have to be swapped back.
  _isCamouflage = true;
  PlayEffectAtSelf(_effectCamouflage, true);
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::StartCamouflage);
}

template <typename Self>
void CharacterCore<Self>::StopCamouflage() {
  SetActiveOf(_rendererCamouflage, false);
  SetActiveOf(_rendererShow, true);
  _isCamouflage = false;
  if constexpr (kIsMain) ForwardToSecond(&CharacterCore<GL_Character2>::StopCamouflage);
}

// Swaps skin and suit as a pair and leaves _isCamouflage untouched.
void GL_Character::ShowSpaceMan(bool isShow) {
  SetActiveOf(_rendererShow, !isShow);
  SetActiveOf(_RendererSpaceMan, isShow);
}

template <typename Self>
void CharacterCore<Self>::PlayAnimGetKey() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("GetKey_Char");
}

template <typename Self>
void CharacterCore<Self>::PlayAnimUseKey() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("UseKey_Char");
}

template <typename Self>
void CharacterCore<Self>::PlayAnimGetCoin() {
  eng::Animator* anim = _anim.Get();
  // Does not restart a clip that is still running, so coins picked up in quick succession do not
  // hold it at its first frame.
  if (anim && !anim->IsName("Base Layer.GetCoin_Char")) anim->Play("GetCoin_Char");
}

template <typename Self>
void CharacterCore<Self>::PlayAnimGetCard() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("GetCard_Char");
}

template <typename Self>
void CharacterCore<Self>::ElectricShock() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("ElectricShock");
  if (GL_SceneManager* manager = GL_SceneManager::existing()) {
    eng::Transform* self = this->transform();
    Play(manager->_electricShockEffect, self, self->position());
  }
}

template <typename Self>
void CharacterCore<Self>::ResetVelocity() {
  if (eng::Rigidbody* body = _rigidbody.Get()) body->SetVelocity(Vec3(0.0f));
}

template <typename Self>
void CharacterCore<Self>::ShowTrail() {
  if (MC_Trailing* trail = _curTrailing.Get()) {
    trail->gameObject()->SetActive(true);
    // Cleared after switching on, so no streak is drawn from the place where the trail was hidden.
    trail->ClearTrail();
  }
}

template <typename Self>
void CharacterCore<Self>::HideTrail() {
  if (MC_Trailing* trail = _curTrailing.Get()) {
    trail->ClearTrail();
    trail->gameObject()->SetActive(false);
  }
}

template <typename Self>
void CharacterCore<Self>::HitBoss() {
  // Runs some time after Passing began, so the manager and its floor are looked up now and may
  // both be missing.
  GL_SceneManager* manager = GL_SceneManager::existing();
  if (GL_FloorData* floor = manager ? manager->CurLevelData() : nullptr) floor->HitBoss();
}

// The template bodies live in this source file, so other files can link only to the figures
// instantiated here; a further figure type needs its own line.
template class CharacterCore<GL_Character>;
template class CharacterCore<GL_Character2>;

}  // namespace velmora
