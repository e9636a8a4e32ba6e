#pragma once
// The root component of every level template (a "floor"): spawn points, the exit, the prop and
// guard managers, and on a chapter's boss level the boss figure standing on the exit.
// GL_SceneManager instantiates the template under its rotatable root and calls Init; the
// floor's DoUpdate drives props then guards every Playing frame.
//
// What a template must hold is documented in docs/levels.md ("The level template contract").

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Components.h"
#include "game/level/ILevelManager.h"
#include "game/level/LevelRecords.h"

namespace velmora {

// Marker on a level's exit object; the exit triggers are its children.
class GL_EndGame : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_EndGame";
  static void Reflect(eng::Reflector&) {}
};

// What the floor needs from the scene when it is initialised.
struct FloorContext {
  eng::Transform* character = nullptr;   // GL_Character's object; may be null
  eng::Transform* character2 = nullptr;  // GL_Character2's object; may be null
  // Every try-out trail is unlocked (the try-out pickups are then hidden).
  bool tryTrailingAllUnlocked = false;
  // The boss figure's template ("Prefab/Character/" + the boss skin's first prefab), or empty
  // when the level has no boss figure.
  std::string bossPrefab;
  std::shared_ptr<eng::AnimatorController> bossAnimator;
  std::shared_ptr<eng::PhysicMaterial> bossMaterial;
};

class GL_FloorData : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_FloorData";
  // Registered names of the parts the floor looks up below itself.
  static constexpr const char* kPropManager = "GL_PropManager";
  static constexpr const char* kGuardManager = "GL_GuardManager";
  static constexpr const char* kRewardKey = "GL_Prop_RewardKey";
  static constexpr const char* kMoneyBox = "MC_Prop_MoneyBox";
  static constexpr const char* kTryTrailing = "GL_Prop_TryTrailing";
  // The boss figure: 4.5 above and 1.5 behind the exit; pushed down along the floor with 20;
  // knocked over with an impulse of (back + 2 up) x 8 and a turn of 2 about its left axis.
  static constexpr eng::Vec3 kBossLocalPosition{0.0f, 4.5f, -1.5f};
  static constexpr float kBossPush = 20.0f;
  static constexpr float kBossHitImpulse = 8.0f;
  static constexpr float kBossHitTorque = 2.0f;

  static void Reflect(eng::Reflector& r);

  // Builds the floor for a level with what the scene manager knows.
  void Init(const SLevelInfo& levelInfo);
  void Init(const SLevelInfo& levelInfo, const FloorContext& context);
  // Props, then guards.
  void DoUpdate(float dt);
  // Knocks the boss figure over (0.4 s into a character's pass animation).
  void HitBoss();

  GL_EndGame* EndGame() const { return _endGame.Get(); }
  eng::Component* PropManager() const { return _propManager.Get(); }
  eng::Component* GuardManager() const { return _guardManager.Get(); }
  eng::Rigidbody* GuideBoss() const { return _guideBoss.Get(); }
  eng::Animator* GuideBossAnim() const { return _guideBossAnim.Get(); }

  // Components below this floor (active objects only) whose registered type name is `typeName`.
  std::vector<eng::Component*> FindParts(std::string_view typeName) const;

  eng::Ref<eng::Transform> SpwanPos;
  eng::Ref<eng::Transform> SpwanPos2;
  std::vector<eng::Ref<eng::MeshRenderer>> _groundMeshRendererList;  // read by a HUD debug tool
  int32_t curGroundIndex = 0;
  // The pack type the level is made for ("Mirror"), for tools that play or check a template
  // outside the level tables; the game plays a level as the tables say and ignores it.
  ELevelType _levelType = ELevelType::Normal;

 protected:
  // The boss push.
  void Update() override;

 private:
  void PlaceCharacters(const FloorContext& context);
  void CreateBoss(const FloorContext& context);

  eng::Ref<GL_EndGame> _endGame;
  eng::Ref<eng::Component> _propManager;
  eng::Ref<eng::Component> _guardManager;
  eng::Ref<eng::Rigidbody> _guideBoss;
  eng::Ref<eng::Animator> _guideBossAnim;
};

}  // namespace velmora
