/*
 * Runs the gun, shrink and potion effects as entries of one list. StartEffect calls an effect's
 * enter action and appends it; DoUpdate polls the list each frame, then exits and removes an
 * effect that answers false. The gun ends itself that way after a shot, while the shrink and the
 * potion run until something clears them. The list holds plain pointers to effects owned by the
 * unique_ptr members, so it has to be emptied before those are replaced.
 */
#include "game/skills/GL_ItemSystem.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/data/save/GL_CoreData.h"
#include "game/core/HookCheck.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"

namespace velmora {

namespace {

// Null when the hook is unset or itself answers null, so callers must check the result.
eng::Transform* CharacterTransform() {
  const SkillHooks& links = SkillHooks::Get();
  if (links.character) return links.character();
  ReportUnsetHook("SkillHooks.character");
  return nullptr;
}

}  // namespace

// --- Effects -----------------------------------------------------------------------------------

void GL_Item_Gun::DoEnter() { SkillHooks::Call(SkillHooks::Get().showGun); }

// Filters the guards by life, distance and line of sight, and keeps the nearest one left. Guards
// at 5, 3 and 3 units give the first of the two at 3, because a later one must be strictly nearer.
GL_GuardBase* GL_Item_Gun::FindTarget() const {
  const SkillHooks& links = SkillHooks::Get();
  eng::Transform* character = CharacterTransform();
  if (!character || !links.guardList) return nullptr;
  std::vector<GunTarget> guards;
  links.guardList(guards);

  const eng::Vec3 position = character->position();
  const eng::Vec3 eye = position + character->up();
  const GunTarget* candidate = nullptr;
  float candidateDistance = 0.0f;
  for (const GunTarget& guard : guards) {
    if (guard.dead) continue;
    const eng::Vec3 offset = guard.bodyPosition - position;
    const float d = glm::length(offset);
    if (d > _range) continue;
    // Also keeps the division by d below from dividing by zero.
    if (d <= 0.0f) continue;  // no direction to aim at
    eng::RaycastHit hit;
    // The ray tests all layers so that a wall in front of the guard is hit first and rules it out.
    if (!eng::Physics::Raycast(eye, offset / d, hit, _range, eng::Physics::kAllLayers)) continue;
    if (!hit.gameObject() || hit.gameObject()->layer() != eng::layers::Guard) continue;
    if (!candidate || d < candidateDistance) {
      // Points into the local list, which stays unchanged during the loop; the guard pointer is
      // copied out on return.
      candidate = &guard;
      candidateDistance = d;
    }
  }
  return candidate ? candidate->guard : nullptr;
}

// Answering true keeps the gun in the effect list; false makes the system exit and remove it.
bool GL_Item_Gun::DoUpdate(float) {
  const SkillHooks& links = SkillHooks::Get();
  if (links.GameState() != EGameState::Playing) return true;
  GL_GuardBase* target = FindTarget();
  if (!target) return true;  // stays drawn; looks again next frame
  if (links.shootGuard) links.shootGuard(target);
  SkillHooks::Call(links.refreshItemNumberText);
  // Starts the gun's cool-down. It happens here and not on drawing, so a gun put away without a
  // shot costs none.
  GL_SkillSystem::instance().UseSkillGunSuccessed();
  return false;
}

void GL_Item_Reducer::DoEnter() {
  SkillHooks::Call(SkillHooks::Get().characterReduce);
  _timer = 0.0f;
}

// Reached from ClearEffect, as the shrink's own DoUpdate does not end it.
void GL_Item_Reducer::DoExit() { SkillHooks::Call(SkillHooks::Get().characterReduceResume); }

void GL_Item_Potion::DoEnter() {
  SkillHooks::Call(SkillHooks::Get().characterInvisible);
  _timer = 0.0f;
}

// May run with no potion active, through ExitPotion, so the hook has to cope with a character that
// is already visible.
void GL_Item_Potion::DoExit() { SkillHooks::Call(SkillHooks::Get().characterInvisibleResume); }

// --- System ------------------------------------------------------------------------------------

void GL_ItemSystem::Reflect(eng::Reflector& r) {
  // Init copies these values into the effects; a later change takes effect with the next Init.
  r.field("_gunRange", &GL_ItemSystem::_gunRange)
      .field("_reducerTime", &GL_ItemSystem::_reducerTime)
      .field("_reducerScale", &GL_ItemSystem::_reducerScale)
      .field("_potionTime", &GL_ItemSystem::_potionTime);
}

void GL_ItemSystem::Init() { Init(GL_CoreData::instance()); }

void GL_ItemSystem::Init(GL_CoreData& coreData) {
  ++_initCount;
  _coreData = &coreData;
  const auto& saved = coreData.ArchivedData()._itemData;
  // A fresh record is not attached to the save here; RefreshItemData hands it to the save owner.
  _archiveInfo = saved ? saved : std::make_shared<SItemData>();
  // Effects that still run from an earlier Init are ended first, so none is left half-applied.
  ClearEffect();
  // Destroys the previous effect, which is valid only because ClearEffect has just emptied the
  // list of pointers to it.
  _itemGun = std::make_unique<GL_Item_Gun>();
  _itemGun->_range = _gunRange;
  _itemReducer = std::make_unique<GL_Item_Reducer>();
  _itemReducer->_effectTime = _reducerTime;
  _itemReducer->_targetScale = _reducerScale;
  _itemPotion = std::make_unique<GL_Item_Potion>();
  _itemPotion->_effectTime = _potionTime;
}

void GL_ItemSystem::DoUpdate(float dt) {
  ++_updateCount;
  // Backwards, so removing the current entry is safe.
  for (size_t i = _effectList.size(); i-- > 0;) {
    // With three effects, if the one at index 2 empties the list, indexes 1 and 0 are both
    // skipped.
    if (i >= _effectList.size()) continue;  // an exit action ended other effects
    GL_ItemBase* effect = _effectList[i];
    if (!effect->DoUpdate(dt)) {
      // The exit runs before the removal, so IsRunning still answers true for this effect
      // meanwhile.
      effect->DoExit();
      Remove(effect);
    }
  }
}

void GL_ItemSystem::ClearEffect() {
  ++_clearCount;
  std::vector<GL_ItemBase*> running;
  // The list is already empty while the exits run, so a nested ClearEffect finds nothing and no
  // effect exits twice.
  running.swap(_effectList);
  for (size_t i = running.size(); i-- > 0;) running[i]->DoExit();
}

// Before Init the effect is null and the call does nothing; a running effect is not entered a
// second time.
void GL_ItemSystem::StartEffect(GL_ItemBase* effect) {
  if (!effect || IsRunning(effect)) return;
  SkillHooks::Call(SkillHooks::Get().switchItemList);
  effect->DoEnter();
  _effectList.push_back(effect);
}

// Puts the gun away without a shot, leaving its skill Usable.
void GL_ItemSystem::ExitGun() {
  if (!IsRunning(_itemGun.get())) return;
  _itemGun->DoExit();
  Remove(_itemGun.get());
}

void GL_ItemSystem::ExitPotion() {
  if (!_itemPotion) return;
  _itemPotion->DoExit();
  Remove(_itemPotion.get());
}

void GL_ItemSystem::RefreshItemData() {
  (_coreData ? *_coreData : GL_CoreData::instance()).RefreshItemData(_archiveInfo);
}

bool GL_ItemSystem::IsRunning(const GL_ItemBase* effect) const {
  return effect && std::find(_effectList.begin(), _effectList.end(), effect) != _effectList.end();
}

// A pointer that is not in the list leaves it unchanged, which ExitPotion relies on.
void GL_ItemSystem::Remove(GL_ItemBase* effect) {
  _effectList.erase(std::remove(_effectList.begin(), _effectList.end(), effect), _effectList.end());
}

// --- Guide -------------------------------------------------------------------------------------

void GL_NewbieGuide::Reflect(eng::Reflector& r) { r.field("_guideItemStartPos", &GL_NewbieGuide::_guideItemStartPos); }

void RegisterSkillComponents() {
  eng::RegisterComponent<GL_ItemSystem>(GL_ItemSystem::kTypeName);
  eng::RegisterComponent<GL_NewbieGuide>(GL_NewbieGuide::kTypeName);
}

SkillHooks& SkillHooks::Get() {
  static SkillHooks links;
  return links;
}

}  // namespace velmora
