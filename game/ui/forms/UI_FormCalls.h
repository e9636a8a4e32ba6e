#pragma once
// What the coordinator calls on particular forms, one interface per form. A form class
// implements the interface of its own name (UI_IF_Game implements UI_IF_GameCalls, ...); the
// coordinator calls a form only when the loaded form of that name implements it and is showing.
// Forms that come later plug in by implementing their interface; nothing changes here.

#include <string>

#include "engine/math/Math.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/core/ESkillType.h"

namespace velmora {

// "Game", the in-game HUD.
class UI_IF_GameCalls {
 public:
  virtual ~UI_IF_GameCalls() = default;
  virtual void RefreshItemNumberText() = 0;
  virtual void RefreshKey() = 0;
  virtual void RefreshMoneyNum(bool isDelay) = 0;
  virtual void PlayCoinEffect(const eng::Vec3& startPos) = 0;
  virtual void GuideUnlockItem(ESkillType type) = 0;
  virtual void SwitchItemList() = 0;
  virtual void HideCoinBG() = 0;
  virtual void ShowCoinBG() = 0;
  virtual void SetCoinBGBule() = 0;
  virtual void SetCoinBG() = 0;
};

// "Main", the main menu (red dots and the pack button).
class UI_IF_MainCalls {
 public:
  virtual ~UI_IF_MainCalls() = default;
  virtual void SetSkinRed() = 0;
  virtual void SetSkillRed() = 0;
  virtual void SetTaskRed() = 0;
  virtual void SetPlotBtnAnim(bool jump) = 0;
};

// "GetItem", the skill screen: its Refresh is the form's own.
class UI_IF_GetItemCalls {
 public:
  virtual ~UI_IF_GetItemCalls() = default;
  virtual void CB_AddCoin() = 0;
};

class UI_IF_ChestRoomCalls {
 public:
  virtual ~UI_IF_ChestRoomCalls() = default;
  virtual void CB_KeyNumberChanged() = 0;
};

class UI_IF_SettlementSucceedCalls {
 public:
  virtual ~UI_IF_SettlementSucceedCalls() = default;
  virtual void CB_CloseSettlementSucceed() = 0;
};

class UI_IF_GetPlotRewardCalls {
 public:
  virtual ~UI_IF_GetPlotRewardCalls() = default;
  virtual void CB_CloseSettlementSucceed() = 0;
};

class UI_IF_SelectSkinCalls {
 public:
  virtual ~UI_IF_SelectSkinCalls() = default;
  virtual void CB_AddCoin() = 0;
  virtual void CB_UnlockTrailing(int id) = 0;
};

class UI_IF_GetDiscountSkinCalls {
 public:
  virtual ~UI_IF_GetDiscountSkinCalls() = default;
  virtual void CB_AddCoin() = 0;
};

class UI_IF_GetSpecialSkinCalls {
 public:
  virtual ~UI_IF_GetSpecialSkinCalls() = default;
  // Starts the form's close-with-skin routine for boss skin `id`.
  virtual void CB_UnlockBossSkin(int id) = 0;
};

class UI_IF_PlotWindowCalls {
 public:
  virtual ~UI_IF_PlotWindowCalls() = default;
  virtual void CB_UnlockedPlot(ELevelType type) = 0;
};

class UI_IF_GetTrailingCalls {
 public:
  virtual ~UI_IF_GetTrailingCalls() = default;
  virtual void ClickClose() = 0;
};

// The data "Tips" opens with: its title and its message.
struct TipsText {
  std::string title;
  std::string text;
};

class UI_IF_SignInAndTaskCalls {
 public:
  virtual ~UI_IF_SignInAndTaskCalls() = default;
  virtual void RefreshAllTaskToggle() = 0;
  virtual void RefreshAllSignInToggle() = 0;
};

}  // namespace velmora
