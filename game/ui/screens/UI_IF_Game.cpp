/*
 * Drives the in-run HUD by polling. onUpdate compares the game state with GameRoot's active flag:
 * the switch into Playing calls Refresh, the switch out undoes what play changed, and each playing
 * frame repaints the skill buttons and moves the darkness to the figure. Coin changes come in
 * through RefreshMoneyNum, which either starts a counting routine or sets the number at once; both
 * end in ShowCoins. curMoney holds the last accepted amount, which can be ahead of the number on
 * screen. Init has to run first, because it stores the root offsets, the shade and the key list.
 */
#include "game/ui/screens/UI_IF_Game.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Components.h"
#include "engine/ui/Canvas.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/player/GL_Character.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/widgets/UIKit.h"
#include "game/ui/widgets/UIUtils.h"

namespace velmora {

namespace {

// Null both before the manager exists and while it is still initialising, so one null check covers
// both cases for the callers.
GL_SceneManager* Scenes() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  return scenes != nullptr && scenes->IsInitialised() ? scenes : nullptr;
}

// Without a usable manager the level counts as Normal, which makes SkillAllowed accept each skill
// and Refresh show the keys.
ELevelType LevelType() {
  GL_SceneManager* scenes = Scenes();
  return scenes ? scenes->CurLevelType() : ELevelType::Normal;
}

EGameState State() {
  GL_Game* game = GL_Game::existing();
  return game ? game->GameState() : EGameState::None;
}

// Corners 0 and 2 lie diagonally opposite, so their mean is the centre whatever the pivot is.
eng::Vec2 ScreenCentre(eng::GameObject& go) {
  eng::Vec3 c[4];
  if (auto* rect = go.GetComponent<eng::ui::RectTransform>()) rect->GetWorldCorners(c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// A screen point in the local space of `parent`'s rectangle (the canvas draws in screen pixels).
eng::Vec2 ScreenToLocal(eng::Transform& parent, eng::Vec2 screen) {
  const eng::Vec3 local = parent.InverseTransformPoint({screen.x, screen.y, 0});
  return {local.x, local.y};
}

}  // namespace

// Each row ties a skill to the names of its child objects. The loops below look the children up by
// these names, so a renamed child in the layout needs the same change here.
const UI_IF_Game::SkillButton UI_IF_Game::kSkills[3] = {
    {ESkillType::Gun, "BtnGun", "ImgGunMask", "TextGunTimer", "IconGun", "ImgGunLock"},
    {ESkillType::Reducer, "BtnReducer", "ImgReducerMask", "TextReducerTimer", "IconReducer", "ImgReducerLock"},
    {ESkillType::Potion, "BtnPotion", "ImgPotionMask", "TextPotionTimer", "IconPotion", "ImgPotionLock"},
};

void UI_IF_Game::Reflect(eng::Reflector& r) {
  r.field("_minfontSize", &UI_IF_Game::_minfontSize)
      .field("_maxfontSize", &UI_IF_Game::_maxfontSize)
      .field("_GuideCurve", &UI_IF_Game::_GuideCurve);
}

eng::Color UI_IF_Game::PackTextColor() { return {59 / 255.0f, 35 / 255.0f, 149 / 255.0f, 1.0f}; }
eng::Color UI_IF_Game::BlueCoinColor() { return {74 / 255.0f, 117 / 255.0f, 231 / 255.0f, 1.0f}; }

// Times before the first key or after the last take that key's factor, and an empty curve gives 1.
// The keys must be in ascending time. With keys (0, 1), (0.5, 2), (1, 1), t = 0.25 lies halfway
// through the first segment and gives 1.5. The b.x > a.x test keeps a segment without length from
// dividing by zero.
float UI_IF_Game::GuideCurve(float t) const {
  if (_GuideCurve.empty()) return 1.0f;
  if (t <= _GuideCurve.front().x) return _GuideCurve.front().y;
  for (size_t i = 1; i < _GuideCurve.size(); ++i) {
    const eng::Vec2 a = _GuideCurve[i - 1], b = _GuideCurve[i];
    if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
  }
  return _GuideCurve.back().y;
}

void UI_IF_Game::Init() {
  SetLayer(SUIFW::UIFormType::Fixed, SUIFW::UIFormLucenyType::ImPenetrable);
  // Starts at the saved amount, so the first delayed refresh counts from what the player already
  // had and not from 0.
  curMoney = GL_CoreData::instance().MoneyNumber();
  if (auto* root = Child<eng::ui::RectTransform>("root")) {
    _rootOffsetMin = root->offsetMin();
    _rootOffsetMax = root->offsetMax();
  }
  // The mask only places the darkness; the world draws it, under the guards' cones.
  if (auto* mask = Child<eng::ui::Image>("DarkMask")) {
    _shade = std::make_unique<DarkShade>(mask->sprite());
    // Only the Image component goes off. The object stays as it is, since UpdateShade still reads
    // its rectangle and its active flag.
    mask->SetEnabled(false);
  }
  if (eng::GameObject* keys = Child("KeyRoot")) {
    // The child order is the order in which RefreshKey fills the keys. The list is only appended
    // to, so Init must run once per form.
    for (int i = 0; i < keys->transform()->childCount(); ++i) _keys.push_back(keys->transform()->GetChild(i)->gameObject());
  }
  // In all three skill handlers the refresh follows the use, so the icon's guide animation is
  // decided from the state the skill has afterwards.
  RigisterButtonObjectEvent("BtnGun", [this](eng::GameObject*) {
    GL_SkillSystem::instance().UseSkillGun();
    RefreshItemNumberText();
  });
  RigisterButtonObjectEvent("BtnReducer", [this](eng::GameObject*) {
    GL_SkillSystem::instance().UseSkillReducer();
    RefreshItemNumberText();
  });
  RigisterButtonObjectEvent("BtnPotion", [this](eng::GameObject*) {
    GL_SkillSystem::instance().UseSkillPotion();
    RefreshItemNumberText();
  });
  RigisterButtonObjectEvent("BtnReSet", [](eng::GameObject*) {
    if (GL_SceneManager* scenes = Scenes()) scenes->RefreshLevel();
  });
  RigisterButtonObjectEvent("BtnBack", [](eng::GameObject*) { GL_Game::instance().SetGameState(EGameState::GameMain); });
  RigisterButtonObjectEvent("BtnSkip", [](eng::GameObject*) {
    if (GL_SceneManager* scenes = Scenes()) scenes->CB_Skip();
  });
}

// Tells whether the current level permits the skill, which is separate from whether the player has
// unlocked it. Normal levels permit all; on other levels the plot pack's flags decide, and without
// pack data nothing is permitted.
bool UI_IF_Game::SkillAllowed(ESkillType type) const {
  if (LevelType() == ELevelType::Normal) return true;
  GL_SceneManager* scenes = Scenes();
  const SPlotPackageInfo* pack = scenes ? scenes->GetCurPlotLevelInfo() : nullptr;
  if (pack == nullptr) return false;
  switch (type) {
    case ESkillType::Gun: return pack->_useGun;
    case ESkillType::Reducer: return pack->_useReducer;
    case ESkillType::Potion: return pack->_usePotion;
    default: return false;
  }
}

// GameRoot's active flag doubles as the memory of the previous frame, so each switch branch runs
// once per change. Pause counts as leaving play too, hence Refresh runs again on the way back.
void UI_IF_Game::onUpdate() {
  eng::GameObject* gameRoot = Child("GameRoot");
  const bool playing = State() == EGameState::Playing;
  if (gameRoot != nullptr) {
    if (playing && !gameRoot->activeSelf()) {
      gameRoot->SetActive(true);
      Refresh();
    } else if (!playing && gameRoot->activeSelf()) {
      gameRoot->SetActive(false);
      // GuideFlight hides its icon only at its own end, so a flight stopped halfway needs the icon
      // hidden here.
      StopRoutine(_guide);
      Show("ImgItemIcon", false);
      // Back to its own offsets (with the tall screens' top inset it was made with).
      if (auto* root = Child<eng::ui::RectTransform>("root")) {
        root->SetOffsetMin(_rootOffsetMin);
        root->SetOffsetMax(_rootOffsetMax);
      }
    }
  }
  // The shade is drawn in the world and not below GameRoot, so switching GameRoot off would leave
  // the darkness standing.
  if (!playing) {
    if (_shade) _shade->Show(false);
    return;
  }
  UpdateSkillButtons();
  UpdateShade();
}

void UI_IF_Game::OnHide() {
  if (_shade) _shade->Show(false);
}

// The mask is moved onto the figure before its corners are read, so the shade gets this frame's
// position. Without an active mask, a figure or a camera, the shade is hidden instead.
void UI_IF_Game::UpdateShade() {
  eng::GameObject* dark = Child("DarkMask");
  GL_Character* figure = GL_Character::Figure();
  const eng::Camera* camera = eng::Camera::main();
  const bool shown = dark != nullptr && dark->activeInHierarchy() && figure != nullptr && camera != nullptr;
  if (shown) {
    auto* rect = dark->GetComponent<eng::ui::RectTransform>();
    UIUtils::WorldPosToUIAnchoredPosition(figure->transform()->position(), rect);
    if (_shade && rect) {
      eng::Vec3 c[4];
      rect->GetWorldCorners(c);  // screen pixels
      // Corners (100, 200) and (500, 800) give the centre (300, 500) and the size (400, 600).
      const eng::Vec2 low(c[0].x, c[0].y), high(c[2].x, c[2].y);
      _shade->Cover((low + high) * 0.5f, high - low, camera->View(), eng::ui::Canvas::ScreenSize());
    }
  } else if (_shade) {
    _shade->Show(false);
  }
}

void UI_IF_Game::UpdateSkillButtons() {
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  for (const SkillButton& s : kSkills) {
    eng::GameObject* buttonObject = Child(s.button);
    if (buttonObject == nullptr || !buttonObject->activeSelf()) continue;
    auto* button = buttonObject->GetComponent<eng::ui::Button>();
    GL_SkillBase* skill = skills.GetSkill(s.type);
    eng::GameObject* mask = Child(s.mask);
    // A visible button can still be barred by the level: it then shows its lock, takes no presses
    // and has no cool-down mask, whatever state the skill is in.
    if (!SkillAllowed(s.type) || skill == nullptr) {
      if (button) button->SetInteractable(false);
      if (mask) mask->SetActive(false);
      Show(s.lock, true);
      continue;
    }
    Show(s.lock, false);
    const ESkillState state = skill->SkillState();
    if (button) button->SetInteractable(state == ESkillState::Usable);
    // The mask's flag still holds the previous frame's state here, so an active mask with the
    // cool-down over marks the very frame it ended, and the animation plays once. This must stay
    // ahead of the SetActive below, which overwrites that flag.
    if (mask != nullptr && mask->activeSelf() && state != ESkillState::CoolDown) {
      if (auto* animator = Child<eng::Animator>(s.icon)) animator->Play("ItemBtnScaleCD");
    }
    if (mask) mask->SetActive(state == ESkillState::CoolDown);
    const float remaining = skill->CoolDown();
    // The cast drops the fraction, so 2.9 seconds left are shown as 2.
    SetText(s.timer, UIUtils::GetSecondString_HMS(static_cast<int>(remaining)));
    if (auto* image = mask ? mask->GetComponent<eng::ui::Image>() : nullptr) {
      // The fill is the share of the cool-down still to run: 3 of 12 seconds left gives 0.25. A
      // length of zero would divide by zero, so it gives an empty mask.
      image->SetFillAmount(skill->_curParam > 0 ? remaining / skill->_curParam : 0.0f);
    }
  }
}

// Visibility follows the player's unlocks alone. An unlocked skill which the current pack forbids
// keeps its button, and UpdateSkillButtons puts the lock on it.
void UI_IF_Game::ShowUnlockedSkillButtons() {
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  for (const SkillButton& s : kSkills) Show(s.button, !skills.IsSkillLocked(s.type));
}

void UI_IF_Game::Refresh() {
  ShowCoins(GL_CoreData::instance().MoneyNumber());
  GL_Game* game = GL_Game::existing();
  // Coming back from Pause leaves the buttons as visible or hidden as they were; any other entry
  // sets them anew.
  if (game == nullptr || game->LastGameState() != EGameState::Pause) ShowUnlockedSkillButtons();
  // The skill states are read when the delay has passed, not at the moment of this call.
  After(kItemNumberDelay, [this] { RefreshItemNumberText(); });
  RefreshKey();
  Show("BtnSkip", true);
  GL_SceneManager* scenes = Scenes();
  Show("SkipRoot", !(scenes != nullptr && scenes->IsGuideFloor()));
  Show("KeyParent", LevelType() == ELevelType::Normal);
  Show("DarkMask", LevelType() == ELevelType::Dark);
}

// Sets the "isScale" flag of the skill icons and writes no text. An icon gets it only on a guide
// floor, only for the chapter's own skill, and only while that skill is usable. Icons not active
// in the hierarchy are passed over, so buttons must be shown before this is called.
void UI_IF_Game::RefreshItemNumberText() {
  GL_SceneManager* scenes = Scenes();
  const SChapterInfo* chapter = scenes ? scenes->GetCurChapterData() : nullptr;
  const bool guide = scenes != nullptr && scenes->IsGuideFloor();
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  for (const SkillButton& s : kSkills) {
    auto* animator = Child<eng::Animator>(s.icon);
    if (animator == nullptr || !animator->gameObject()->activeInHierarchy()) continue;
    GL_SkillBase* skill = skills.GetSkill(s.type);
    const bool usable = skill != nullptr && skill->SkillState() == ESkillState::Usable;
    animator->SetBool("isScale", usable && chapter != nullptr && chapter->_skillType == s.type && guide);
  }
}

void UI_IF_Game::SwitchItemList() {
  ShowUnlockedSkillButtons();
  RefreshItemNumberText();
}

// With a count of 2 the keys 0 and 1 light up. A count above the number of icons lights them all.
void UI_IF_Game::RefreshKey() {
  const int keys = GL_CoreData::instance().CardNumber();
  for (size_t i = 0; i < _keys.size(); ++i) _keys[i]->SetActive(static_cast<int>(i) < keys);
}

// The delayed form counts from the last accepted amount to the new one; gains wait 0.2 seconds
// first, losses start at once. curMoney takes the new amount immediately, so a repeated call with
// the same total does nothing. An inactive form starts no routine and only takes over the amount.
void UI_IF_Game::RefreshMoneyNum(bool isDelay) {
  const int coins = GL_CoreData::instance().MoneyNumber();
  if (isDelay) {
    if (curMoney == coins) return;
    const float wait = coins > curMoney ? kCountUpWait : 0.0f;
    if (gameObject()->activeInHierarchy()) StartRoutine(CountRoutine(curMoney, coins, wait));
    curMoney = coins;
    return;
  }
  // A count still running would write over the number set below. Stopping it also skips its last
  // line, so the small font is restored here.
  StopAllRoutines();
  if (auto* label = CoinLabel()) label->SetFontSize(_minfontSize);
  ShowCoins(coins);
  curMoney = coins;
}

// With a base of 200, 1234 has one digit beyond three and gives 238; five digits give 276, and so
// do six or more. Negative counts are measured as 0.
float UI_IF_Game::CoinPillWidth(float base, int coins) {
  const int digits = static_cast<int>(std::to_string(std::max(coins, 0)).size());
  return base + kCoinDigitWidth * static_cast<float>(std::clamp(digits - 3, 0, 2));
}

void UI_IF_Game::ShowCoins(int coins) {
  if (auto* label = CoinLabel()) label->SetText(CoinText(coins));
  auto* pill = Child<eng::ui::RectTransform>("ImgCoinBg");
  if (pill == nullptr) return;
  // Taken once, before the first resize. Later the pill's size is this method's own result, and
  // using it as the base would widen the pill on every call.
  if (_coinPillBase <= 0) _coinPillBase = pill->sizeDelta().x;
  const float width = CoinPillWidth(_coinPillBase, coins);
  // The position refers to the pivot, so a wider pill has to move to keep its left edge. With
  // pivot 0.5, x = 100 and width 200, the edge is at 0; at width 238 the new x is 119 and the edge
  // is still at 0.
  const float left = pill->anchoredPosition().x - pill->sizeDelta().x * pill->pivot().x;
  pill->SetSizeDelta({width, pill->sizeDelta().y});
  pill->SetAnchoredPosition({left + width * pill->pivot().x, pill->anchoredPosition().y});
}

eng::Routine UI_IF_Game::CountRoutine(int from, int to, float wait) {
  if (wait > 0) co_await eng::Seconds{wait};
  eng::ui::Text* label = CoinLabel();
  if (label == nullptr) co_return;
  label->SetFontSize(_maxfontSize);
  float elapsed = 0;
  while (true) {
    // Capped at kCountTime, so the last pass has a ratio of exactly 1 and shows the target. From
    // 100 to 160, half the time shows 130.
    elapsed = std::min(elapsed + eng::Time::deltaTime(), kCountTime);
    const float value = static_cast<float>(from) + static_cast<float>(to - from) * (elapsed / kCountTime);
    ShowCoins(static_cast<int>(value));
    if (elapsed >= kCountTime) break;
    co_await eng::NextFrame{};
  }
  label->SetFontSize(_minfontSize);
}

void UI_IF_Game::PlayCoinEffect(const eng::Vec3& startPos) {
  GL_SceneManager* scenes = Scenes();
  if (scenes == nullptr || !scenes->_moneyEffect) return;
  Gl_EffectManager::instance().PlayEffect(scenes->_moneyEffect, nullptr, startPos);
}

// Both ends of the flight are converted to the local space of the icon's parent, because
// GuideFlight writes them as the icon's anchored position.
void UI_IF_Game::GuideUnlockItem(ESkillType type) {
  eng::GameObject* iconObject = Child("ImgItemIcon");
  if (iconObject == nullptr || !gameObject()->activeInHierarchy()) return;
  auto* icon = iconObject->GetComponent<eng::ui::Image>();
  SetSprite(icon, GL_RewardSystem::instance().SkillIcon(type));
  eng::Transform* parent = iconObject->transform()->parent();
  if (parent == nullptr) return;
  // From where the guide's item lay, to the skill's own icon (the origin for other skills).
  eng::Vec2 start{0, 0};
  const eng::Camera* camera = eng::Camera::main();
  if (camera != nullptr) {
    const eng::Vec3 screen = camera->WorldToScreenPoint(GL_NewbieGuide::instance()._guideItemStartPos);
    start = ScreenToLocal(*parent, {screen.x, screen.y});
  }
  eng::Vec2 end{0, 0};
  for (const SkillButton& s : kSkills) {
    if (s.type != type) continue;
    if (eng::GameObject* target = Child(s.icon)) end = ScreenToLocal(*parent, ScreenCentre(*target));
  }
  // Two flights would fight over the one icon, so the earlier one ends first. The handle is kept
  // for onUpdate, which stops the flight when play ends.
  StopRoutine(_guide);
  _guide = StartRoutine(GuideFlight(start, end));
}

eng::Routine UI_IF_Game::GuideFlight(eng::Vec2 start, eng::Vec2 end) {
  eng::GameObject* iconObject = Child("ImgItemIcon");
  if (iconObject == nullptr) co_return;
  auto* rect = iconObject->GetComponent<eng::ui::RectTransform>();
  auto place = [&](eng::Vec2 p) {
    if (rect) rect->SetAnchoredPosition(p);
  };
  place(start);
  iconObject->SetActive(true);
  co_await eng::Seconds{0.5f};
  for (float t = 0; t < 1.0f; t += eng::Time::deltaTime()) {
    // t runs in seconds, so the flight takes about one. A curve value of 1 gives even speed; a
    // value of 0.5 at t = 0.5 puts the icon a quarter of the way along.
    const float f = t * GuideCurve(t);
    place(start + (end - start) * f);
    co_await eng::NextFrame{};
  }
  co_await eng::Seconds{0.1f};
  iconObject->SetActive(false);
  // The button appears only once the icon has arrived. It must be shown before the next call,
  // which skips inactive icons.
  ShowUnlockedSkillButtons();
  RefreshItemNumberText();
}

// Only the image is switched off; its rectangle stays, so ShowCoins can go on resizing it.
void UI_IF_Game::HideCoinBG() {
  if (auto* bg = Child<eng::ui::Image>("ImgCoinBg")) bg->SetEnabled(false);
  if (auto* coins = CoinLabel()) coins->SetColor(eng::Color::White());
}

void UI_IF_Game::ShowCoinBG() {
  if (auto* bg = Child<eng::ui::Image>("ImgCoinBg")) bg->SetEnabled(true);
}

void UI_IF_Game::SetCoinBGBule() {
  if (auto* bg = Child<eng::ui::Image>("ImgCoinBg")) bg->SetColor(BlueCoinColor());
}

// The same colour RefreshUIColor gives the plate on Normal levels. A later RefreshUIColor replaces
// this one and the blue alike.
void UI_IF_Game::SetCoinBG() {
  if (auto* bg = Child<eng::ui::Image>("ImgCoinBg")) bg->SetColor(UIKit::ReadableOnWhite(UIKit::Accent()));
}

// Normal levels have white ink on an accent plate, the others dark ink on a white plate. The base
// class runs first, so the colours set here are the ones that stay.
void UI_IF_Game::RefreshUIColor() {
  KitForm::RefreshUIColor();
  const bool pack = LevelType() != ELevelType::Normal;
  const eng::Color accent = UIKit::ReadableOnWhite(UIKit::Accent());
  const eng::Color plate = pack ? eng::Color::White() : accent;
  const eng::Color ink = pack ? PackTextColor() : eng::Color::White();
  if (auto* bg = Child<eng::ui::Image>("ImgCoinBg")) bg->SetColor(plate);
  if (auto* level = Child<eng::ui::Text>("TextLevelNum")) level->SetColor(plate);
  if (auto* back = Child<eng::ui::Image>("BtnBack")) back->SetColor(plate);
  if (auto* coins = CoinLabel()) coins->SetColor(ink);
  if (auto* icon = Child<eng::ui::Image>("ImgBackIcon")) icon->SetColor(ink);
}

void UI_IF_Game::RefreshLanguage() {
  GL_SceneManager* scenes = Scenes();
  // The stored index counts from 0: index 4 is shown as level 5.
  const int level = scenes ? scenes->Progression().ArchiveInfo()._curLevelIndex + 1 : 1;
  SetText("TextLevelNum", Text(TextId::LevelNumber, level));
}

}  // namespace velmora
