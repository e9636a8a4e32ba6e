/*
 * Turns a reward into its effect by type, reading the value as a coin amount or as the id of a
 * skin or trail to unlock in its own system.
 */
#include "game/meta/GL_RewardLogic.h"

#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"

namespace velmora {

void GL_RewardLogic::RewardSettlement(const SRewardData& data, std::string_view type, int32_t /*rate*/) {
  switch (data._rewardType) {
    case ERewardType::Gold: {
      CoreData().AddMoneyNumber(data._rewardValue, true);
      const MetaHooks& hooks = MetaHooks::Get();
      // 1 marks income; GL_SkinSystem::Spend reports 0 for coins going out.
      if (hooks.moneyFlow) hooks.moneyFlow(1, data._rewardValue, type);
      break;
    }
    case ERewardType::Skin:
      GL_SkinSystem::instance().UnlockSkin(data._rewardValue);
      break;
    case ERewardType::Trailing:
      GL_TrailingSystem::instance().UnlockTrailing(data._rewardValue);
      break;
  }
}

}  // namespace velmora
