/*
 * Installs lambdas through which the level progression, the floor and the analytics hook reach the
 * meta systems. The lambdas capture nothing and look up their singleton when called, so wiring
 * itself calls none of these systems. Running it again changes nothing, since a filled hook is
 * skipped.
 */
#include "game/flow/MetaWiring.h"

#include <string>
#include <string_view>

#include "game/data/tables/GL_ConstData.h"
#include "game/meta/GL_RewardLogic.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/services/GL_Analytics_Logic.h"

namespace velmora {

// Each function fills in only the hooks still unset: a test or tool may have set its own.
void WireMetaToLevel(LevelProgressionHooks& hooks) {
  if (!hooks.rewardSettlement) {
    hooks.rewardSettlement = [](const SRewardData& reward, std::string_view reason) {
      GL_RewardLogic::instance().RewardSettlement(reward, reason, 1);
    };
  }
  if (!hooks.skinExists) hooks.skinExists = [](int32_t uid) { return GL_SkinSystem::instance().GetSkinInfo(uid) != nullptr; };
  if (!hooks.checkAllTask) hooks.checkAllTask = [] { GL_TaskSystem::instance().CheckAllTask(); };
}

void WireMetaToFloor(FloorHooks& hooks) {
  if (!hooks.tryTrailingIsAllUnlocked) {
    hooks.tryTrailingIsAllUnlocked = [] { return GL_TrailingSystem::instance().TryTrailingIsAllUnlocked(); };
  }
  // This early return guards only the hook below it; code for a further hook has to go above this
  // line.
  if (hooks.skinFirstPrefab) return;
  hooks.skinFirstPrefab = [](int32_t uid) -> std::string {
    const SSkinInfo* skin = GL_SkinSystem::instance().GetSkinInfo(uid);
    // An unknown uid and a skin without models both give an empty name.
    if (skin == nullptr || skin->_skinSite.empty()) return {};
    // The floor adds the character folder itself: hand it the template name.
    std::string_view site = skin->_skinSite.front();
    // Only a leading folder is cut: folder plus "x" becomes "x", while a name without the folder
    // passes unchanged. A name shorter than the folder is no problem, as substr stops at its end.
    if (site.substr(0, GL_ConstData::CharacterPrefab.size()) == GL_ConstData::CharacterPrefab)
      site.remove_prefix(GL_ConstData::CharacterPrefab.size());
    // The view owns no characters, so the caller gets a copy.
    return std::string(site);
  };
}

void WireMetaToAnalytics() {
  if (MetaHooks::Get().sendLogEvent) return;
  MetaHooks::Get().sendLogEvent = [](std::string_view type, int32_t value) {
    GL_Analytics_Logic::instance().SendLogEvent(std::string(type), std::to_string(value));
  };
}

}  // namespace velmora
