/*
 * Shows the chapter's progress as a row of cells in the menu and the level's name during play.
 * onUpdate watches for a change of game state and calls RefreshMainUI or RefreshGameUI once per
 * change; in the menu it also sends a periodic pulse along the cells. BuildCells fills the lists
 * which ColourCells, Pulse and Switch then work on, and runs only when the chapter changes. Switch
 * fades the cells out, so RefreshMainUI restores their opacity on each return. Both refreshes stop
 * running routines first, as a leftover fade or pulse would work against the new look.
 */
#include "game/ui/screens/UI_IF_GameTop.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/render/Components.h"
#include "engine/ui/Layout.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/ui/widgets/UIKit.h"

namespace velmora {

namespace {

// Null as well while the manager exists but is not initialised, so progress is not read too early.
GL_SceneManager* Scenes() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  return scenes != nullptr && scenes->IsInitialised() ? scenes : nullptr;
}

}  // namespace

void UI_IF_GameTop::Reflect(eng::Reflector& r) {
  r.field("_cellShort", &UI_IF_GameTop::_cellShort)
      .field("_cellLong", &UI_IF_GameTop::_cellLong)
      .field("_colorCurrLevel", &UI_IF_GameTop::_colorCurrLevel);
}

void UI_IF_GameTop::Init() {
  SetLayer(SUIFW::UIFormType::Fixed, SUIFW::UIFormLucenyType::ImPenetrable);
  SortOnItsOwnAfterCreation(kSortingOrder);
  // The template's size and colour are stored before UsePlayLook can overwrite them; they are the
  // only source for the menu look later.
  if (auto* top = Child<eng::ui::RectTransform>("LevelTop")) _menuBarSize = top->sizeDelta();
  if (auto* bar = Child<eng::ui::Image>("Bar")) _menuBarColor = bar->color();
}

void UI_IF_GameTop::UsePlayLook(bool play) {
  if (auto* top = Child<eng::ui::RectTransform>("LevelTop"))
    top->SetSizeDelta(play ? eng::Vec2(kPlayBarWidth, kPlayBarHeight) : _menuBarSize);
  if (auto* bar = Child<eng::ui::Image>("Bar")) bar->SetColor(play ? PlayBarColor() : _menuBarColor);
}

// Changes the opacity and keeps the colour. Null is accepted, so callers can pass children the
// layout may lack.
void UI_IF_GameTop::SetAlpha(eng::ui::Graphic* g, float alpha) {
  if (g == nullptr) return;
  eng::Color c = g->color();
  c.a = alpha;
  g->SetColor(c);
}

void UI_IF_GameTop::onUpdate() {
  GL_Game* game = GL_Game::existing();
  const EGameState state = game ? game->GameState() : EGameState::None;
  // Comes before the refreshes below, since both of them give up on the cells or the name while
  // "LevelTop" is inactive.
  Show("LevelTop", state == EGameState::GameMain || state == EGameState::Playing);
  if (state != LastGameState) {
    if (state == EGameState::GameMain) RefreshMainUI();
    else if (state == EGameState::Playing) RefreshGameUI();
    // Other states are remembered too, so going from Playing to Pause and back runs RefreshGameUI
    // again.
    LastGameState = state;
  }
  if (state != EGameState::GameMain) return;
  _TopScaleTimer += eng::Time::deltaTime();
  if (_TopScaleTimer > kPulseEvery) {
    _TopScaleTimer = 0;
    StopAllRoutines();
    GL_SceneManager* scenes = Scenes();
    // The chapter's level index counts from 1 and the cells from 0: index 3 means cell 2. The
    // index in ArchiveInfo, used by Switch, counts from 0 instead.
    const int current = scenes ? scenes->Progression().CurChapterInfo()._curLevelIndex - 1 : 0;
    StartRoutine(Pulse(current));
  }
}

// Runs a wave up to the current cell, each cell starting 0.03 seconds or more after the one
// before. With current = 2, cells 0 and 1 play the plain animation and cell 2 the end animation.
eng::Routine UI_IF_GameTop::Pulse(int current) {
  for (int i = 0; i <= current && i < static_cast<int>(_levelAnimList.size()); ++i) {
    if (eng::Animator* animator = _levelAnimList[static_cast<size_t>(i)]) {
      animator->Play(i == current ? "TopLevelEndScale" : "TopLevelScale");
    }
    co_await eng::Seconds{kPulseStep};
  }
}

void UI_IF_GameTop::RefreshMainUI() {
  UsePlayLook(false);
  if (!IsActive("LevelTop")) return;
  StopAllRoutines();
  // Hidden first and shown again only at the end, so the row stays away when there is no chapter
  // data.
  Show("LevelsParent", false);
  Show("TextLevelNum", false);
  // Starting at 2.9 of the 3 seconds makes the first pulse come about 0.1 seconds after entering
  // the menu.
  _TopScaleTimer = kPulseStart;
  GL_SceneManager* scenes = Scenes();
  const SChapterInfo* chapter = scenes ? scenes->GetCurChapterData() : nullptr;
  if (chapter == nullptr) return;
  // A chapter is recognised by its first level number. The cells are kept while it is the same,
  // but colours and opacity are renewed each time, because progress and Switch change them.
  if (chapter->_beginNumber != _curUIChapterIndex) BuildCells();
  ColourCells();
  for (eng::ui::Image* image : _switchImgList) SetAlpha(image, 1.0f);
  SetAlpha(Child<eng::ui::Text>("TextLevelBegin"), 1.0f);
  SetAlpha(Child<eng::ui::Text>("TextLevelEnd"), 1.0f);
  Show("LevelsParent", true);
}

// Needs a usable manager with chapter data, which RefreshMainUI has checked. The lists hold
// pointers into the destroyed cells, so all of them are emptied together.
void UI_IF_GameTop::BuildCells() {
  GL_SceneManager* scenes = Scenes();
  const SChapterInfo* chapter = scenes->GetCurChapterData();
  for (eng::GameObject* cell : _cells) eng::Object::Destroy(cell);
  _cells.clear();
  _levelsList.clear();
  _levelAnimList.clear();
  _switchImgList.clear();
  // Recorded before the early return below, so a chapter without levels is not built again on each
  // visit.
  _curUIChapterIndex = chapter->_beginNumber;
  ++_rebuilds;
  eng::GameObject* root = Child("LevelsRoot");
  if (root == nullptr || chapter->_levelNumber <= 0) return;
  auto* rootRect = root->GetComponent<eng::ui::RectTransform>();
  auto* row = root->GetComponent<eng::ui::HorizontalLayoutGroup>();
  const float spacing = row ? row->spacing : 0.0f;
  const int n = chapter->_levelNumber;
  // The cells share what the gaps leave over: a row 620 wide with 5 cells and a spacing of 5 gives
  // (620 - 20) / 5 = 120 each.
  const float width = ((rootRect ? rootRect->rect().width : 0.0f) - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
  const bool bossSkin = chapter->_bossID >= 0 && GL_SkinSystem::instance().GetSkinInfo(chapter->_bossID) != nullptr;
  for (int i = 0; i < n; ++i) {
    const int number = i + 1;
    const bool guide = number == chapter->_guideIndex;
    // The last level is a boss cell only if the boss has a skin entry. If the guide level is also
    // the last one, it stays a guide cell.
    const bool boss = !guide && bossSkin && number == n;
    const std::shared_ptr<eng::Template>& tpl = guide || boss ? _cellLong : _cellShort;
    if (!tpl) continue;
    eng::GameObject* cell = eng::Object::Instantiate(*tpl, root->transform());
    _cells.push_back(cell);
    if (guide || boss) {
      eng::Transform* guideNode = cell->transform()->Find("Item_LevelGuide");
      eng::Transform* endNode = cell->transform()->Find("Item_LevelEnd");
      if (guideNode) guideNode->gameObject()->SetActive(guide);
      if (endNode) endNode->gameObject()->SetActive(boss);
      if (guide && guideNode != nullptr) {
        eng::Transform* image = guideNode->Find("Image");
        auto sprite = eng::Resources::Load<eng::Sprite>(GL_RewardSystem::instance().SkillIcon(chapter->_skillType));
        if (image != nullptr && sprite) {
          if (auto* img = image->gameObject()->GetComponent<eng::ui::Image>()) img->SetSprite(sprite);
        }
      }
    }
    if (auto* rect = cell->GetComponent<eng::ui::RectTransform>()) rect->SetSizeDelta({width, rect->sizeDelta().y});
    // A missing component is stored as null, which keeps both lists on the same index; their
    // readers check for it.
    _levelsList.push_back(cell->GetComponent<eng::ui::Image>());
    _levelAnimList.push_back(cell->GetComponent<eng::Animator>());
    for (eng::ui::Image* image : cell->GetComponentsInChildren<eng::ui::Image>(true)) _switchImgList.push_back(image);
  }
  SetText("TextLevelBegin", std::to_string(chapter->_beginNumber) + "F");
  // The last number is inclusive: a chapter beginning at 11 with 5 levels ends at 15.
  SetText("TextLevelEnd", std::to_string(chapter->_beginNumber + n - 1) + "F");
}

// With current = 2, cells 0 and 1 get the accent, cell 2 the current colour and the rest white.
// Without a manager the first cell counts as current.
void UI_IF_GameTop::ColourCells() {
  GL_SceneManager* scenes = Scenes();
  const int current = scenes ? scenes->Progression().CurChapterInfo()._curLevelIndex - 1 : 0;
  const eng::Color accent = UIKit::Accent();
  for (size_t i = 0; i < _levelsList.size(); ++i) {
    eng::ui::Image* cell = _levelsList[i];
    if (cell == nullptr) continue;
    const int index = static_cast<int>(i);
    cell->SetColor(index < current ? accent : index == current ? _colorCurrLevel : eng::Color::White());
  }
}

void UI_IF_GameTop::RefreshGameUI() {
  UsePlayLook(true);
  if (!IsActive("LevelTop")) return;
  CancelPending();
  StopAllRoutines();
  GL_SceneManager* scenes = Scenes();
  if (scenes == nullptr) return;
  // Pack levels have no chapter row, so the name replaces it at once, without a fade. The level
  // comes from that pack's own progress, and is 1 if the pack has no entry yet.
  if (scenes->CurLevelType() != ELevelType::Normal) {
    Show("LevelsParent", false);
    Show("ImgBoss", false);
    int level = 1;
    const auto& packs = scenes->Progression().PlotPackageArchiveInfo();
    auto found = packs.find(scenes->CurLevelType());
    if (found != packs.end() && found->second) level = found->second->_curLevelIndex + 1;
    if (auto* label = Child<eng::ui::Text>("TextLevelNum")) {
      label->SetColor(eng::Color::White());
      label->SetText(Text(TextId::PackLevelNumber, level));
    }
    Show("TextLevelNum", true);
    return;
  }
  StartRoutine(Switch());
}

eng::Routine UI_IF_GameTop::Switch() {
  GL_SceneManager* scenes = Scenes();
  if (scenes == nullptr) co_return;
  auto* label = Child<eng::ui::Text>("TextLevelNum");
  auto* begin = Child<eng::ui::Text>("TextLevelBegin");
  auto* end = Child<eng::ui::Text>("TextLevelEnd");
  auto* boss = Child<eng::ui::Image>("ImgBoss");
  if (label != nullptr) {
    label->SetText(Text(TextId::LevelNumber, scenes->Progression().ArchiveInfo()._curLevelIndex + 1));
    label->SetColor(eng::Color::White());  // on the dark glass
  }
  Show("TextLevelNum", true);
  Show("ImgBoss", scenes->IsBossFloor());
  // Cells and name cross over: at 0.25 of the 0.5 seconds both are at half opacity. The loop ends
  // before the fraction reaches 1, so the lines after it set the exact final values.
  for (float t = 0; t < kSwitchTime; t += eng::Time::deltaTime()) {
    const float f = t / kSwitchTime;
    for (eng::ui::Image* image : _switchImgList) SetAlpha(image, 1.0f - f);
    SetAlpha(begin, 1.0f - f);
    SetAlpha(end, 1.0f - f);
    SetAlpha(label, f);
    SetAlpha(boss, f);
    co_await eng::NextFrame{};
  }
  for (eng::ui::Image* image : _switchImgList) SetAlpha(image, 0.0f);
  SetAlpha(begin, 0.0f);
  SetAlpha(end, 0.0f);
  SetAlpha(label, 1.0f);
  SetAlpha(boss, 1.0f);
  // Hidden only after the fade, since the cells have to be active to be seen fading.
  Show("LevelsParent", false);
}

void UI_IF_GameTop::RefreshUIColor() {
  KitForm::RefreshUIColor();
  GL_SceneManager* scenes = Scenes();
  const bool pack = scenes != nullptr && scenes->CurLevelType() != ELevelType::Normal;
  const eng::Color accent = UIKit::ReadableOnWhite(UIKit::Accent());
  // Keeps each label's present opacity, so a colour refresh during play does not bring the faded
  // level numbers back.
  auto colour = [](eng::ui::Text* t, eng::Color c) {
    if (t == nullptr) return;
    c.a = t->color().a;
    t->SetColor(c);
  };
  colour(Child<eng::ui::Text>("TextLevelBegin"), pack ? eng::Color::White() : accent);
  colour(Child<eng::ui::Text>("TextLevelEnd"), accent);
  // The name in play stays white on the dark glass.
  if (LastGameState == EGameState::GameMain) ColourCells();
}

}  // namespace velmora
