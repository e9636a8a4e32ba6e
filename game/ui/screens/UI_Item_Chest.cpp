/*
 * Passes a click on one chest to its room and later displays the reward handed back. Init must
 * come first, since it finds the child parts the other methods draw on. A click marks the chest
 * open and calls the room's OpenChest; ShowReward then fills in the gift and starts the opening
 * animation. ResetChest makes the chest clickable again for another round.
 */
#include "game/ui/screens/UI_Item_Chest.h"

#include "game/data/save/GL_CoreData.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"

namespace velmora {

namespace {

eng::GameObject* Part(eng::Transform* root, const char* name) {
  eng::Transform* t = SUIFW::UiNodeHelper::FindTheChildNode(root, name);
  return t ? t->gameObject() : nullptr;
}

// Null both when the child is missing and when it lacks the component.
template <typename T>
T* PartOf(eng::Transform* root, const char* name) {
  eng::GameObject* go = Part(root, name);
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

void UI_Item_Chest::Init(int index, UI_IF_ChestRoom* room) {
  _index = index;
  _room = room;
  eng::Transform* root = transform();
  _button = GetComponent<eng::ui::Button>();
  _animator = GetComponent<eng::Animator>();
  _imgGift = PartOf<eng::ui::Image>(root, "ImgGift");
  _giftBG = Part(root, "GiftBG");
  _bsetGiftBG = Part(root, "BestGiftBG");
  _textItemNum = PartOf<eng::ui::Text>(root, "TextItemNum");
  SUIFW::EventTriggerListener::Get(gameObject())->onClick.AddListener([this](eng::GameObject*) { OnClick(); });
}

// Refused without a card or on a chest already open. The flag is set before the room is called, so
// the room already sees this chest as open.
void UI_Item_Chest::OnClick() {
  if (GL_CoreData::instance().CardNumber() <= 0 || isOpen) return;
  if (_button != nullptr) _button->SetInteractable(false);
  isOpen = true;
  if (_room != nullptr) _room->OpenChest(*this);
}

void UI_Item_Chest::ResetChest() {
  gameObject()->SetActive(true);
  if (_button != nullptr) _button->SetInteractable(true);
  if (_giftBG != nullptr) _giftBG->SetActive(false);
  if (_bsetGiftBG != nullptr) _bsetGiftBG->SetActive(false);
  if (_textItemNum != nullptr) _textItemNum->SetText("");
  isOpen = false;
}

void UI_Item_Chest::PlayIdle() {
  if (_animator != nullptr) _animator->Play(kIdle);
}

void UI_Item_Chest::PlayOpenOther() {
  if (_animator != nullptr) _animator->Play(kOpenOther);
}

// Gold without a sprite of its own falls back to the coin. Gold of value 50 shows "50" on _giftBG;
// any other type shows no number and lights _bsetGiftBG instead.
void UI_Item_Chest::ShowReward(const SRewardItemInfo& reward) {
  const SRewardData& data = reward._rewardData;
  std::string sprite = data._rewardSprite;
  if (sprite.empty() && data._rewardType == ERewardType::Gold) sprite = UI_IF_ChestRoom::kCoinSprite;
  SetSprite(_imgGift, sprite);
  const bool gold = data._rewardType == ERewardType::Gold;
  if (_giftBG != nullptr) _giftBG->SetActive(gold);
  if (_bsetGiftBG != nullptr) _bsetGiftBG->SetActive(!gold);
  if (_textItemNum != nullptr) _textItemNum->SetText(gold ? std::to_string(data._rewardValue) : "");
  if (_animator != nullptr) _animator->Play(kOpen);
}

}  // namespace velmora
