// The collection screen "SelectSkin" on the booted game: its pages and dots, the buy row and its
// price, wearing skins, colours and trails, the trail ads and the coin ad.

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_SelectSkin.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"
#include "tests/game/screens/MetaScreens.h"

namespace velmora {
namespace {

class Collection : public testing::MetaScreens {
 protected:
  UI_IF_SelectSkin* Form() { return BootedGame::Form<UI_IF_SelectSkin>("SelectSkin"); }
  void OpenCollection() {
    Open("SelectSkin");
    ASSERT_NE(Form(), nullptr);
  }
  // Centres skin page `index` as a finished drag would.
  void CentreSkinPage(int index) {
    ScrollViweCenterOnChild* pager = Form()->SkinScroller();
    pager->Page(index - pager->curChildIndex);
    Frames(16);
  }
  bool Interactable(const char* button) { return Form()->Child<eng::ui::Button>(button)->interactable(); }
  std::string Sprite(const char* image) {
    const auto& s = Form()->Child<eng::ui::Image>(image)->sprite();
    return s ? s->path() : "";
  }
  static GL_SkinSystem& Skins() { return GL_SkinSystem::instance(); }
  static GL_TrailingSystem& Trails() { return GL_TrailingSystem::instance(); }
};

TEST_F(Collection, PagesHoldTheSkinsOfTheirWayOfUnlockingInTableOrderWithOneDotEach) {
  OpenCollection();
  const struct {
    EUnlockType page;
    std::vector<int> skins;
  } pages[] = {{EUnlockType::CoinUnlock1, {1, 2, 3}}, {EUnlockType::CoinUnlock2, {4, 5}}, {EUnlockType::ChestUnlock, {6, 7}},
               {EUnlockType::SpecialUnlock, {8, 9, 10}}, {EUnlockType::OwnedUnlock, {11}}};
  eng::Transform* content = Form()->Child("SkinContent")->transform();
  ASSERT_EQ(content->childCount(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* page = content->GetChild(i)->gameObject()->GetComponent<UI_Item_SkinGroup>();
    EXPECT_EQ(page->UnlockType(), pages[i].page);
    std::vector<int> ids;
    for (auto* item : page->gameObject()->GetComponentsInChildren<UI_Item_ToggleSkin>(true)) ids.push_back(item->_skinID);
    EXPECT_EQ(ids, pages[i].skins);
  }
  // The default skin takes the colour toggle, the owned page the store toggle.
  EXPECT_NE(dynamic_cast<UI_Item_ToggleSkin_Color*>(Form()->SkinToggle(1)), nullptr);
  EXPECT_NE(dynamic_cast<UI_Item_ToggleSkin_Store*>(Form()->SkinToggle(11)), nullptr);
  EXPECT_EQ(Form()->SkinDots().size(), 5u);
  // Trails: the special page with the default trail, and the owned page with the reward trail.
  EXPECT_EQ(Form()->TrailingToggles().size(), 6u);
  EXPECT_NE(dynamic_cast<UI_Item_ToggleTrailing_Store*>(Form()->TrailingToggle(2)), nullptr);
  EXPECT_EQ(Form()->TrailingDots().size(), 2u);
}

TEST_F(Collection, TheBuyButtonNeedsTheCentredPagesPriceAndAllUnlockedHidesTheRow) {
  OpenCollection();
  const struct {
    const char* what;
    int page;
    int coins;
    bool row;
    bool interactable;
  } cases[] = {
      {"299 of 300", 0, kSkinPrice1 - 1, true, false},
      {"300 of 300", 0, kSkinPrice1, true, true},
      {"second class, 300 of 1500", 1, kSkinPrice1, true, false},
      {"second class, 1500", 1, kSkinPrice2, true, true},
      {"chests sell nothing", 2, 99999, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CentreSkinPage(c.page);
    Coins(c.coins);
    Frames(1);
    EXPECT_EQ(Form()->IsActive("RootBtnList"), c.row);
    EXPECT_EQ(Interactable("BtnUnlockByMoney"), c.interactable);
  }
  CentreSkinPage(1);
  EXPECT_EQ(Form()->GetText("TextUnlockCost"), std::to_string(kSkinPrice2));
  // With every skin of the second class unlocked, its page shows no buy row.
  Skins().UnlockSkin(4);
  Form()->RefreshSkinPage();
  EXPECT_TRUE(Form()->IsActive("RootBtnList"));
  Skins().UnlockSkin(5);
  Form()->RefreshSkinPage();
  EXPECT_FALSE(Form()->IsActive("RootBtnList"));
  CentreSkinPage(0);
  EXPECT_TRUE(Form()->IsActive("RootBtnList"));
}

TEST_F(Collection, EachPageShowsItsHintAndTheDotsFollowTheCentredPage) {
  OpenCollection();
  const char* hints[] = {"ImgChest", "ImgChapter", "ImgStore_Skin"};
  const struct {
    int page;
    const char* hint;  // none for the coin pages
  } cases[] = {{0, nullptr}, {2, "ImgChest"}, {3, "ImgChapter"}, {4, "ImgStore_Skin"}, {1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    CentreSkinPage(c.page);
    for (const char* hint : hints) EXPECT_EQ(Form()->IsActive(hint), c.hint != nullptr && std::string(c.hint) == hint) << hint;
    for (size_t i = 0; i < Form()->SkinDots().size(); ++i)
      EXPECT_EQ(Form()->SkinDots()[i]->sprite(), static_cast<int>(i) == c.page ? Form()->_pointOn : Form()->_pointOff);
  }
}

TEST_F(Collection, AFingerFlickAndTheMouseWheelPageTheSkins) {
  OpenCollection();
  ScrollViweCenterOnChild* pager = Form()->SkinScroller();
  const eng::Vec2 middle = Session::FindTapTarget("SelectSkin/SkinScrollViewCenter").screen;
  // A quick flick to the left: the next page.
  device.Script().Drag(0, middle + eng::Vec2(150, 0), middle - eng::Vec2(150, 0), 4).Release(0);
  Frames(30);
  EXPECT_EQ(pager->curChildIndex, 1);
  EXPECT_EQ(Form()->curSkinUnlockType, EUnlockType::CoinUnlock2);
  // The mouse drags like a finger: a slow drag most of a page on settles on the nearest page.
  device.Script().SetMouse(middle + eng::Vec2(450, 0), 0, true).Wait(1);
  for (int i = 1; i <= 20; ++i) device.Script().SetMouse(middle + eng::Vec2(450 - 45.0f * i, 0)).Wait(1);
  device.Script().SetMouseButton(0, false);
  Frames(50);
  EXPECT_EQ(pager->curChildIndex, 2);
  EXPECT_TRUE(Form()->IsActive("ImgChest"));
  // The wheel: down goes on, up goes back, one page a turn.
  device.Script().SetMouse(middle).Scroll({0, -1});
  Frames(20);
  EXPECT_EQ(pager->curChildIndex, 3);
  EXPECT_TRUE(Form()->IsActive("ImgChapter"));
  device.Script().Scroll({0, 1}).Wait(2).Scroll({0, 1});
  Frames(20);
  EXPECT_EQ(pager->curChildIndex, 1);
  EXPECT_EQ(Form()->curSkinUnlockType, EUnlockType::CoinUnlock2);
  EXPECT_EQ(Form()->SkinDots()[1]->sprite(), Form()->_pointOn);
  EXPECT_EQ(Form()->SkinDots()[3]->sprite(), Form()->_pointOff);
  EXPECT_NEAR(pager->container()->transform()->localPosition().x, pager->childrenPos()[1], 1e-3f);
}

TEST_F(Collection, BuyingWearsTheNewSkinAndMarksItWhileTheBurstPlays) {
  Skins().UnlockSkin(2);  // the first class has one locked skin left: the buy is certain
  Skins().CurSkinID(1);
  Coins(kSkinPrice1 + 20);
  OpenCollection();
  Tap("SelectSkin/BtnUnlockByMoney");
  EXPECT_EQ(Coins(), 20);
  EXPECT_EQ(Skins().CurSkinID(), 3);
  UI_Item_ToggleSkin* bought = Form()->SkinToggle(3);
  EXPECT_TRUE(bought->_toggle->isOn());
  EXPECT_FALSE(Form()->SkinToggle(1)->_toggle->isOn());
  EXPECT_TRUE(bought->_imgLocked->activeSelf());  // the lock lifts once the burst has begun
  ASSERT_NE(Form()->CurEffectObject(), nullptr);
  EXPECT_EQ(Form()->CurEffectObject()->transform()->parent(), bought->transform());
  Frames(12);
  EXPECT_FALSE(bought->_imgLocked->activeSelf());
  EXPECT_EQ(Sprite("ImgPlayer"), "Image/Icon/Skin/Skin03");
  // The first class is sold out: no buy row there any more.
  EXPECT_FALSE(Form()->IsActive("RootBtnList"));
  Frames(20);
  EXPECT_EQ(Form()->CurEffectObject(), nullptr);
}

TEST_F(Collection, AColourOfTheDefaultSkinWearsThatSkinInThatColourWhateverWasWorn) {
  Skins().UnlockSkin(6);  // worn at once
  OpenCollection();
  ASSERT_EQ(Skins().CurSkinID(), 6);
  Tap("SelectSkin/Skin1/ColorList/Color2");
  EXPECT_EQ(Skins().CurSkinID(), 1);
  EXPECT_EQ(Skins().CurSkinColorIndex(), 2);
  EXPECT_EQ(Sprite("ImgPlayer"), "Image/Icon/Skin/Skin01_3");
  EXPECT_EQ(Sprite("Skin1/ImgIcon"), "Image/Icon/Skin/Skin01_3");
  EXPECT_TRUE(Form()->SkinToggle(1)->_toggle->isOn());
  EXPECT_FALSE(Form()->SkinToggle(6)->_toggle->isOn());
  EXPECT_TRUE(Form()->IsActive("Skin1/ColorList/Color2/Mark"));
  EXPECT_FALSE(Form()->IsActive("Skin1/ColorList/Color0/Mark"));
  // Another skin worn, the default one shows its first colour again; a locked skin cannot be chosen.
  Form()->SkinScroller()->Page(2);
  Frames(16);
  Tap("SelectSkin/Skin6");
  EXPECT_EQ(Skins().CurSkinID(), 6);
  EXPECT_EQ(Sprite("Skin1/ImgIcon"), "Image/Icon/Skin/Skin01");
  EXPECT_EQ(Session::FindTapTarget("SelectSkin/Skin7").problem, "not interactable");
  EXPECT_TRUE(Form()->SkinToggle(7)->_imgLocked->activeSelf());
  // Tapping the worn skin again keeps it worn and marked.
  Tap("SelectSkin/Skin6");
  EXPECT_EQ(Skins().CurSkinID(), 6);
  EXPECT_TRUE(Form()->SkinToggle(6)->_toggle->isOn());
}

TEST_F(Collection, TrailsShowTheirLockOrTheirAdOfferAndTheAdUnlocksAndWearsThem) {
  // Trail 4 was tried in a level (offered for an ad from then on); 3 never was.
  Trails().TryOutTrailing(4);
  Trails().RefreshTryTrailingData();
  OpenCollection();
  Tap("SelectSkin/ToggleTrailing");
  EXPECT_TRUE(Form()->IsActive("TrailingRoot"));
  EXPECT_FALSE(Form()->IsActive("SkinRoot"));
  EXPECT_TRUE(Form()->IsActive("objToggleTrailingOn"));
  EXPECT_FALSE(Form()->IsActive("objToggleSkinOn"));
  EXPECT_EQ(Heard("logEvent Skin-Tail PageView"), 1u);
  const struct {
    int trail;
    bool lock, ad, interactable;
  } cases[] = {{1, false, false, true}, {3, true, false, false}, {4, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trail);
    UI_Item_ToggleTrailing* item = Form()->TrailingToggle(c.trail);
    EXPECT_EQ(item->_imgLocked->activeSelf(), c.lock);
    EXPECT_EQ(item->_btnADGet->activeSelf(), c.ad);
    EXPECT_EQ(item->_imgMask->activeSelf(), c.ad);
    EXPECT_EQ(item->_toggle->interactable(), c.interactable);
  }
  // With an ad ready the offered trail's button shows it within a second.
  EXPECT_TRUE(RunUntil([&] { return HasAD(Form()->TrailingToggle(4)->AdAnimator()); }, 45));
  EXPECT_FALSE(HasAD(Form()->TrailingToggle(3)->AdAnimator()));
  Tap("SelectSkin/Trailing4/BtnADGet");
  EXPECT_EQ(Heard("displayAd UnlockTail"), 1u);
  CompleteAd("UnlockTail");
  EXPECT_TRUE(Trails().CheckUnlocked(4));
  EXPECT_EQ(Trails().CurTrailingID(), 4);
  EXPECT_TRUE(Form()->TrailingToggle(4)->_toggle->isOn());
  EXPECT_FALSE(Form()->TrailingToggle(4)->_btnADGet->activeSelf());
  // Wearing another trail.
  Tap("SelectSkin/Trailing1");
  EXPECT_EQ(Trails().CurTrailingID(), 1);
  EXPECT_FALSE(Form()->TrailingToggle(4)->_toggle->isOn());
}

TEST_F(Collection, TheCoinAdPaysItsCoinsAndWithoutAnAdItsButtonGoesQuiet) {
  OpenCollection();
  EXPECT_EQ(Form()->GetText("TextGetMoneyAD"), "+" + std::to_string(kSkinPriceAD));
  EXPECT_EQ(Heard("strimo AddCoin gt_ad_button_show"), 1u);  // 0.02 s after the show
  auto* animator = Form()->Child<eng::Animator>("BtnGetMoneyAD");
  EXPECT_TRUE(HasAD(animator));
  Coins(10);
  Tap("SelectSkin/BtnGetMoneyAD");
  CompleteAd("AddCoin");
  EXPECT_EQ(Coins(), 10 + kSkinPriceAD);
  sdk->available = false;
  Tap("SelectSkin/BtnGetMoneyAD");
  EXPECT_FALSE(HasAD(animator));
  EXPECT_EQ(Heard("displayAd AddCoin"), 1u);
  // Polled once a second while quiet: back when an ad is ready again.
  sdk->available = true;
  EXPECT_TRUE(RunUntil([&] { return HasAD(animator); }, 45));
}

TEST_F(Collection, TheCloseButtonUpdatesTheMenusSkinDotAndTheCoinBarGetsItsColourBack) {
  OpenCollection();
  Coins(kSkinPrice1);  // enough for a skin: the menu's dot shows once the screen closes
  auto* coinBg = BootedGame::Form("Game")->Child<eng::ui::Image>("ImgCoinBg");
  EXPECT_EQ(coinBg->color(), UI_IF_Game::BlueCoinColor());
  Tap("SelectSkin/BtnClose");
  Frames(2);
  EXPECT_FALSE(Shown("SelectSkin"));
  EXPECT_NE(coinBg->color(), UI_IF_Game::BlueCoinColor());
  EXPECT_TRUE(BootedGame::Form("Main")->IsActive("ImgCanBuySkin"));
  // The menu's skin button opens the screen again, on the page it was left on.
  Tap("Main/BtnSkin");
  Frames(12);
  EXPECT_TRUE(Shown("SelectSkin"));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

class CollectionOnATablet : public Collection {
 protected:
  void SetUp() override {
    Collection::SetUp();
    eng::ScreenInfo tablet = device.Screen();
    tablet.width = 1536;
    tablet.height = 2048;  // 4:3: the canvas is 1080 x 1440
    device.SetScreen(tablet);
    Frames(2);
  }
  static float Bottom(eng::GameObject* go) {
    eng::Vec3 c[4];
    go->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(c);
    return c[0].y;
  }
  static float Top(eng::GameObject* go) {
    eng::Vec3 c[4];
    go->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(c);
    return c[2].y;
  }
};

TEST_F(CollectionOnATablet, TheScreenScalesDownSoThatThePagesDotsAndBuyRowKeepApart) {
  OpenCollection();
  EXPECT_NEAR(Form()->Child("root")->transform()->localScale().x, 1440.0f / 1920.0f, 1e-3f);
  EXPECT_LT(Top(Form()->Child("BtnUnlockByMoney")), Bottom(Form()->Child("PointRoot_Skin")));
  EXPECT_LT(Top(Form()->Child("PointRoot_Skin")), Bottom(Form()->Child("Skin1")));
  EXPECT_LT(Top(Form()->Child("SkinScrollViewCenter")), Bottom(Form()->Child("ImgPlayer")));
  // Back on a phone's shape: its own layout at full size.
  eng::ScreenInfo phone = device.Screen();
  phone.width = 1080;
  phone.height = 1920;
  device.SetScreen(phone);
  Frames(3);
  EXPECT_EQ(Form()->Child("root")->transform()->localScale().x, 1.0f);
  EXPECT_EQ(Form()->Child<eng::ui::RectTransform>("root")->offsetMax(), eng::Vec2(0, 0));
}

}  // namespace
}  // namespace velmora
