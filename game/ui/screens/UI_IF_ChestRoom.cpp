/*
 * Runs the chest room: Init collects the chests once, and each showing draws a new reward set,
 * resets the chests and, after a short delay, sets the key icons and buttons. The reward system
 * holds the number of opened chests and the core data holds the keys; the form reads both afresh
 * whenever it updates its buttons. Opening a chest takes the next reward from the system and hands
 * it to the tapped chest.
 */
#include "game/ui/screens/UI_IF_ChestRoom.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/save/GL_CoreData.h"
#include "game/flow/GL_Game.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/ScreenRules.h"
#include "game/ui/screens/UI_Item_Chest.h"

namespace velmora {

void UI_IF_ChestRoom::Leave() {
  GL_Game& game = GL_Game::instance();
  game.PlayAudio(EAudioType::BGM, true);
  game.GameContinue();
}

void UI_IF_ChestRoom::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::Lucency);
  if (eng::GameObject* box = Child("BoxRoot")) {
    eng::Transform* root = box->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      if (auto* chest = root->GetChild(i)->gameObject()->GetComponent<UI_Item_Chest>()) {
        // The index is the list's size before the push, so chests are numbered from 0 without gaps
        // even when other children sit between them.
        chest->Init(static_cast<int>(_listChest.size()), this);
        _listChest.push_back(chest);
      }
    }
  }
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) { Leave(); });
  RigisterButtonObjectEvent("BtnNoThanks", [](eng::GameObject*) { Leave(); });
  RigisterButtonObjectEvent("BtnAddKey", [this](eng::GameObject*) {
    GL_AD_Logic& ads = GL_AD_Logic::instance();
    if (ads.IsAvailableAD(GL_AD_Interface::AddCard)) {
      ads.AD_AddCard();
    } else if (auto* animator = AddKeyAnimator()) {
      // Clearing the flag also sets the poll going again, since Poll asks only while it is false.
      SetHasAD(animator, false);
    }
  });
}

void UI_IF_ChestRoom::Refresh() {
  GL_Game::instance().PlayAudio(EAudioType::OpenGift, true);
  Show("EffectStar", false);
  UI_Diplomats::instance().HideCoinBG();
  screens::FitContent(*this, "Content", screens::kEndContentHeight);
  GL_RewardSystem& rewards = GL_RewardSystem::instance();
  // The draw comes before BestReward, so the prize on top belongs to the new set.
  rewards.InitNewRewardList();
  if (const SRewardItemInfo* best = rewards.BestReward()) {
    std::string sprite = best->_rewardData._rewardSprite;
    if (sprite.empty() && best->_rewardData._rewardType == ERewardType::Gold) sprite = kCoinSprite;
    SetSprite(Child<eng::ui::Image>("ImgBestIcon"), sprite);
  }
  for (UI_Item_Chest* chest : _listChest) chest->ResetChest();
  _addCard.Restart();
  After(kResetDelay, [this] {
    for (UI_Item_Chest* chest : _listChest) chest->PlayIdle();
    CB_KeyNumberChanged();
    // With keys left, the call above has just hidden this button, so the check is skipped. Without
    // keys the button may still be up from an earlier showing; otherwise ShowOutOfKeys checks it
    // when it appears.
    if (IsActive("BtnAddKey")) _addCard.Check(AddKeyAnimator(), GL_AD_Interface::AddCard);
  });
}

void UI_IF_ChestRoom::CB_KeyNumberChanged() {
  const int keys = GL_CoreData::instance().CardNumber();
  if (eng::GameObject* keyRoot = Child("KeyRoot")) {
    eng::Transform* root = keyRoot->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      // With two keys, children 0 and 1 play the show animation and the rest the hide one.
      if (auto* key = root->GetChild(i)->gameObject()->GetComponent<eng::Animator>()) key->Play(i < keys ? "IDCardShow" : "IDCardHide");
    }
  }
  if (GL_RewardSystem::instance().CurrOpenChestNumber() < kChestCount) {
    if (keys <= 0) {
      // The buttons stay as they are during the wait, and ShowOutOfKeys tests keys and chests
      // again because both can change in 0.3 s.
      After(kNoKeysDelay, [this] { ShowOutOfKeys(); });
    } else {
      Show("ImgKeyBG", true);
      Show("BtnAddKey", false);
      Show("BtnNoThanks", false);
      Show("BtnClose", false);
    }
  } else {
    Show("ImgKeyBG", false);
    Show("BtnAddKey", false);
    Show("BtnNoThanks", false);
    Show("BtnClose", true);
  }
}

void UI_IF_ChestRoom::ShowOutOfKeys() {
  // Keys that arrived meanwhile (the add-keys ad) keep the key row.
  if (GL_CoreData::instance().CardNumber() > 0 || GL_RewardSystem::instance().CurrOpenChestNumber() >= kChestCount) return;
  Show("BtnAddKey", true);
  Show("BtnNoThanks", true);
  Show("ImgKeyBG", false);
  Show("BtnClose", false);
  _addCard.Check(AddKeyAnimator(), GL_AD_Interface::AddCard);
}

void UI_IF_ChestRoom::OpenChest(UI_Item_Chest& chest) {
  for (UI_Item_Chest* other : _listChest) {
    if (other != &chest && !other->isOpen) other->PlayOpenOther();
  }
  GL_RewardSystem& rewards = GL_RewardSystem::instance();
  // Comes before the key notice and the count below, so the chest just opened is included. A null
  // reward shows nothing on the chest, but the last-chest test still runs.
  const SRewardItemInfo* reward = rewards.OpenOneChest();
  UI_Diplomats::instance().CB_KeyNumberChanged();
  if (reward != nullptr) chest.ShowReward(*reward);
  if (rewards.CurrOpenChestNumber() == kChestCount) {
    if (eng::GameObject* star = Child("EffectStar")) {
      // Through its rectangle (centred in its parent), which the next layout would otherwise undo.
      auto* rect = star->GetComponent<eng::ui::RectTransform>();
      eng::Transform* parent = star->transform()->parent();
      if (rect != nullptr && parent != nullptr) {
        // The chest and the star can have different parents, so the chest's world position is
        // converted into the space of the star's parent.
        const eng::Vec3 at = parent->InverseTransformPoint(chest.transform()->position());
        rect->SetAnchoredPosition({at.x, at.y});
      }
      star->SetActive(true);
    }
  }
}

void UI_IF_ChestRoom::onUpdate() {
  // The poll's timer stands still while the button is hidden.
  if (IsActive("BtnAddKey")) _addCard.Poll(AddKeyAnimator(), GL_AD_Interface::AddCard, eng::Time::deltaTime());
}

void UI_IF_ChestRoom::OnHide() {
  UI_Diplomats::instance().ShowCoinBG();
  // A pending ShowOutOfKeys or reset step must not run once the room is hidden.
  StopAllRoutines();
  CancelPending();
}

}  // namespace velmora
