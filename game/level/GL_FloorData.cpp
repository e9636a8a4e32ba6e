/*
 * Prepares a level floor and then runs it frame by frame. Init shows or hides the optional
 * pickups, puts the characters on their spawn points, starts the prop and guard managers and last
 * builds the boss figure on the exit. DoUpdate passes time to the two managers, while Update
 * separately pushes the boss down along the floor. HitBoss later frees that same figure and knocks
 * it over.
 */
#include "game/level/GL_FloorData.h"

#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

void GL_FloorData::Reflect(eng::Reflector& r) {
  r.field("SpwanPos", &GL_FloorData::SpwanPos)
      .field("SpwanPos2", &GL_FloorData::SpwanPos2)
      .field("_groundMeshRendererList", &GL_FloorData::_groundMeshRendererList)
      .field("curGroundIndex", &GL_FloorData::curGroundIndex)
      .field("_levelType", &GL_FloorData::_levelType)
      .method("HitBoss", &GL_FloorData::HitBoss);
}

std::vector<eng::Component*> GL_FloorData::FindParts(std::string_view typeName) const {
  std::vector<eng::Component*> found;
  // Parts are matched by registered name, so the floor needs no header of the prop or guard
  // classes.
  for (eng::Component* c : GetComponentsInChildren<eng::Component>(false))
    if (c->type().name() == typeName) found.push_back(c);
  return found;
}

void GL_FloorData::Init(const SLevelInfo& levelInfo) {
  GL_SceneManager* manager = GL_SceneManager::existing();
  // Without a scene manager the empty context places no character and creates no boss, and the
  // try-out pickups stay shown.
  Init(levelInfo, manager ? manager->MakeFloorContext() : FloorContext{});
}

void GL_FloorData::Init(const SLevelInfo& levelInfo, const FloorContext& context) {
  // FindParts returns active objects only, so a part that is already inactive is not switched on
  // here, whatever the level info says.
  for (eng::Component* key : FindParts(kRewardKey)) key->gameObject()->SetActive(levelInfo._isShowCard);
  for (eng::Component* box : FindParts(kMoneyBox)) box->gameObject()->SetActive(levelInfo._isShowMoneyBox);
  for (eng::Component* trial : FindParts(kTryTrailing)) trial->gameObject()->SetActive(!context.tryTrailingAllUnlocked);

  PlaceCharacters(context);

  // The exit must be found before CreateBoss, which hangs the figure on it and gives up without
  // one.
  _endGame = GetComponentInChildren<GL_EndGame>();
  std::vector<eng::Component*> props = FindParts(kPropManager);
  std::vector<eng::Component*> guards = FindParts(kGuardManager);
  _propManager = props.empty() ? nullptr : props.front();
  _guardManager = guards.empty() ? nullptr : guards.front();
  // The cast skips both a missing manager and a component that does not implement ILevelManager.
  // If a floor holds several, only the first is used.
  if (auto* m = dynamic_cast<ILevelManager*>(_propManager.Get())) m->Init();
  if (auto* m = dynamic_cast<ILevelManager*>(_guardManager.Get())) m->Init();

  CreateBoss(context);
}

void GL_FloorData::PlaceCharacters(const FloorContext& context) {
  if (eng::Transform* character = context.character) {
    character->SetParent(transform(), true);
    if (eng::Transform* spawn = SpwanPos.Get()) {
      // The spawn point marks the ground, so the character is raised by its own height scale along
      // world up: a spawn at y 0.5 with scale 1 gives y 1.5.
      character->SetPositionAndRotation(spawn->position() + eng::math::kUp * character->localScale().y,
                                        spawn->rotation());
    }
  }
  eng::Transform* second = context.character2;
  if (second != nullptr && second->gameObject()->activeSelf()) {
    if (eng::Transform* spawn = SpwanPos2.Get()) {
      second->SetPositionAndRotation(spawn->position() + eng::math::kUp * second->localScale().y, spawn->rotation());
    } else {
      second->SetPosition(eng::Vec3(0.0f, 1.0f, 0.0f));
    }
  }
}

void GL_FloorData::CreateBoss(const FloorContext& context) {
  // Cleared first, so that an early return below leaves no reference to a previous boss for Update
  // or HitBoss.
  _guideBoss = nullptr;
  _guideBossAnim = nullptr;
  if (context.bossPrefab.empty() || !_endGame) return;
  auto figure = eng::Resources::Load<eng::Template>(context.bossPrefab);
  if (!figure) return;  // reported by the loader
  eng::GameObject* boss = eng::Object::Instantiate(*figure, _endGame->transform());
  if (boss == nullptr) return;
  boss->transform()->SetLocalPositionAndRotation(kBossLocalPosition, eng::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  boss->SetLayer(eng::layers::Boss);

  auto* animator = boss->GetComponent<eng::Animator>();
  if (animator == nullptr) animator = boss->AddComponent<eng::Animator>();
  if (context.bossAnimator) animator->SetController(context.bossAnimator);
  _guideBossAnim = animator;

  auto* capsule = boss->AddComponent<eng::CapsuleCollider>();
  capsule->SetMaterial(context.bossMaterial);

  auto* body = boss->GetComponent<eng::Rigidbody>();
  if (body == nullptr) body = boss->AddComponent<eng::Rigidbody>();
  // The figure stays frozen until HitBoss lifts the constraints, so the steady push in Update
  // cannot move it before then.
  body->SetConstraints(eng::RigidbodyConstraints::FreezeAll);
  // World gravity is off because Update pushes along the floor's own down direction, which follows
  // its tilt.
  body->SetUseGravity(false);
  _guideBoss = body;
}

void GL_FloorData::Update() {
  if (eng::Rigidbody* boss = _guideBoss.Get()) boss->AddForce(-transform()->up() * kBossPush, eng::ForceMode::Force);
}

void GL_FloorData::DoUpdate(float dt) {
  if (auto* m = dynamic_cast<ILevelManager*>(_propManager.Get())) m->DoUpdate(dt);
  if (auto* m = dynamic_cast<ILevelManager*>(_guardManager.Get())) m->DoUpdate(dt);
}

void GL_FloorData::HitBoss() {
  eng::Rigidbody* boss = _guideBoss.Get();
  if (boss == nullptr) return;
  // The animator is stopped first so that it no longer drives the pose while physics throws the
  // figure.
  if (eng::Animator* animator = _guideBossAnim.Get()) animator->SetEnabled(false);
  // The axes must be free before the impulses, or these would have no effect. The push below comes
  // to 8 backwards and 16 upwards.
  boss->SetConstraints(0);
  eng::Transform* figure = boss->transform();
  boss->AddForce((-figure->forward() + 2.0f * figure->up()) * kBossHitImpulse, eng::ForceMode::Impulse);
  boss->AddTorque(-figure->right() * kBossHitTorque, eng::ForceMode::Impulse);
}

}  // namespace velmora
