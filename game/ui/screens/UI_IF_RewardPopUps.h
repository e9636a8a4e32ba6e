#pragma once
// The reward pop-ups: the skin the full skin bar offers at a discount ("GetDiscountSkin") or for
// an ad ("GetSpecialSkin"), the trail tried in the level just won ("GetTrailing"), and a
// finished pack's reward with its multiplying ad ("GetPlotReward").

#include <string>

#include "game/meta/SSkinInfo.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/RewardPopUp.h"

namespace velmora {

struct SPlotPackageInfo;

class UI_IF_GetDiscountSkin : public RewardPopUp, public UI_IF_GetDiscountSkinCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  UI_IF_GetDiscountSkin() : RewardPopUp("BtnAD", "AddCoin") {}
  // "30%", a line break and "OFF" for a discount factor of 0.7.
  static std::string OffText(float discount);

  void Init() override;
  void onUpdate() override;
  void CB_AddCoin() override;
  // The discounted price of the offered skin (0 without one).
  int Price() const;

  int originalPrice = 0;
  const SSkinInfo* _skinInfo = nullptr;

 protected:
  void OnShow() override;
};

class UI_IF_GetSpecialSkin : public RewardPopUp, public UI_IF_GetSpecialSkinCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  UI_IF_GetSpecialSkin() : RewardPopUp("BtnAD", "BossSkin") {}
  void Init() override;
  void CB_UnlockBossSkin(int id) override;
  const SSkinInfo* _skinInfo = nullptr;

 protected:
  void OnShow() override;
};

class UI_IF_GetTrailing : public RewardPopUp, public UI_IF_GetTrailingCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  UI_IF_GetTrailing() : RewardPopUp("BtnGetTrailing", "UnlockTail") {}
  void Init() override;
  void RefreshLanguage() override;
  // Back to the level's result: the pack result on a pack level, else the normal one.
  void ClickClose() override;
  int _tryTrailingID = -1;

 protected:
  void OnShow() override;
};

class UI_IF_GetPlotReward : public RewardPopUp, public UI_IF_GetPlotRewardCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  UI_IF_GetPlotReward() : RewardPopUp("BtnMultAD", "MoreCoin") {}
  void Init() override;
  void RefreshLanguage() override;
  void CB_CloseSettlementSucceed() override;
  const SPlotPackageInfo* _plotInfo = nullptr;

 protected:
  void OnShow() override;
};

}  // namespace velmora
