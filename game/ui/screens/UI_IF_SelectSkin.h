#pragma once
// The collection screen "SelectSkin": two tabs, skins and trails, each a row of pages (one per
// way of unlocking) that the paging scroller centres by finger, mouse drag or wheel, with a dot
// per page; a preview of the figure in the worn skin and colour; a buy button for a random
// skin of the centred coin page; rewarded ads for coins and for trails. Turning a toggle on
// wears that skin or trail at once.

#include <memory>
#include <vector>

#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "game/core/EUnlockType.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/CollectionItems.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class ScrollViweCenterOnChild;

class UI_IF_SelectSkin : public KitForm, public UI_IF_SelectSkinCalls {
 public:
  static void Reflect(eng::Reflector& r);

  // The pages, in order, of each tab.
  static const std::vector<EUnlockType>& SkinPages();
  static const std::vector<EUnlockType>& TrailingPages();
  // The unlock types of the skins (trails) that page `type` shows.
  static std::vector<EUnlockType> SkinTypesOfPage(EUnlockType page);
  static std::vector<EUnlockType> TrailingTypesOfPage(EUnlockType page);
  static constexpr float kShowDelay = 0.02f;      // the ad buttons' check after a show
  static constexpr float kUnlockMarkTime = 0.25f;  // the lock shown over a newly bought skin
  static constexpr float kLayoutHeight = 1920.0f;  // the height the screen is laid out for

  std::shared_ptr<eng::Template> _skinGroup, _trailingGroup, _unlockEffect;
  std::shared_ptr<eng::Sprite> _pointOn, _pointOff;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void RefreshUIColor() override;
  void onUpdate() override;
  void OnHide() override;

  // The buy button: a random locked skin of the centred page's type, bought with coins.
  void OnClickUnlockByMoney();
  void CB_UnlockSkin(int id);
  void CB_AddCoin() override;
  void CB_UnlockTrailing(int id) override;

  // From the toggles.
  void OnSkinToggle(UI_Item_ToggleSkin& item, bool on);
  void OnColorButton(UI_Item_ToggleSkin_Color& item, int colour);
  void OnTrailingToggle(UI_Item_ToggleTrailing& item, bool on);
  void OnTrailingAD(UI_Item_ToggleTrailing& item);

  void RefreshAllSkinToggles();
  void RefreshAllTrailingToggles();
  void RefreshPlayer();
  // The centred pages' hints, buy row, price and dots.
  void RefreshSkinPage();
  void RefreshTrailingPage();
  // The price of the centred skin page (0 when it sells nothing).
  int CurPagePrice() const;

  const std::vector<UI_Item_ToggleSkin*>& SkinToggles() const { return _ToggleList_skin; }
  const std::vector<UI_Item_ToggleTrailing*>& TrailingToggles() const { return _ToggleList_Trailing; }
  UI_Item_ToggleSkin* SkinToggle(int skinID) const;
  UI_Item_ToggleTrailing* TrailingToggle(int trailingID) const;
  ScrollViweCenterOnChild* SkinScroller() const { return _skinScroll; }
  ScrollViweCenterOnChild* TrailingScroller() const { return _trailingScroll; }
  const std::vector<eng::ui::Image*>& SkinDots() const { return _imgPointList_Skin; }
  const std::vector<eng::ui::Image*>& TrailingDots() const { return _imgPointList_Trailing; }
  eng::GameObject* CurEffectObject() const { return CurEffect.Get(); }

  EUnlockType curSkinUnlockType = EUnlockType::CoinUnlock1;
  EUnlockType curTrailngUnlockType = EUnlockType::SpecialUnlock;
  bool _TrailingADReady = false;
  AdPoll timer;

 private:
  void BuildSkinPages();
  void BuildTrailingPages();
  // Shows one tab's root and look; `report` sends its page view when it comes on.
  void ShowTab(bool skins, bool on, bool report);
  void ReportPageView() const;
  void SetDots(const std::vector<eng::ui::Image*>& dots, int centred) const;
  void PlayUnlockEffect(UI_Item_ToggleSkin& at);
  eng::Animator* MoneyAdAnimator() const;

  std::vector<UI_Item_ToggleSkin*> _ToggleList_skin;
  std::vector<UI_Item_ToggleTrailing*> _ToggleList_Trailing;
  std::vector<eng::ui::Image*> _imgPointList_Skin, _imgPointList_Trailing;
  std::vector<UI_Item_SkinGroup*> _skinPages;
  std::vector<UI_Item_TrailingGroup*> _trailingPages;
  ScrollViweCenterOnChild* _skinScroll = nullptr;
  ScrollViweCenterOnChild* _trailingScroll = nullptr;
  eng::Ref<eng::GameObject> CurEffect;
  int _markedSkinID = 0;      // the skin whose unlock is being shown
  eng::Vec2 _rootOffsetMin{0.0f}, _rootOffsetMax{0.0f};  // "root"'s own, while it is scaled to a short screen
  bool _rootOffsetsKept = false;
  bool _refreshing = false;  // toggles are being set by the form, not by the player
};

}  // namespace velmora
