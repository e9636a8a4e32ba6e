// The game's screens in a real window at 540 x 960, in English, Chinese, Arabic, Russian and
// German (the longest texts): every text element that shows draws ink of its colour, its glyphs
// stay inside its rectangle, no line breaks inside a word and no line is cut off. Forms join by adding a row to Stages() (how to bring the form
// up, which forms to look at). VELMORA_SCREENS_LANGUAGES=all checks all 14 languages (a longer
// run, for a change to many texts), or a list of their codes (FR,PT,ES) those. With VELMORA_SCREENS_SHOTS=DIR the screenshots are kept
// there (also at a tall phone's and a tablet's shape, in English), for people to look at.

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <cmath>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "engine/window/SdlDevice.h"
#include "game/boot/GameBoot.h"
#include "game/data/save/GL_CoreData.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"
#include "game/ui/screens/UI_IF_SelectSkin.h"
#include "game/ui/screens/UI_Item_Chest.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"
#include "game/ui/widgets/UIKit.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/game/GameInWindow.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;

// One screen to look at: how to bring it up from the main menu, the forms whose texts count and,
// when only part of a form is in view (a panel over the rest), the element whose texts count.
struct Stage {
  const char* name;
  std::function<void()> bringUp;
  std::vector<const char*> forms;
  const char* within = nullptr;
};

void ShowForm(const char* form) { UI_Diplomats::instance().ShowUI(form); }

// Frames run inside a stage's bring-up: state changes of one frame reach the forms newest first,
// and some screens come up a while after their state.
eng::Engine* gEngine = nullptr;
void Step(int frames) {
  for (int i = 0; i < frames; ++i) gEngine->RunFrame();
}
GL_Game& Game() { return GL_Game::instance(); }
void Play() {
  Game().SetGameState(EGameState::Playing);
  Step(1);
}

// The age forms open with the country's age limit, as the gate opens them.
void ShowAgeForm(const char* form) { UI_Diplomats::instance().ShowUI(form, std::any(std::string("16"))); }

eng::GameObject* FormChild(const char* form, const char* element) {
  SUIFW::BaseUIForm* f = SUIFW::UIManager::GetInstance().GetUI(form);
  eng::Transform* t = f ? f->transform()->Find(element) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// An age form with its refusal panel up, as after a birth date under the limit.
void ShowRefusal(const char* form) {
  ShowAgeForm(form);
  if (eng::GameObject* panel = FormChild(form, "Panel/imgBG2")) panel->SetActive(true);
}

// The consent form with both boxes ticked, so that their ticks show and confirm can be pressed.
void ShowConsentTicked() {
  ShowAgeForm("SelectAge4");
  for (const char* box : {"Panel/ToggleTerms", "Panel/TogglePolicy"}) {
    if (eng::GameObject* toggle = FormChild("SelectAge4", box)) toggle->GetComponent<eng::ui::Toggle>()->SetIsOn(true);
  }
}

const char* const kAgeForms[] = {"SelectAge", "SelectAge2", "SelectAge3", "SelectAge4"};

eng::ui::Rect ScreenRect(const eng::ui::RectTransform& rect) {
  eng::Vec3 c[4];
  rect.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Turns the mouse wheel over the middle of a form's element through SDL's own event queue.
void Wheel(const char* form, const char* element, int notches) {
  eng::GameObject* target = FormChild(form, element);
  if (target == nullptr) return;
  const eng::ui::Rect r = ScreenRect(*target->GetComponent<eng::ui::RectTransform>());
  SDL_Window* window = static_cast<SDL_Window*>(gDevice->NativeWindow());
  const float scale = static_cast<float>(gDevice->DrawableHeight()) / 960.0f;
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = SDL_GetWindowID(window);
  move.motion.x = static_cast<int>((r.x + r.width * 0.5f) / scale);
  move.motion.y = static_cast<int>((static_cast<float>(gDevice->DrawableHeight()) - (r.y + r.height * 0.5f)) / scale);
  SDL_PushEvent(&move);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = move.motion.windowID;
  wheel.wheel.y = notches;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&wheel);
}

// The collection on a tab and page (the form keeps both between showings).
void ShowCollection(bool trails, int page) {
  ShowForm("SelectSkin");
  auto* form = SUIFW::UIManager::GetInstance().GetUI<UI_IF_SelectSkin>("SelectSkin");
  if (form == nullptr) return;
  if (auto* tab = form->Child<eng::ui::Toggle>(trails ? "ToggleTrailing" : "ToggleSkin")) tab->SetIsOn(true);
  if (ScrollViweCenterOnChild* pager = trails ? form->TrailingScroller() : form->SkinScroller()) pager->Page(page - pager->curChildIndex);
}

const std::vector<Stage>& Stages() {
  static const std::vector<Stage> stages = {
      {"Main", [] {}, {"Main", "GameTop", "Game"}},
      // Play with every button skill unlocked, the gun cooling down and two keys.
      {"Game", [] {
         GL_SkillSystem& skills = GL_SkillSystem::instance();
         for (ESkillType type : {ESkillType::Gun, ESkillType::Reducer, ESkillType::Potion}) skills.UnlockSkill(type);
         GL_CoreData::instance().CardNumber(2);
         GL_Game::instance().SetGameState(EGameState::Playing);
         skills.GetSkill(ESkillType::Gun)->SkillState(ESkillState::CoolDown);
       }, {"Game", "GameTop"}},
      {"Setting", [] { ShowForm("Setting"); }, {"Setting"}},
      {"SelectLanguage", [] { ShowForm("SelectLanguage"); }, {"SelectLanguage"}},
      // The rest of the list, brought up by the wheel.
      {"SelectLanguage-scrolled", [] {
         ShowForm("SelectLanguage");
         Wheel("SelectLanguage", "Panel/Scroll View", -30);
       }, {"SelectLanguage"}},
      {"RateUs", [] { ShowForm("RateUs"); }, {"RateUs"}},
      // Caught: the panel comes up a second later.
      {"GameRevive", [] { Play(); Game().CharacterDead(); Step(45); }, {"GameRevive"}},
      {"Settlement", [] { Game().StartSettlement(); Step(45); }, {"Settlement"}},
      // A won level whose skin bar has moved on by its step (the bar starts empty each time).
      {"SettlementSucceed", [] {
         GL_CoreData::instance().ArchivedData()._skinArchiveInfo->_SkinProgress = 0;
         Play();
         GL_SceneManager::instance().CB_Skip();
         Step(60);
       }, {"SettlementSucceed"}},
      // The first stage of the Space pack won.
      {"PlotSettlementSucceed", [] {
         Game().SelectLevelTypeToPlay(ELevelType::Space);
         Step(1);
         SPlotPackageArchiveInfo& pack = *GL_SceneManager::instance().GetCurPlotLevelInfo()->_archiveInfo;
         pack._curLevelIndex = 0;
         pack._isCashing = false;
         GL_SceneManager::instance().CB_Skip();
         Step(60);
       }, {"PlotSettlementSucceed"}},
      // Three keys after a win: three chests opened, then the add-keys offer.
      {"ChestRoom", [] {
         GL_CoreData::instance().OpenRewardNumber(0);
         GL_CoreData::instance().CardNumber(3);
         Play();
         GL_SceneManager::instance().CB_Skip();
         Step(1);
         Game().CheckChestRoom();
         Step(10);
         if (auto* room = SUIFW::UIManager::GetInstance().GetUI<UI_IF_ChestRoom>("ChestRoom")) {
           for (int i : {0, 4, 8}) SUIFW::EventTriggerListener::Get(room->_listChest[size_t(i)]->gameObject())->Click();
         }
         Step(20);
       }, {"ChestRoom"}},
      // The cage of a guide floor paused the game.
      {"Guide", [] {
         Play();
         Game().GamePause(true);
         Step(1);
         ShowForm("Guide");
       }, {"Guide"}},
      // The age gate's four forms, and the refusal panel of the birth-date form (the birth-year
      // form's is the same panel with the same texts).
      {"SelectAge", [] { ShowAgeForm("SelectAge"); }, {"SelectAge"}},
      {"SelectAge-refused", [] { ShowRefusal("SelectAge"); }, {"SelectAge"}, "Panel/imgBG2"},
      {"SelectAge2", [] { ShowAgeForm("SelectAge2"); }, {"SelectAge2"}},
      {"SelectAge3", [] { ShowAgeForm("SelectAge3"); }, {"SelectAge3"}},
      {"SelectAge4", [] { ShowConsentTicked(); }, {"SelectAge4"}},
      {"Tips", [] {
         SUIFW::LanguageMgr& texts = SUIFW::LanguageMgr::GetInstance();
         UI_Diplomats::instance().ShowTips(texts.ShowText(614), texts.ShowText(615));
       }, {"Tips"}},
      // The collection: its first page, the chest page brought up by the wheel, the trails tab.
      {"SelectSkin", [] { ShowCollection(false, 0); }, {"SelectSkin"}},
      {"SelectSkin-chests", [] {
         ShowCollection(false, 1);
         Wheel("SelectSkin", "root/SkinRoot/SkinScrollViewCenter", -1);
       }, {"SelectSkin"}},
      {"SelectSkin-trails", [] { ShowCollection(true, 0); }, {"SelectSkin"}},
      // The packs: one unlocked and started, one finished with its reward paid, the rest locked.
      {"PlotWindow", [] {
         const auto& packs = GL_SceneManager::instance().PlotPackageDic();
         packs.at(ELevelType::Space)->_archiveInfo->_unlockParam = 1;
         packs.at(ELevelType::Space)->_archiveInfo->_curLevelIndex = 1;
         packs.at(ELevelType::Mirror)->_archiveInfo->_unlockParam = 2;
         packs.at(ELevelType::Mirror)->_archiveInfo->_maxPlayLevel = 2;
         packs.at(ELevelType::Mirror)->_archiveInfo->_isCashing = true;
         ShowForm("PlotWindow");
       }, {"PlotWindow"}},
      {"PlotWindow-scrolled", [] {
         ShowForm("PlotWindow");
         Wheel("PlotWindow", "root/Scroll View", -30);
       }, {"PlotWindow"}},
      {"PlotTips", [] { ShowForm("PlotTips"); }, {"PlotTips"}},
      // The skills with the first two unlocked, one of them at its highest level.
      {"GetItem", [] {
         GL_SkillSystem& skills = GL_SkillSystem::instance();
         skills.UnlockSkill(ESkillType::Gun);
         skills.UnlockSkill(ESkillType::Shoe);
         while (skills.GetSkill(ESkillType::Shoe)->UpgradeSkill(false)) {
         }
         ShowForm("GetItem");
       }, {"GetItem"}},
      // The reward pop-ups: a skin at a discount, a special skin, the trail tried, a pack's coins.
      {"GetDiscountSkin", [] {
         if (GL_SkinSystem::instance().CurDropSkinInfo() == nullptr) GL_SkinSystem::instance().GetDropSkinInfo();
         ShowForm("GetDiscountSkin");
       }, {"GetDiscountSkin"}},
      {"GetSpecialSkin", [] {
         if (GL_SkinSystem::instance().CurDropSkinInfo() == nullptr) GL_SkinSystem::instance().GetDropSkinInfo();
         ShowForm("GetSpecialSkin");
       }, {"GetSpecialSkin"}},
      {"GetTrailing", [] {
         GL_TrailingSystem::instance().TryOutTrailing();
         ShowForm("GetTrailing");
       }, {"GetTrailing"}},
      {"GetPlotReward", [] {
         GL_SceneManager::instance().CurLevelType(ELevelType::Space);
         ShowForm("GetPlotReward");
       }, {"GetPlotReward"}},
      {"GetItem-scrolled", [] {
         ShowForm("GetItem");
         Wheel("GetItem", "root/Scroll View", -30);
       }, {"GetItem"}},
      // Today's reward to claim; then the missions with two reached, one of them claimed.
      {"SignIn", [] { UI_Diplomats::instance().ShowUI("SignInAndTask", std::any(true)); }, {"SignInAndTask"}},
      {"Missions", [] {
         GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = 5;
         GL_TaskSystem& tasks = GL_TaskSystem::instance();
         tasks.CheckAllTask();
         if (GL_Task* first = tasks.GetTask(1001)) tasks.UI_TaskCompleted(*first);
         UI_Diplomats::instance().ShowUI("SignInAndTask", std::any(false));
       }, {"SignInAndTask"}},
  };
  return stages;
}

struct Language {
  ELanguage language;
  const char* code;
};
const Language kAllLanguages[] = {{ELanguage::EN, "EN"}, {ELanguage::CN, "CN"}, {ELanguage::HK, "HK"},
                                  {ELanguage::JA, "JA"}, {ELanguage::KO, "KO"}, {ELanguage::FR, "FR"},
                                  {ELanguage::DE, "DE"}, {ELanguage::IT, "IT"}, {ELanguage::PT, "PT"},
                                  {ELanguage::ES, "ES"}, {ELanguage::RU, "RU"}, {ELanguage::ID, "ID"},
                                  {ELanguage::TR, "TR"}, {ELanguage::AR, "AR"}};

// Latin, Chinese, right-to-left Arabic, Cyrillic, and the two languages whose texts run longest.
std::vector<Language> CheckedLanguages() {
  const char* all = std::getenv("VELMORA_SCREENS_LANGUAGES");
  if (all != nullptr && std::string(all) == "all") return {std::begin(kAllLanguages), std::end(kAllLanguages)};
  std::vector<Language> out;
  // Or a list of codes, "FR,PT,ES".
  if (all != nullptr) {
    const std::string list = std::string(",") + all + ",";
    for (const Language& lang : kAllLanguages)
      if (list.find(std::string(",") + lang.code + ",") != std::string::npos) out.push_back(lang);
    if (!out.empty()) return out;
  }
  for (const Language& lang : kAllLanguages) {
    for (ELanguage wanted : {ELanguage::EN, ELanguage::CN, ELanguage::AR, ELanguage::RU, ELanguage::DE})
      if (lang.language == wanted) out.push_back(lang);
  }
  return out;
}

float Distance(eng::Color a, eng::Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class ScreensWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velmora-screens-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    if (const char* keep = std::getenv("VELMORA_SCREENS_SHOTS")) {
      shots = keep;
      std::filesystem::create_directories(shots);
    }
    engine = std::make_unique<eng::Engine>(*gDevice);
    gEngine = engine.get();
    testing::BootGameInWindow(*engine, *gDevice, dir / "data");
    Frames(4);
  }
  static void TearDownTestSuite() {
    engine.reset();
    gEngine = nullptr;
    std::filesystem::remove_all(dir);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  static std::unique_ptr<eng::Texture> Shot(const std::string& name) {
    return testing::ShotOfNextFrame(*engine, *gDevice, (shots.empty() ? dir : shots) / (name + ".png"));
  }
  // Back to the menu with no pop-up.
  static void Reset() {
    SUIFW::UIManager& ui = SUIFW::UIManager::GetInstance();
    for (const char* popUp : {"Setting", "SelectLanguage", "RateUs", "Guide", "Tips"}) ui.CloseUIForms(popUp);
    for (const char* form : kAgeForms) {
      if (eng::GameObject* panel = FormChild(form, "Panel/imgBG2")) panel->SetActive(false);
      ui.CloseUIForms(form);
    }
    for (const char* screen : {"SelectSkin", "PlotWindow", "PlotTips", "SignInAndTask", "GetItem", "GetDiscountSkin",
                               "GetSpecialSkin", "GetTrailing", "GetPlotReward"}) ui.CloseUIForms(screen);
    GL_SceneManager::instance().CurLevelType(ELevelType::Normal);
    Frames(1);  // a closed guide resumes play: that change reaches the forms before the menu's
    GL_Game::instance().SetGameState(EGameState::GameMain);
    Frames(20);
  }

  // Checks every shown text of `form` (below its element `within`, when given) on `shot`; the
  // problems found, one a line.
  static std::string CheckTexts(const char* form, const char* within, const eng::Texture& shot) {
    std::string problems;
    SUIFW::BaseUIForm* f = SUIFW::UIManager::GetInstance().GetUI(form);
    if (f == nullptr || !f->IsShow()) return std::string(form) + ": not shown\n";
    eng::GameObject* root = within ? FormChild(form, within) : f->gameObject();
    if (root == nullptr) return std::string(form) + ": no " + within + "\n";
    int texts = 0;
    for (eng::ui::Text* text : root->GetComponentsInChildren<eng::ui::Text>()) {
      if (!text->isActiveAndEnabled() || text->text().empty() || text->color().a < 0.9f) continue;
      // Scrolled out of its list's view: not shown now.
      auto* rect = text->GetComponent<eng::ui::RectTransform>();
      if (const eng::ui::Mask* mask = text->GetComponentInParent<eng::ui::Mask>()) {
        const eng::ui::Rect m = ScreenRect(*mask->GetComponent<eng::ui::RectTransform>());
        const eng::Vec2 centre = ScreenRect(*rect).center();
        if (centre.x < m.x || centre.x > m.x + m.width || centre.y < m.y || centre.y > m.y + m.height) continue;
      }
      ++texts;
      const std::string where = std::string(form) + " " + text->gameObject()->name() + " \"" + text->text() + "\"";
      const eng::ui::Rect r = rect->rect();
      // Glyphs inside the rectangle (a few units of slack for outlines and rounding).
      const std::vector<eng::ui::UIVertex>& mesh = text->GetMesh();
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      int drawn = 0;
      for (const eng::ui::UIVertex& v : mesh) {
        if (v.page < 0) continue;  // spaces and line breaks draw nothing
        ++drawn;
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
      const float slack = 8.0f;
      const bool overflows = text->horizontalOverflow == eng::ui::HorizontalWrapMode::Overflow;
      if (drawn == 0) {
        problems += where + ": no glyphs\n";
        continue;
      }
      if ((!overflows && (x0 < r.x - slack || x1 > r.x + r.width + slack)) || y0 < r.y - slack || y1 > r.y + r.height + slack) {
        problems += where + ": glyphs [" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + " .. " +
                    std::to_string(int(x1)) + "," + std::to_string(int(y1)) + "] leave the box " +
                    std::to_string(int(r.width)) + " x " + std::to_string(int(r.height)) + "\n";
      }
      if (UIKit::BreaksInsideAWord(text->layout())) problems += where + ": a line breaks inside a word\n";
      // Lines that run below a truncating box are not drawn: words lost without a trace.
      if (text->verticalOverflow == eng::ui::VerticalWrapMode::Truncate) {
        const auto& lines = text->layout().lines;
        for (size_t i = 1; i < lines.size(); ++i) {
          if (lines[i].width > 0 && lines[i].baseline - lines[i].descent < -0.5f) {
            problems += where + ": lines from " + std::to_string(i + 1) + " on are cut off below the box\n";
            break;
          }
        }
      }
      if (text->layout().missingGlyphs > 0)
        problems += where + ": " + std::to_string(text->layout().missingGlyphs) + " characters no font draws\n";
      // Ink of the text's colour inside its screen rectangle.
      eng::Vec3 c[4];
      rect->GetWorldCorners(c);
      const int sx0 = std::max(0, int(c[0].x)), sx1 = std::min(shot.Width(), int(c[2].x) + 1);
      const int sy0 = std::max(0, int(c[0].y)), sy1 = std::min(shot.Height(), int(c[2].y) + 1);
      int ink = 0;
      const eng::Color want = text->color();
      for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x)
          if (Distance(shot.GetPixel(x, y), want) < 0.25f) ++ink;
      if (ink < 12) problems += where + ": no ink of its colour on screen (" + std::to_string(ink) + " pixels)\n";
    }
    if (texts == 0) problems += std::string(form) + ": no text shown\n";
    return problems;
  }

  static std::filesystem::path dir, shots;
  static std::unique_ptr<eng::Engine> engine;
};
std::filesystem::path ScreensWindow::dir, ScreensWindow::shots;
std::unique_ptr<eng::Engine> ScreensWindow::engine;

TEST_F(ScreensWindow, EveryTextInksAndStaysInsideItsBox) {
  ASSERT_TRUE(GameReady());
  for (const Language& lang : CheckedLanguages()) {
    GL_CoreData::instance().Language(lang.language);
    for (const Stage& stage : Stages()) {
      SCOPED_TRACE(std::string(stage.name) + " " + lang.code);
      Reset();
      stage.bringUp();
      Frames(30);  // show animations, fades, the bus's language event
      const auto shot = Shot(std::string(stage.name) + "-" + lang.code);
      for (const char* form : stage.forms) EXPECT_EQ(CheckTexts(form, stage.within, *shot), "");
    }
  }
}

TEST_F(ScreensWindow, TallAndWideShapesForPeopleToLookAt) {
  if (shots.empty()) GTEST_SKIP() << "set VELMORA_SCREENS_SHOTS to keep pictures";
  GL_CoreData::instance().Language(ELanguage::EN);
  SDL_Window* window = static_cast<SDL_Window*>(gDevice->NativeWindow());
  for (const auto& [w, h, tag] : std::vector<std::tuple<int, int, const char*>>{{540, 1170, "tall"}, {768, 1024, "tablet"}}) {
    SDL_SetWindowSize(window, w, h);
    Frames(5);
    for (const Stage& stage : Stages()) {
      Reset();
      stage.bringUp();
      Frames(30);
      Shot(std::string(stage.name) + "-EN-" + tag);
    }
  }
  SDL_SetWindowSize(window, 540, 960);
  Frames(5);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "Velmora screens test", 540, 960, velmora::gDevice);
}
