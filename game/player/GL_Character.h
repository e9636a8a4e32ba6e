#pragma once
// The player's figures. GL_Character is the main figure: a physics body steered by dragging a
// finger (or, in Space levels, by the level's tilt), with an animated visual "Agent/Show" that
// turns towards the move direction. It owns the character state machine, walks into the exit
// when it touches an exit trigger, plays the gun shot and switches its look (skin, trail,
// invisibility, shrinking, disguise, space suit). GL_Character2 is the mirrored second figure of
// Mirror levels: the same figure steered by the same finger, with its own anchor.
//
// Both share CharacterCore; `kIsMain` picks the main figure's extra duties: the speed scale set
// on Spawn (the second figure sets it once in Init), the pass timer for both figures, the move
// direction `_spaceDir`, the knife rule on skins and guns, forwarding looks to the second figure,
// the space suit. The second figure's muzzle flash points along the gun's -right axis.
//
// Winning and dying are the controller's: the exit reports GamePassing and, after the walk and
// the pass timer, GamePass; a fall below -10 reports CharacterDead (PlayerHooks).

#include <memory>
#include <type_traits>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "game/figures/FigureGhost.h"
#include "game/core/PersistentSingleton.h"
#include "game/core/ECharacterState.h"
#include "game/meta/SSkinInfo.h"
#include "game/meta/STrailingInfo.h"

namespace velmora {

class GL_Character;
class GL_Character2;
class GL_GuardBase;
class MC_Knife;
class MC_Trailing;

template <typename Self>
class CharacterCore : public PersistentSingleton<Self> {
 public:
  static constexpr bool kIsMain = std::is_same_v<Self, GL_Character>;
  static constexpr float kMoveCoefficientSpace = 13.0f;
  static constexpr float kMoveCoefficientNormal = 17.0f;
  static constexpr float kLeashPixels = 50.0f;
  static constexpr float kSpeedFactor = 0.77f;
  static constexpr float kReleaseBlend = 0.2f;
  static constexpr float kDeathHeight = -10.0f;
  static constexpr float kPassAnimDur = 2.6f;
  static constexpr float kPassLegSeconds = 0.2f;
  static constexpr float kExitForward = 3.0f;
  static constexpr float kExitSide = 3.5f;
  static constexpr const char* kGroundName = "M_SA_ground_01";
  static constexpr eng::Vec3 kPressDown{0.0f, -10.0f, 0.0f};

  // The figure that ran Init last, even while its object is inactive (the second figure sits
  // inactive outside Mirror levels and still takes skins and trails); else the current instance.
  static Self* Figure() {
    if (Self* s = _figure.Get()) return s;
    return PersistentSingleton<Self>::existing();
  }

  void Init();
  void DoUpdate(float dt);
  void DoLateUpdate(float dt);

  ECharacterState CharacterState() const { return _characterState; }
  // Runs the new state's entry actions; the same state again does nothing.
  void SetCharacterState(ECharacterState value);
  void CharacterState(ECharacterState value) { SetCharacterState(value); }
  bool IsCamouflage() const { return _isCamouflage; }

  void RefreshSkin(const SSkinInfo& skin);
  void RefreshTrailing(const STrailingInfo& info);
  void CharacterInvisible();
  void CharacterInvisibleResume();
  void CharacterReduce();
  void CharacterReduceResume();
  void StartCamouflage();
  void StopCamouflage();
  void ShowGun();
  void HideGun();
  void ShootGuard(GL_GuardBase* guard);
  void PlayAnimGetKey();
  void PlayAnimUseKey();
  void PlayAnimGetCoin();
  void PlayAnimGetCard();
  void ElectricShock();
  void ResetVelocity();
  void ShowTrail();
  void HideTrail();
  void HitBoss();
  bool TriggerHurt() { return false; }
  // The exit walk (stops every routine first).
  void GamePass();
  // Unsigned angle between a and b in degrees, negated when cross(a, b).z > 0.
  static float getAngleV2(eng::Vec2 a, eng::Vec2 b);

  eng::Rigidbody* Body() const { return _rigidbody.Get(); }
  eng::Transform* Show() const { return _show.Get(); }
  eng::Animator* Anim() const { return _anim.Get(); }
  EendGameDir EndGameDir() const { return _endGameDir; }
  MC_Trailing* CurTrailing() const { return _curTrailing.Get(); }
  eng::MeshRenderer* RendererShow() const { return _rendererShow.Get(); }
  float PassAnimTimer() const { return _passAnimTimer; }

  // Scene fields.
  std::shared_ptr<eng::Material> _invisibleMaterial;
  float _moveCoefficient = 3.0f;
  float _coinRange = 5.0f;
  eng::Ref<eng::GameObject> _centerOfMass;
  eng::Ref<eng::Transform> _rootShow;
  eng::Ref<eng::Transform> _rootWorld;
  eng::Ref<eng::GameObject> _gunObj;
  eng::Ref<MC_Knife> _knife;
  eng::Ref<eng::MeshRenderer> _rendererCamouflage;
  std::shared_ptr<eng::Material> _camouflageM, _invisibleCamouflageM;
  std::shared_ptr<eng::Template> _effectCamouflage;
  std::shared_ptr<eng::Template> _effectShoot, _effectShoot2;

  // Run-time fields.
  float _passAnimDur = kPassAnimDur;
  bool isShooting = false;
  eng::Vec2 LastCenterPos{0.0f};

 protected:
  static void ReflectCore(eng::Reflector& r);
  void OnTriggerEnter(eng::Collider& other) override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  void UpdateCenterOfMass();
  void DragSteer();
  void TiltSteer();
  void TurnShow(const eng::Vec3& dir);
  void UpdatePassing(float dt);
  void UpdateDead();
  void EnterState(ECharacterState state);
  void KnifeRule();
  void PlayEffectAtSelf(const std::shared_ptr<eng::Template>& effect, bool scaled);
  eng::Routine PassRoutine();
  eng::Routine ShootRoutine(eng::Ref<GL_GuardBase> guard);

  ECharacterState _characterState = ECharacterState::None;
  eng::Ref<eng::Rigidbody> _rigidbody;
  eng::Ref<eng::Transform> _show;
  eng::Ref<eng::Animator> _anim;
  float _passAnimTimer = 0.0f;
  eng::Ref<eng::MeshRenderer> _rendererShow;
  std::shared_ptr<eng::Material> _normalMaterial;
  FigureGhost _ghostSkin;  // the skin model's other parts while invisible
  eng::Ref<MC_Trailing> _curTrailing;
  bool _isCamouflage = false;
  EendGameDir _endGameDir = EendGameDir::forward;
  eng::Ref<eng::Transform> _traEndGame;
  uint32_t _defaultConstraints = 0;
  static inline eng::Ref<Self> _figure;

 public:
  // How often the controller drove this figure (Init, Spawn, the frame calls), for the flow checks.
  int _initCount = 0, _spawnCount = 0, _updateCount = 0, _lateUpdateCount = 0;
};

class GL_Character : public CharacterCore<GL_Character> {
 public:
  static constexpr const char* kTypeName = "GL_Character";
  static void Reflect(eng::Reflector& r);

  // Skin model shown unless isShow; the space suit shown when isShow.
  void ShowSpaceMan(bool isShow);

  std::shared_ptr<eng::Material> _MatSpaceManNormal, _MatSpaceManCamouflage;
  eng::Ref<eng::MeshRenderer> _RendererSpaceMan;
  FigureGhost _ghostSpaceMan;  // the suit's other parts while invisible
  // The current move direction (unit when steered by drag; the raw tilt vector in Space).
  eng::Vec3 _spaceDir{0.0f, 0.0f, 1.0f};
};

class GL_Character2 : public CharacterCore<GL_Character2> {
 public:
  static constexpr const char* kTypeName = "GL_Character2";
  static void Reflect(eng::Reflector& r);
};

}  // namespace velmora
