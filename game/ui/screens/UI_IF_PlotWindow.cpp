/*
 * Runs the window of level packs and the notice that announces them. The window makes a cell per
 * pack; a cell keeps its level type and looks the pack up whenever it needs it, so its state comes
 * from the scene manager. One flag, _hasAD, speaks for the ad buttons of all cells and is set by a
 * delayed check after showing and by the poll in onUpdate. The notice, when closed, marks the plot
 * as unlocked and has the main menu redraw its button.
 */
#include "game/ui/screens/UI_IF_PlotWindow.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/core/GL_Tools.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

namespace {

// Gives null until the manager is initialised as well as when there is none, so callers need one
// test.
GL_SceneManager* Scenes() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  return scenes != nullptr && scenes->IsInitialised() ? scenes : nullptr;
}

template <typename T>
void SetActive(const eng::Ref<T>& ref, bool active) {
  eng::GameObject* go = nullptr;
  // Decided at compile time, as the reference may hold the object itself or a component sitting on
  // one.
  if constexpr (std::is_same_v<T, eng::GameObject>) go = ref.Get();
  else go = ref.Get() ? ref.Get()->gameObject() : nullptr;
  if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

// ---- a pack's cell ----

void UI_Item_PlotCell::Reflect(eng::Reflector& r) {
  r.field("_textName", &UI_Item_PlotCell::_textName)
      .field("_imgIcon", &UI_Item_PlotCell::_imgIcon)
      .field("_objSlideBG", &UI_Item_PlotCell::_objSlideBG)
      .field("_imgSlide", &UI_Item_PlotCell::_imgSlide)
      .field("_textProgress", &UI_Item_PlotCell::_textProgress)
      .field("_imgTrailingIcon", &UI_Item_PlotCell::_imgTrailingIcon)
      .field("_imgRewardCheck", &UI_Item_PlotCell::_imgRewardCheck)
      .field("_imgLocked", &UI_Item_PlotCell::_imgLocked)
      .field("_textUnlockLevel", &UI_Item_PlotCell::_textUnlockLevel)
      .field("_animAD", &UI_Item_PlotCell::_animAD)
      .field("_animUnlock", &UI_Item_PlotCell::_animUnlock)
      .field("_btnPlot", &UI_Item_PlotCell::_btnPlot)
      .field("_btnAD", &UI_Item_PlotCell::_btnAD)
      .field("_objUnlocked", &UI_Item_PlotCell::_objUnlocked);
}

// Null for a type the dictionary lacks; the callers then leave the cell as it is or treat it as
// locked.
const SPlotPackageInfo* UI_Item_PlotCell::Pack() const {
  GL_SceneManager* scenes = Scenes();
  if (scenes == nullptr) return nullptr;
  const auto& packs = scenes->PlotPackageDic();
  auto it = packs.find(_levelType);
  return it == packs.end() ? nullptr : it->second.get();
}

bool UI_Item_PlotCell::IsUnlocked() const {
  const SPlotPackageInfo* pack = Pack();
  return pack != nullptr && pack->CanPlay();
}

// Call it once per cell, since the listeners are added on top of those already there. The level
// type must be set before Pack() is used, because the lookup goes by it.
void UI_Item_PlotCell::Init(ELevelType type) {
  _levelType = type;
  gameObject()->SetName(std::string("Cell") + LevelTypeName(type));
  if (const SPlotPackageInfo* pack = Pack()) {
    SetSprite(_imgIcon.Get(), pack->_icon);
    SetSprite(_imgTrailingIcon.Get(), RewardIconPath(pack->_rewardData));
  }
  // The click handlers hold this reference and test it, so a tap on a destroyed cell does nothing.
  eng::Ref<UI_Item_PlotCell> self(this);
  if (_btnPlot) _btnPlot->onClick.AddListener([self] {
    if (self.Get()) self.Get()->OnClickPlay();
  });
  if (_btnAD) _btnAD->onClick.AddListener([self] {
    UI_Item_PlotCell* cell = self.Get();
    if (cell == nullptr) return;
    if (GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::UnlockTheme)) {
      GL_AD_Logic::instance().AD_UnlockTheme(cell->_levelType);
    } else {
      cell->SetADBtnActive(false);
    }
  });
}

void UI_Item_PlotCell::Refresh() {
  const SPlotPackageInfo* pack = Pack();
  if (pack == nullptr) return;
  const bool unlocked = pack->CanPlay();
  if (_btnPlot) _btnPlot->SetInteractable(unlocked);
  SetActive(_objUnlocked, unlocked);
  SetActive(_imgLocked, !unlocked);
  // A pack without an archive has not been paid out, so its check mark stays hidden.
  SetActive(_imgRewardCheck, pack->_archiveInfo && pack->_archiveInfo->_isCashing);
  SetActive(_objSlideBG, !pack->IsMaxLevel());
  if (_imgSlide) _imgSlide->SetFillAmount(pack->GetTrailingProgress());
  if (_textProgress) _textProgress->SetText(pack->GetTrailingProgressString());
}

void UI_Item_PlotCell::RefreshLanguage() {
  const SPlotPackageInfo* pack = Pack();
  if (pack == nullptr) return;
  if (_textUnlockLevel) _textUnlockLevel->SetText(KitForm::Text(TextId::PackUnlockLevel, pack->_unlockLevel));
  if (_textName) _textName->SetText(KitForm::Text(pack->_nameID));
}

void UI_Item_PlotCell::SetADBtnActive(bool hasAD) { SetHasAD(_animAD.Get(), hasAD); }

void UI_Item_PlotCell::OnClickPlay() {
  // Tested again here, as the button's state dates from the last Refresh.
  if (!IsUnlocked()) return;
  GL_Game::instance().SelectLevelTypeToPlay(_levelType);
}

// ---- the window ----

void UI_IF_PlotWindow::Reflect(eng::Reflector& r) {
  r.field("plotCell", &UI_IF_PlotWindow::plotCell).field("plotCellMore", &UI_IF_PlotWindow::plotCellMore);
}

void UI_IF_PlotWindow::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  if (eng::GameObject* root = Child("CellRoot")) _cellRoot = eng::Ref<eng::Transform>(root->transform());
  GL_SceneManager* scenes = Scenes();
  if (_cellRoot && plotCell && scenes != nullptr) {
    // The table's rows set the order of the cells; the dictionary just tells which packs exist. A
    // row without a pack is skipped, since its cell would have nothing to show.
    for (const auto& row : scenes->Progression().Tables().plotPackages) {
      const auto type = static_cast<ELevelType>(row.LevelType);
      if (scenes->PlotPackageDic().count(type) == 0) continue;
      eng::GameObject* copy = eng::Object::Instantiate(*plotCell, _cellRoot.Get());
      auto* cell = copy->GetComponent<UI_Item_PlotCell>();
      if (cell == nullptr) continue;
      cell->Init(type);
      _cellList.push_back(cell);
    }
  }
  // Made after the loop so that it comes last under the root. It is not in _cellList, so refreshes
  // and ad changes pass it by.
  if (_cellRoot && plotCellMore) eng::Object::Instantiate(*plotCellMore, _cellRoot.Get())->SetName("CellMore");
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) {
    CloseUIForm();
    UI_Diplomats::instance().SetCoinBG();
  });
}

UI_Item_PlotCell* UI_IF_PlotWindow::Cell(ELevelType type) const {
  for (UI_Item_PlotCell* cell : _cellList)
    if (cell->_levelType == type) return cell;
  return nullptr;
}

void UI_IF_PlotWindow::SetAllAD(bool hasAD) {
  for (UI_Item_PlotCell* cell : _cellList) cell->SetADBtnActive(hasAD);
}

void UI_IF_PlotWindow::Refresh() {
  UI_Diplomats::instance().SetCoinBGBule();
  for (UI_Item_PlotCell* cell : _cellList) cell->Refresh();
  // The ad buttons follow kShowDelay later; until then _hasAD keeps its value from the previous
  // showing. If the check finds no ad, the poll in onUpdate takes over.
  After(kShowDelay, [this] {
    _hasAD = GL_Tools::IsAD_Strimo(GL_AD_Interface::UnlockTheme);
    SetAllAD(_hasAD);
  });
}

void UI_IF_PlotWindow::RefreshLanguage() {
  for (UI_Item_PlotCell* cell : _cellList) cell->RefreshLanguage();
}

void UI_IF_PlotWindow::onUpdate() {
  // Once an ad is ready the window stops asking until it is shown again.
  timer.Tick(
      eng::Time::deltaTime(), [this] { return !_hasAD; },
      [this] {
        _hasAD = GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::UnlockTheme);
        // The answer goes to all cells at once, as they share one ad placement.
        SetAllAD(_hasAD);
      });
}

void UI_IF_PlotWindow::OnHide() {
  // Drops delayed ad checks and cell refreshes; the next showing refreshes all cells anyway.
  StopAllRoutines();
  CancelPending();
}

// Called with the type whose ad was watched; a type without a cell is ignored.
void UI_IF_PlotWindow::CB_UnlockedPlot(ELevelType type) {
  UI_Item_PlotCell* cell = Cell(type);
  if (cell == nullptr) return;
  // The pack's lock bursts open; the cell shows its new state once the burst is over.
  if (cell->_btnAD) cell->_btnAD->gameObject()->SetActive(false);
  if (cell->_animUnlock) cell->_animUnlock->Play("SkillUnlock");
  eng::Ref<UI_Item_PlotCell> ref(cell);
  // Holds a reference to the cell, not a plain pointer, because the cell may be gone when the
  // delay ends.
  After(kUnlockRefreshDelay, [ref] {
    if (UI_Item_PlotCell* c = ref.Get()) {
      // Refreshed first so that the lock and play button match the pack before the ad button is
      // decided.
      c->Refresh();
      // A pack that needs more ads offers the next one.
      if (c->_btnAD && !c->IsUnlocked()) c->_btnAD->gameObject()->SetActive(true);
    }
  });
}

// ---- the notice ----

void UI_IF_PlotTips::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::Lucency);
  _anim = GetComponent<eng::Animator>();
  RigisterButtonObjectEvent("btnMoveOn", [this](eng::GameObject* button) {
    // Disabled at the first tap so that a second one cannot replay the animation or queue another
    // close. Refresh enables it again for the next showing.
    if (auto* b = button->GetComponent<eng::ui::Button>()) b->SetInteractable(false);  // once
    if (_anim != nullptr) _anim->Play("UnlockPlot");
    // Leaves the unlocking animation time to play before the form goes.
    After(kCloseDelay, [this] { OnClickClose(); });
  });
}

void UI_IF_PlotTips::Refresh() {
  if (auto* b = Child<eng::ui::Button>("btnMoveOn")) b->SetInteractable(true);
  if (_anim != nullptr) _anim->Play("PlotTipsIdle");
  // The plot icon rests while the notice is up; closing the notice makes it jump.
  After(kShowDelay, [] { UI_Diplomats::instance().SetPlotBtnAnim(false); });
}

void UI_IF_PlotTips::OnHide() { CancelPending(); }

void UI_IF_PlotTips::OnClickClose() {
  // The order matters: the menu's Refresh reads this state to swap the locked button for the open
  // one, and SetPlotBtnAnim plays just on an active icon, so the jump has to come after both.
  if (GL_SceneManager* scenes = Scenes()) scenes->IsPlotUnlocked(true);
  SUIFW::BaseUIForm* main = SUIFW::UIManager::GetInstance().GetUI("Main");
  // A hidden menu is left alone here.
  if (main != nullptr && main->IsShow()) main->Refresh();
  UI_Diplomats::instance().SetPlotBtnAnim(true);
  CloseUIForm();
}

}  // namespace velmora
