/*
 * Builds and runs the screen where skins and trails are bought and put on. Init creates the pages,
 * toggles and dots; Refresh fills them from the skin and trail systems, and the centred page sets
 * the unlock type that the price and the buy button use. Taps write the choice to those systems
 * and then redraw the toggles from them, so the systems, not the toggles, hold what is worn. The
 * _refreshing flag keeps such a redraw from being taken for a tap. Unlocks end in the CB_ methods,
 * which switch the new item on.
 */
#include "game/ui/screens/UI_IF_SelectSkin.h"
#include "game/ui/screens/ScreenRules.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GL_Tools.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"
#include "game/ui/widgets/UIKit.h"

namespace velmora {

namespace {

int GlobalSkinPriceAD() {
  const auto* row = DataModule::GameDataTable::GetTableGlobalVariableData(1);
  return row ? row->SkinPriceAD : 0;
}

const eng::Color kDotOff{0.79f, 0.80f, 0.84f, 1.0f};
const eng::Vec2 kDotOnSize{52, 24}, kDotOffSize{24, 24};

}  // namespace

void UI_IF_SelectSkin::Reflect(eng::Reflector& r) {
  r.field("_skinGroup", &UI_IF_SelectSkin::_skinGroup)
      .field("_trailingGroup", &UI_IF_SelectSkin::_trailingGroup)
      .field("_unlockEffect", &UI_IF_SelectSkin::_unlockEffect)
      .field("_pointOn", &UI_IF_SelectSkin::_pointOn)
      .field("_pointOff", &UI_IF_SelectSkin::_pointOff);
}

// The order here is the order of the pages and their dots, as BuildPages walks this list and the
// scroller's centred index is looked up in the pages it made.
const std::vector<EUnlockType>& UI_IF_SelectSkin::SkinPages() {
  static const std::vector<EUnlockType> pages = {EUnlockType::CoinUnlock1, EUnlockType::CoinUnlock2,
                                                 EUnlockType::ChestUnlock, EUnlockType::SpecialUnlock,
                                                 EUnlockType::OwnedUnlock};
  return pages;
}

const std::vector<EUnlockType>& UI_IF_SelectSkin::TrailingPages() {
  static const std::vector<EUnlockType> pages = {EUnlockType::SpecialUnlock, EUnlockType::OwnedUnlock};
  return pages;
}

std::vector<EUnlockType> UI_IF_SelectSkin::SkinTypesOfPage(EUnlockType page) {
  // Default skins have no page of their own and join the first coin page. A skin whose type is
  // returned for no page gets no toggle at all.
  if (page == EUnlockType::CoinUnlock1) return {EUnlockType::CoinUnlock1, EUnlockType::DefaultUnlock};
  return {page};
}

std::vector<EUnlockType> UI_IF_SelectSkin::TrailingTypesOfPage(EUnlockType page) {
  // Default trails share the special page in the same way.
  if (page == EUnlockType::SpecialUnlock) return {EUnlockType::SpecialUnlock, EUnlockType::DefaultUnlock};
  // Trails paid as rewards (chests, sign-in, missions) have no page of their own: they sit with
  // the owned ones, so a trail won once can be worn again.
  if (page == EUnlockType::OwnedUnlock) return {EUnlockType::OwnedUnlock, EUnlockType::ChestUnlock};
  return {page};
}

// ---- building ----

void UI_IF_SelectSkin::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) {
    UI_Diplomats::instance().SetSkinRed();
    CloseUIForm();
  });
  RigisterButtonObjectEvent("BtnUnlockByMoney", [this](eng::GameObject*) { OnClickUnlockByMoney(); });
  RigisterButtonObjectEvent("BtnGetMoneyAD", [this](eng::GameObject*) {
    if (GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::AddCoin)) {
      GL_AD_Logic::instance().AD_AddCoin();
    } else {
      // Shows the button without an ad. The poll in onUpdate asks again for as long as it looks
      // like this, so it recovers by itself.
      SetHasAD(MoneyAdAnimator(), false);
    }
  });
  // A change of tab reports its page view through the last argument; Refresh passes false there
  // and reports once by itself.
  if (auto* tab = Child<eng::ui::Toggle>("ToggleSkin")) tab->onValueChanged.AddListener([this](bool on) { ShowTab(true, on, true); });
  if (auto* tab = Child<eng::ui::Toggle>("ToggleTrailing"))
    tab->onValueChanged.AddListener([this](bool on) { ShowTab(false, on, true); });

  BuildSkinPages();
  BuildTrailingPages();
  SetText("TextGetMoneyAD", screens::Prefixed('+', GlobalSkinPriceAD()));
}

namespace {

// The content's width: one cell per page, so every page can be centred.
void FitContent(eng::GameObject* content) {
  if (content == nullptr) return;
  auto* rect = content->GetComponent<eng::ui::RectTransform>();
  auto* grid = content->GetComponent<eng::ui::GridLayoutGroup>();
  if (rect == nullptr || grid == nullptr) return;
  // Five pages 600 wide with a spacing of 20 need 5 * 600 + 4 * 20 = 3080. The max keeps empty
  // content at 0 instead of a negative spacing.
  const float n = static_cast<float>(content->transform()->childCount());
  rect->SetSizeDelta({n * grid->cellSize.x + std::max(n - 1, 0.0f) * grid->spacing.x, rect->sizeDelta().y});
}

// One tab's pages: for each way of unlocking a page from `pageTemplate` under the content
// `contentName` with the toggles of the items whose first unlock type the page shows (in the
// table's `order`), and a dot per page under `dotRoot` (the skins' first page keeps "ImgPoint"
// itself, every other dot is a copy of it); then the tab's scroller, centred on the first page.
template <typename Group, typename Item, typename Info, typename IdOf>
ScrollViweCenterOnChild* BuildPages(UI_IF_SelectSkin& form, const char* contentName, const char* dotRoot,
                                    const char* scroller, bool firstDotIsOwn, const std::shared_ptr<eng::Template>& pageTemplate,
                                    const std::vector<EUnlockType>& pages, std::vector<EUnlockType> (*typesOf)(EUnlockType),
                                    const std::vector<const Info*>& order, IdOf idOf, std::vector<Item*>& toggles,
                                    std::vector<Group*>& groups, std::vector<eng::ui::Image*>& dots) {
  eng::GameObject* content = form.Child(contentName);
  auto* group = content ? content->GetComponent<eng::ui::ToggleGroup>() : nullptr;
  auto* firstDot = form.Child<eng::ui::Image>("ImgPoint");
  eng::GameObject* dotParent = form.Child(dotRoot);
  if (content != nullptr && pageTemplate) {
    for (EUnlockType page : pages) {
      const std::vector<EUnlockType> types = typesOf(page);
      std::vector<int> ids;
      for (const Info* info : order) {
        // Sorting goes by the initial unlock type, and the ids keep the table's order within a
        // page.
        if (std::find(types.begin(), types.end(), info->_initialUnlockType) != types.end()) ids.push_back(idOf(*info));
      }
      auto* pageItem = eng::Object::Instantiate(*pageTemplate, content->transform())->template GetComponent<Group>();
      // A template without the page component adds neither a page nor a dot, which keeps the two
      // lists in step.
      if (pageItem == nullptr) continue;
      // All pages of a tab get the same toggle group, so a choice on one page also switches off
      // the toggle on another.
      for (Item* item : pageItem->Init(page, ids, group, form)) toggles.push_back(item);
      groups.push_back(pageItem);
      // With five skin pages the first takes "ImgPoint" and the other four get copies; both trail
      // pages get copies. SetDots later sets colour and size on each, so the look a copy starts
      // with does not matter.
      if (firstDotIsOwn && dots.empty() && firstDot != nullptr) {
        dots.push_back(firstDot);
      } else if (firstDot != nullptr && dotParent != nullptr) {
        dots.push_back(eng::Object::Instantiate(*firstDot->gameObject(), dotParent->transform())->GetComponent<eng::ui::Image>());
      }
    }
  }
  // Needs the pages in place, since it counts the content's children; the scroller is set up after
  // it, when pages and width are final.
  FitContent(content);
  auto* pager = form.Child<ScrollViweCenterOnChild>(scroller);
  if (pager != nullptr) {
    pager->Init();
    pager->SetChildInIndex(0, false);
  }
  return pager;
}

}  // namespace

void UI_IF_SelectSkin::BuildSkinPages() {
  _skinScroll = BuildPages(*this, "SkinContent", "PointRoot_Skin", "SkinScrollViewCenter", true, _skinGroup, SkinPages(),
                           &SkinTypesOfPage, GL_SkinSystem::instance().SkinOrder(),
                           [](const SSkinInfo& skin) { return skin._uid; }, _ToggleList_skin, _skinPages, _imgPointList_Skin);
  // Added after BuildPages has centred the first page; the first fill of the page comes from
  // Refresh, which calls RefreshSkinPage itself.
  if (_skinScroll != nullptr) _skinScroll->onCenter.AddListener([this](eng::GameObject*) { RefreshSkinPage(); });
}

void UI_IF_SelectSkin::BuildTrailingPages() {
  _trailingScroll = BuildPages(*this, "TrailingContent", "PointRoot_Trailing", "TrailingScrollViewCenter", false,
                               _trailingGroup, TrailingPages(), &TrailingTypesOfPage, GL_TrailingSystem::instance().TrailingOrder(),
                               [](const STrailingInfo& trail) { return trail._id; }, _ToggleList_Trailing, _trailingPages,
                               _imgPointList_Trailing);
  if (_trailingScroll != nullptr) _trailingScroll->onCenter.AddListener([this](eng::GameObject*) { RefreshTrailingPage(); });
}

// ---- showing ----

void UI_IF_SelectSkin::Refresh() {
  UI_Diplomats::instance().SetCoinBGBule();
  RefreshAllSkinToggles();
  RefreshAllTrailingToggles();
  RefreshPlayer();
  RefreshSkinPage();
  RefreshTrailingPage();
  // The tab looks follow the tabs' state (the skins tab when neither is on).
  auto* skinTab = Child<eng::ui::Toggle>("ToggleSkin");
  auto* trailTab = Child<eng::ui::Toggle>("ToggleTrailing");
  const bool trails = trailTab != nullptr && trailTab->isOn();
  // Set without notice, so the tab's listener does not run and report a page view on top of the
  // one below.
  if (!trails && skinTab != nullptr && !skinTab->isOn()) skinTab->SetIsOnWithoutNotify(true);
  ShowTab(true, !trails, false);
  ShowTab(false, trails, false);
  ReportPageView();
  After(kShowDelay, [this] {
    SetHasAD(MoneyAdAnimator(), GL_Tools::IsAD_Strimo(GL_AD_Interface::AddCoin));
    // The ad for trails is only asked about while some trail can still be unlocked.
    if (GL_TrailingSystem::instance().HasCanUnlock()) _TrailingADReady = GL_Tools::IsAD_Strimo(GL_AD_Interface::UnlockTail);
  });
}

void UI_IF_SelectSkin::RefreshLanguage() {}

void UI_IF_SelectSkin::RefreshUIColor() {
  KitForm::RefreshUIColor();
  // The centred dot takes its tint from the accent colour, so both rows are painted again when the
  // colours change.
  if (_skinScroll != nullptr) SetDots(_imgPointList_Skin, _skinScroll->curChildIndex);
  if (_trailingScroll != nullptr) SetDots(_imgPointList_Trailing, _trailingScroll->curChildIndex);
}

void UI_IF_SelectSkin::OnHide() {
  // Takes back the coin background that Refresh set.
  UI_Diplomats::instance().SetCoinBG();
  // The timed step in CB_UnlockSkin that clears the mark may be dropped by the calls below. A mark
  // left behind would put the lock back over an owned skin at every redraw.
  _markedSkinID = 0;
  StopAllRoutines();
  CancelPending();
}

void UI_IF_SelectSkin::ReportPageView() const {
  auto* trailTab = Child<eng::ui::Toggle>("ToggleTrailing");
  // Without a trail tab the view counts as the skins page.
  GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::PageView,
                                              trailTab != nullptr && trailTab->isOn() ? "Skin-Tail" : "Skin-Skin");
}

void UI_IF_SelectSkin::ShowTab(bool skins, bool on, bool report) {
  if (skins) {
    // The namespace is needed: a plain ShowTab here would find this method and not the free
    // helper. The two calls swap the roots, so each tab names its own content first and the
    // other's second.
    velmora::ShowTab(*this, {"objToggleSkinOn", "objToggleSkinOff", "SkinRoot", "TrailingRoot", "Skin-Skin"}, on, report);
  } else {
    velmora::ShowTab(*this, {"objToggleTrailingOn", "objToggleTrailingOff", "TrailingRoot", "SkinRoot", "Skin-Tail"}, on, report);
  }
}

eng::Animator* UI_IF_SelectSkin::MoneyAdAnimator() const { return Child<eng::Animator>("BtnGetMoneyAD"); }

void UI_IF_SelectSkin::SetDots(const std::vector<eng::ui::Image*>& dots, int centred) const {
  for (size_t i = 0; i < dots.size(); ++i) {
    eng::ui::Image* dot = dots[i];
    if (dot == nullptr) continue;
    // An index outside the list matches no dot, so all of them are drawn as off.
    const bool on = static_cast<int>(i) == centred;
    // A missing sprite leaves the dot's present one; colour and size still mark the centred page.
    if (const auto& sprite = on ? _pointOn : _pointOff) dot->SetSprite(sprite);
    dot->SetColor(on ? UIKit::ReadableOnWhite(UIKit::Accent()) : kDotOff);
    // The centred page's dot is a wider pill.
    if (auto* rect = dot->GetComponent<eng::ui::RectTransform>()) rect->SetSizeDelta(on ? kDotOnSize : kDotOffSize);
  }
}

void UI_IF_SelectSkin::RefreshSkinPage() {
  const int index = _skinScroll != nullptr ? _skinScroll->curChildIndex : 0;
  // An index outside the pages keeps the last type. The buy button spends coins on this type and
  // CurPagePrice prices it, so it must follow the page in view.
  if (index >= 0 && index < static_cast<int>(_skinPages.size())) curSkinUnlockType = _skinPages[static_cast<size_t>(index)]->UnlockType();
  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  const EUnlockType type = curSkinUnlockType;
  const bool coins = type == EUnlockType::CoinUnlock1 || type == EUnlockType::CoinUnlock2;
  // The buy row goes away once every skin of a coin type is unlocked, and is never shown on the
  // other pages.
  Show("RootBtnList", coins && !skins.TypeSkinIsAllUnlock(type));
  Show("ImgChest", type == EUnlockType::ChestUnlock);
  Show("ImgChapter", type == EUnlockType::SpecialUnlock);
  Show("ImgStore_Skin", type == EUnlockType::OwnedUnlock);
  if (coins) SetText("TextUnlockCost", std::to_string(skins.PriceOf(type)));
  SetDots(_imgPointList_Skin, index);
}

void UI_IF_SelectSkin::RefreshTrailingPage() {
  // Works like RefreshSkinPage: no scroller means page 0, and an index outside the pages keeps the
  // last type.
  const int index = _trailingScroll != nullptr ? _trailingScroll->curChildIndex : 0;
  if (index >= 0 && index < static_cast<int>(_trailingPages.size()))
    curTrailngUnlockType = _trailingPages[static_cast<size_t>(index)]->UnlockType();
  Show("ImgStore_Trailing", curTrailngUnlockType == EUnlockType::OwnedUnlock);
  Show("ImgTrailing", curTrailngUnlockType == EUnlockType::SpecialUnlock);
  SetDots(_imgPointList_Trailing, index);
}

void UI_IF_SelectSkin::RefreshAllSkinToggles() {
  // Redrawing can switch toggles and so raise OnSkinToggle. While the flag is set that handler
  // returns at once; otherwise a redraw could change the worn skin or start another redraw.
  _refreshing = true;
  for (UI_Item_ToggleSkin* item : _ToggleList_skin) item->Refresh();
  // A skin just bought keeps its lock over it until its burst has begun.
  if (UI_Item_ToggleSkin* marked = _markedSkinID != 0 ? SkinToggle(_markedSkinID) : nullptr; marked && marked->_imgLocked)
    marked->_imgLocked->SetActive(true);
  _refreshing = false;
}

void UI_IF_SelectSkin::RefreshAllTrailingToggles() {
  // The same guard for OnTrailingToggle.
  _refreshing = true;
  for (UI_Item_ToggleTrailing* item : _ToggleList_Trailing) item->Refresh();
  _refreshing = false;
}

void UI_IF_SelectSkin::RefreshPlayer() { SetSprite(Child<eng::ui::Image>("ImgPlayer"), WornSkinIconPath()); }

int UI_IF_SelectSkin::CurPagePrice() const {
  const int price = GL_SkinSystem::instance().PriceOf(curSkinUnlockType);
  // A negative price from the skin system counts as 0.
  return price < 0 ? 0 : price;
}

UI_Item_ToggleSkin* UI_IF_SelectSkin::SkinToggle(int skinID) const {
  for (UI_Item_ToggleSkin* item : _ToggleList_skin)
    if (item->_skinID == skinID) return item;
  // Reached for an id that has no toggle, such as a skin whose type is on no page, so callers must
  // check for null.
  return nullptr;
}

UI_Item_ToggleTrailing* UI_IF_SelectSkin::TrailingToggle(int trailingID) const {
  for (UI_Item_ToggleTrailing* item : _ToggleList_Trailing)
    if (item->_trailingID == trailingID) return item;
  return nullptr;
}

// ---- every frame ----

void UI_IF_SelectSkin::onUpdate() {
  // The screen is laid out for the reference height; on a shorter shape (a tablet's 4:3) it is
  // scaled down as a whole so that the pages and the buy row keep apart.
  if (auto* root = Child<eng::ui::RectTransform>("root")) {
    const float height = CanvasSize().y;
    // With a reference height of 1600 and a canvas of 1200 the scale is 0.75 and extra is 200: the
    // root grows by 200 at top and bottom to 1600, and is then drawn 1200 high. The cap at 1 means
    // a taller canvas never enlarges it.
    const float scale = std::min(1.0f, height / kLayoutHeight);
    // The layout is only touched when the scale changes, for example after the canvas is resized.
    if (root->transform()->localScale().x != scale) {
      // The root's own offsets are read once, before the first change; a later read would return
      // the stretched ones and the way back would be lost.
      if (!_rootOffsetsKept) {
        _rootOffsetMin = root->offsetMin();
        _rootOffsetMax = root->offsetMax();
        _rootOffsetsKept = true;
      }
      // The full reference height, around the middle, then scaled to the screen's (back to its
      // own offsets on a screen tall enough).
      const float extra = scale < 1.0f ? (kLayoutHeight - height) * 0.5f : 0.0f;
      root->SetOffsetMin(scale < 1.0f ? eng::Vec2(0, -extra) : _rootOffsetMin);
      root->SetOffsetMax(scale < 1.0f ? eng::Vec2(0, extra) : _rootOffsetMax);
      root->transform()->SetLocalScale({scale, scale, 1.0f});
    }
  }
  if (auto* buy = Child<eng::ui::Button>("BtnUnlockByMoney")) {
    const bool coinPage = curSkinUnlockType == EUnlockType::CoinUnlock1 || curSkinUnlockType == EUnlockType::CoinUnlock2;
    // Checked every frame, so coins from an ad enable buying at once. A balance equal to the price
    // is enough. Other pages do not disable the button, as RefreshSkinPage hides its row there.
    buy->SetInteractable(!coinPage || GL_CoreData::instance().MoneyNumber() >= CurPagePrice());
  }
  // Repeated each frame while an ad is ready, so a trail that starts to wait later gets its ad
  // look as well.
  if (_TrailingADReady) {
    for (UI_Item_ToggleTrailing* item : _ToggleList_Trailing) {
      if (item->WaitsForAD()) SetHasAD(item->AdAnimator(), true);
    }
  }
  const float dt = eng::Time::deltaTime();
  timer.Tick(
      dt, [] { return true; },
      [this] {
        GL_AD_Logic& ads = GL_AD_Logic::instance();
        eng::Animator* money = MoneyAdAnimator();
        // Asks only while the button shows no ad; one already shown as ready is taken back when a
        // tap finds none.
        if (money != nullptr && !HasAD(money)) SetHasAD(money, ads.IsAvailableAD(GL_AD_Interface::AddCoin));
        if (!_TrailingADReady && GL_TrailingSystem::instance().HasCanUnlock())
          _TrailingADReady = ads.IsAvailableAD(GL_AD_Interface::UnlockTail);
      });
}

// ---- actions ----

void UI_IF_SelectSkin::OnClickUnlockByMoney() {
  // A null result means nothing was unlocked, and the screen stays as it is. After a purchase the
  // callback is called directly with the skin that the system picked from this page's type.
  if (const SSkinInfo* skin = GL_SkinSystem::instance().UnlockSkin(curSkinUnlockType, true)) CB_UnlockSkin(skin->_uid);
}

void UI_IF_SelectSkin::OnSkinToggle(UI_Item_ToggleSkin& item, bool on) {
  // Ignores changes made by a redraw, as these are not taps.
  if (_refreshing) return;
  if (!on) {
    // A toggle goes off when another one comes on, or when the worn one is tapped again (the
    // pages' group lets no toggle be on, for a player without a trail): the next frame's
    // refresh puts the worn one back on, after the group has done its work.
    After(0, [this] { RefreshAllSkinToggles(); });
    return;
  }
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  // With an argument CurSkinID sets the worn skin; without one, as in CB_UnlockSkin, it reads it.
  // It is set before the portrait and the toggles are redrawn from it.
  skins.CurSkinID(item._skinID);
  RefreshPlayer();
  // Every toggle: the one worn before went off through the group and may have been kept on.
  RefreshAllSkinToggles();
}

void UI_IF_SelectSkin::OnColorButton(UI_Item_ToggleSkin_Color& item, int colour) {
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  if (item._toggle != nullptr) item._toggle->SetIsOn(true);  // wears the skin (colour 0) when another was worn
  // Set here too, so the skin is worn even when the item has no toggle to switch on.
  skins.CurSkinID(item._skinID);
  // Comes after the skin is worn, since putting on another skin starts it at colour 0 and would
  // undo the choice.
  skins.CurSkinColorIndex(colour);
  RefreshPlayer();
  RefreshAllSkinToggles();
}

void UI_IF_SelectSkin::OnTrailingToggle(UI_Item_ToggleTrailing& item, bool on) {
  if (_refreshing) return;
  if (!on) {
    // Waits for the next frame for the reason given in OnSkinToggle.
    After(0, [this] { RefreshAllTrailingToggles(); });
    return;
  }
  GL_TrailingSystem::instance().CurTrailingID(item._trailingID);
  RefreshAllTrailingToggles();
}

void UI_IF_SelectSkin::OnTrailingAD(UI_Item_ToggleTrailing& item) {
  if (GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::UnlockTail)) {
    GL_AD_Logic::instance().AD_UnlockTrailing(item._trailingID);
  } else {
    // Clearing the flag makes the poll in onUpdate ask for an ad again.
    _TrailingADReady = false;
  }
}

void UI_IF_SelectSkin::CB_UnlockSkin(int id) {
  // Can be null when the skin has no toggle; the redraws below still run.
  UI_Item_ToggleSkin* item = SkinToggle(id);
  if (item != nullptr && item->_toggle != nullptr) {
    item->_toggle->SetInteractable(true);
    // Switching the toggle on raises OnSkinToggle, which is what puts the new skin on.
    item->_toggle->SetIsOn(true);
  }
  // Done after the unlock, so the buy row goes away if this was the last skin of its type.
  RefreshSkinPage();
  RefreshAllSkinToggles();
  // Read back from the system, so the mark and the burst go to the skin really worn. If that skin
  // has no toggle, only the portrait is redrawn.
  UI_Item_ToggleSkin* worn = SkinToggle(GL_SkinSystem::instance().CurSkinID());
  if (worn == nullptr) {
    RefreshPlayer();
    return;
  }
  // The new skin's lock shows for a moment while the burst plays, then lifts.
  _markedSkinID = worn->_skinID;
  if (worn->_imgLocked != nullptr) worn->_imgLocked->SetActive(true);
  PlayUnlockEffect(*worn);
  // The delayed call holds a reference and looks the toggle up again, as it may be gone by then.
  eng::Ref<UI_Item_ToggleSkin> wornRef(worn);
  After(kUnlockMarkTime, [this, wornRef] {
    _markedSkinID = 0;
    if (UI_Item_ToggleSkin* w = wornRef.Get(); w != nullptr && w->_imgLocked != nullptr) w->_imgLocked->SetActive(false);
    RefreshPlayer();
  });
}

void UI_IF_SelectSkin::PlayUnlockEffect(UI_Item_ToggleSkin& at) {
  // Only one burst is kept: a second unlock removes the first one's effect before its own starts.
  if (CurEffect.Get() != nullptr) eng::Object::Destroy(CurEffect.Get());
  CurEffect = eng::Ref<eng::GameObject>(UI_Burst::Play(_unlockEffect, *at.transform()));
}

void UI_IF_SelectSkin::CB_AddCoin() {
  // Only the burst is played here; no coins are added.
  if (eng::GameObject* button = Child("BtnGetMoneyAD")) PlayCoinBurst(*button->transform());
}

void UI_IF_SelectSkin::CB_UnlockTrailing(int id) {
  // Brings the new trail's toggle up to date before it is switched on. Switching it on raises
  // OnTrailingToggle, which wears the trail.
  RefreshAllTrailingToggles();
  if (UI_Item_ToggleTrailing* item = TrailingToggle(id); item != nullptr && item->_toggle != nullptr) {
    item->_toggle->SetIsOn(true);
  }
  // Runs even when the trail has no toggle, and leaves the toggles showing what the trail system
  // holds.
  RefreshAllTrailingToggles();
}

}  // namespace velmora
