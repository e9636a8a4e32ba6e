/*
 * Fills the hooks through which the ad rules, the ad buttons, the meta systems, the skills and the
 * level progression call one another and the analytics. Ad rewards run from the ad rules into
 * skins, packs, trails and the UI coordinator; queries about the current level run the other way,
 * from the ad rules into the level manager. Gains, spends, tasks and unlocks end in the analytics
 * interface. The level manager is looked up on each call, because it may not be ready when the
 * hooks are set or when they fire.
 */
#include "game/flow/ServicesWiring.h"

#include "game/core/ToolsHooks.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "game/skills/SkillHooks.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

void WireAdButtons() {
  AdButtonHooks& ads = ToolsHooks::Get().ads;
  if (!ads.isAvailable) {
    // The hook passes a view but the ad rules are given a string, so the site name is copied on
    // each call.
    ads.isAvailable = [](std::string_view site) { return GL_AD_Logic::instance().IsAvailableAD(std::string(site)); };
  }
  if (!ads.sdkEvent) {
    ads.sdkEvent = [](std::string_view site, std::string_view event) {
      GL_SDK::instance().StrimoEventAD(std::string(site), std::string(event));
    };
  }
  if (!ads.analyticsButtonShow) {
    ads.analyticsButtonShow = [](std::string_view site) { MC_FirebaseEventInterface::instance().ADButtonShow(site); };
  }
}

void WireAdRules() {
  WireAdButtons();
  AdHooks& h = GL_AD_Logic::instance().Hooks();
  if (!h.unlockBossSkin) h.unlockBossSkin = [](int32_t uid) { GL_SkinSystem::instance().CB_AD_UnlockBossSkin(uid); };
  // While the level manager is not ready, ReadyLevels gives null and the call unlocks nothing.
  if (!h.unlockPlotLevel) {
    h.unlockPlotLevel = [](ELevelType type) {
      if (GL_SceneManager* levels = GL_Game::ReadyLevels()) levels->UnlockPlotLevel(type);
    };
  }
  if (!h.unlockTrailing) h.unlockTrailing = [](int32_t id) { GL_TrailingSystem::instance().UnlockTrailing(id); };
  // Capturing this reference by reference binds the lambdas to the coordinator itself, not to the
  // local name, so they stay valid after this function returns. The coordinator has to outlive the
  // hooks.
  UI_Diplomats& ui = UI_Diplomats::instance();
  if (!h.cbAddCoin) h.cbAddCoin = [&ui] { ui.CB_AddCoin(); };
  if (!h.cbCloseSettlementSucceed) h.cbCloseSettlementSucceed = [&ui] { ui.CB_CloseSettlementSucceed(); };
  if (!h.cbKeyNumberChanged) h.cbKeyNumberChanged = [&ui] { ui.CB_KeyNumberChanged(); };
  if (!h.cbUnlockBossSkin) h.cbUnlockBossSkin = [&ui](int32_t uid) { ui.CB_UnlockBossSkin(uid); };
  if (!h.cbUnlockTheme) h.cbUnlockTheme = [&ui](ELevelType type) { ui.CB_UnlockTheme(type); };
  if (!h.cbUnlockTrailing) h.cbUnlockTrailing = [&ui](int32_t id) { ui.CB_UnlockTrailing(id); };
  if (!h.showUI) h.showUI = [&ui](const std::string& form) { ui.ShowUI(form); };
  if (!h.curLevelType) h.curLevelType = &GL_Game::CurrentLevelType;
  // Asks the running progression first, then the saved record, and gives 0 when the record holds
  // no level info. The number is therefore available before the level manager is ready.
  if (!h.normalLevelIndex) {
    h.normalLevelIndex = []() -> int32_t {
      if (GL_SceneManager* levels = GL_Game::ReadyLevels()) return levels->Progression().ArchiveInfo()._curLevelIndex;
      const ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
      return record._levelUnlockInfo ? record._levelUnlockInfo->_curLevelIndex : 0;
    };
  }
  // Gives a borrowed pointer to the record the pack owns, so callers must not delete it. Null
  // means that the levels are not ready, the type has no pack, or the pack's entry or record is
  // empty.
  if (!h.plotArchive) {
    h.plotArchive = [](ELevelType type) -> SPlotPackageArchiveInfo* {
      GL_SceneManager* levels = GL_Game::ReadyLevels();
      if (levels == nullptr) return nullptr;
      const auto& packs = levels->Progression().PlotPackageDic();
      auto it = packs.find(type);
      return it != packs.end() && it->second ? it->second->_archiveInfo.get() : nullptr;
    };
  }
}

void WireAnalytics() {
  // One capture-free lambda serves both the meta and the skill hook; each stores its own copy, so
  // replacing one leaves the other working.
  auto moneyFlow = [](int32_t addOrReduce, int32_t change, std::string_view reason) {
    MC_FirebaseEventInterface::instance().MoneyFlow(addOrReduce, change, reason);
  };
  MetaHooks& meta = MetaHooks::Get();
  if (!meta.moneyFlow) meta.moneyFlow = moneyFlow;
  if (!meta.taskEvent) {
    meta.taskEvent = [](const std::string& kind, const std::string& id, const std::string& name) {
      MC_FirebaseEventInterface::instance().Task(kind, id, name);
    };
  }
  SkillHooks& skills = SkillHooks::Get();
  if (!skills.moneyFlow) skills.moneyFlow = moneyFlow;
  if (!skills.skillLevelUp) {
    skills.skillLevelUp = [](std::string_view skill, int32_t level) {
      MC_FirebaseEventInterface::instance().LevelUp(skill, level);
    };
  }
}

// Takes the hooks as a parameter, unlike WireAnalytics, which fills the shared MetaHooks and
// SkillHooks.
void WireLevelAnalytics(LevelProgressionHooks& hooks) {
  if (!hooks.moneyFlow) {
    hooks.moneyFlow = [](int32_t addOrReduce, int32_t change, std::string_view reason) {
      MC_FirebaseEventInterface::instance().MoneyFlow(addOrReduce, change, reason);
    };
  }
  if (!hooks.unlockPlot) {
    hooks.unlockPlot = [](int32_t unlockType, const std::string& unlockId, const std::string& unlockName) {
      MC_FirebaseEventInterface::instance().UnlockPlot(unlockType, unlockId, unlockName);
    };
  }
}

}  // namespace velmora
