#pragma once
// Pays a reward, whatever gives it (chests "chest", sign-in "signin", missions "mission",
// completed packs "plotPass"): coins are credited and reported as earned with that reason, a skin
// or trail is unlocked (and worn at once). An already unlocked skin or trail pays nothing.
//
//   GL_RewardLogic::instance().RewardSettlement(SRewardData(ERewardType::Gold, 200), "chest", 1);

#include <cstdint>
#include <string_view>

#include "game/core/Singleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/core/SRewardData.h"

namespace velmora {

class GL_RewardLogic : public Singleton<GL_RewardLogic> {
  friend class Singleton<GL_RewardLogic>;

 public:
  // The save owner coins go to; GL_CoreData::instance() until set.
  void Init(GL_CoreData& coreData) { _coreData = &coreData; }
  // `rate` is not read.
  void RewardSettlement(const SRewardData& data, std::string_view type, int32_t rate = 1);

 private:
  GL_RewardLogic() = default;
  GL_CoreData& CoreData() const { return _coreData ? *_coreData : GL_CoreData::instance(); }

  GL_CoreData* _coreData = nullptr;
};

}  // namespace velmora
