#pragma once
// One chest of the chest room, on a button under the room's "BoxRoot": closed it shows the chest;
// opened it shows what it gave (coins with their amount on the gift glow, a skin or a trail on the
// best-gift rays). Its animator plays "ItemChest_Idle", "ItemChest_Open" and, while another chest
// opens, "ItemChest_OpenOther".

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace velmora {

class UI_IF_ChestRoom;
struct SRewardItemInfo;

class UI_Item_Chest : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr const char* kIdle = "ItemChest_Idle";
  static constexpr const char* kOpen = "ItemChest_Open";
  static constexpr const char* kOpenOther = "ItemChest_OpenOther";

  // Finds its parts and listens to its button.
  void Init(int index, UI_IF_ChestRoom* room);
  // Closed again: shown, pressable, no gift background, not open.
  void ResetChest();
  void PlayIdle();
  // Another chest is opening.
  void PlayOpenOther();
  // Shows what the chest gave and plays the opening.
  void ShowReward(const SRewardItemInfo& reward);

  bool isOpen = false;
  int _index = 0;

  eng::ui::Button* _button = nullptr;
  eng::ui::Image* _imgGift = nullptr;
  eng::GameObject* _giftBG = nullptr;
  eng::GameObject* _bsetGiftBG = nullptr;
  eng::ui::Text* _textItemNum = nullptr;
  eng::Animator* _animator = nullptr;
  UI_IF_ChestRoom* _room = nullptr;

 private:
  void OnClick();
};

}  // namespace velmora
