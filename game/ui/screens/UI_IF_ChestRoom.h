#pragma once
// "ChestRoom", opened by the game controller when three keys are held: nine chests, one key each.
// Opening the room draws the whole set (the best prize is shown on top); the key icons follow the
// key count. Out of keys, the add-keys ad and "no thanks" appear 0.3 s later; after the ninth
// chest the close button. Leaving goes back to the main menu with the game's music again.

#include <vector>

#include "engine/anim/Animator.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class UI_Item_Chest;

class UI_IF_ChestRoom : public KitForm, public UI_IF_ChestRoomCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr int kChestCount = 9;
  static constexpr float kResetDelay = 0.02f;
  static constexpr float kNoKeysDelay = 0.3f;
  // Coins are shown with this sprite when the reward gives none of its own.
  static constexpr const char* kCoinSprite = "Image/UI/Coin";

  void Init() override;
  void Refresh() override;
  void onUpdate() override;
  void OnHide() override;

  // The key icons follow the key count; the buttons at the bottom follow the keys left and the
  // chests opened.
  void CB_KeyNumberChanged() override;
  // A chest with a key to open it was tapped.
  void OpenChest(UI_Item_Chest& chest);

  std::vector<UI_Item_Chest*> _listChest;

 private:
  static void Leave();
  void ShowOutOfKeys();
  eng::Animator* AddKeyAnimator() const { return Child<eng::Animator>("BtnAddKey"); }

  AdPoll _addCard{.timer = 0};
};

}  // namespace velmora
