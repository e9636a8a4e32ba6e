/*
 * Runs the main menu: Init binds the form buttons, opens the HUD forms and lays the pages side by
 * side, one canvas width apart. A tab stores its index and, after a short delay, sets the start
 * and target of a slide that onUpdate carries out frame by frame. Refresh brings the red marks and
 * the plot button up to date from the game systems, while RefreshLanguage writes the level texts.
 */
#include "game/ui/screens/UI_IF_Main.h"

#include <any>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Components.h"
#include "engine/ui/Layout.h"
#include "game/flow/GL_Game.h"
#include "game/data/tables/TextIds.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/MC_ABTest.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/ScreenRules.h"
#include "game/ui/widgets/UIUtils.h"

namespace velmora {

eng::Transform* UI_IF_Main::WindowRoot() const {
  eng::GameObject* go = Child("WindowRoot");
  return go ? go->transform() : nullptr;
}

void UI_IF_Main::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  BindFormButton("BtnSkin", "SelectSkin");
  BindFormButton("BtnSkill", "GetItem", [] { GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::PageView, "Prop"); });
  BindFormButton("BtnPlot", "PlotWindow", [] { GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::PageView, "Theme"); });
  BindFormButton("BtnSet", "Setting");
  BindFormButton("BtnTask_CN", "SignInAndTask", {}, std::any(false));
  BindFormButton("BtnTask_EN", "SignInAndTask", {}, std::any(false));
  OpenUIForm("Game");
  OpenUIForm("GameTop");

  InitPages();
  if (eng::GameObject* tools = Child("ToolsRoot")) {
    for (int i = 0; i < tools->transform()->childCount(); ++i) {
      eng::GameObject* tab = tools->transform()->GetChild(i)->gameObject();
      if (auto* toggle = tab->GetComponent<eng::ui::Toggle>()) {
        eng::Ref<eng::GameObject> ref(tab);
        // A toggle also reports being switched off, and that must not start a slide. The sibling
        // index doubles as the page number, so tabs and pages have to stand in the same order.
        toggle->onValueChanged.AddListener([this, ref](bool on) {
          if (on && ref.Get()) OnTab(ref.Get()->transform()->GetSiblingIndex());
        });
      }
    }
  }

  Show("BtnTask_EN", true);
  Show("BtnTask_CN", false);
  SetText("TextPlotUnlockLevel", Text(TextId::UnlockAtLevel, MC_ABTest::instance().PlotUnlockLevel()));

  After(kSlideDelay, [this] {
    if (FormIsRegistered("GetItem")) {  // made now, so that it exists when the game calls it
      OpenUIForm("GetItem");
      CloseUIForm("GetItem");
    }
    GL_SignInSystem& signIn = GL_SignInSystem::instance();
    // Lowered before opening, so the sign-in opens itself once. Until this delayed call runs the
    // flag stays up, and Refresh uses it to hold back the plot notice. The argument is true here
    // and false from the task buttons.
    if (signIn.isOpen) {
      signIn.isOpen = false;
      OpenUIForm("SignInAndTask", std::any(true));
    }
  });
}

void UI_IF_Main::InitPages() {
  eng::Transform* window = WindowRoot();
  if (window == nullptr) return;
  // Remembered so that onUpdate can notice a changed canvas.
  const eng::Vec2 size = CanvasSize();
  _pageSize = size;
  if (auto* grid = window->gameObject()->GetComponent<eng::ui::GridLayoutGroup>()) grid->cellSize = size;
  // Emptied first because onUpdate runs this again after a resize.
  _childrenPos.clear();
  // Centre of page i, to the left of zero: on a canvas 1080 wide the pages get -540, -1620 and
  // -2700.
  for (int i = 0; i < window->childCount(); ++i) _childrenPos.push_back(-(size.x * static_cast<float>(i)) - size.x * 0.5f);
  // The first page's own position, where its tab's slide would put it: placed at zero the pages
  // would sit half a screen to the right until a tab is tapped.
  PlaceWindow(_childrenPos.empty() ? 0.0f : _childrenPos[0]);
}

// "WindowRoot" hangs from the middle of its parent, so its anchored x is its local x; written
// through the rectangle, which would otherwise put back its own position at the next layout.
void UI_IF_Main::PlaceWindow(float x) {
  eng::Transform* window = WindowRoot();
  if (window == nullptr) return;
  if (auto* rect = window->gameObject()->GetComponent<eng::ui::RectTransform>()) {
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
  } else {
    eng::Vec3 p = window->localPosition();
    p.x = x;
    window->SetLocalPosition(p);
  }
}

// An index without a page starts no slide but still closes "GameTop", which belongs to page 0.
void UI_IF_Main::OnTab(int index) {
  if (index < static_cast<int>(_childrenPos.size())) {
    curChildIndex = index;
    // The page is read when the call runs, not when the tab is tapped, so of two quick taps the
    // later one decides the target. The bounds are tested again because the list may have been
    // rebuilt meanwhile.
    After(kSlideDelay, [this] {
      eng::Transform* window = WindowRoot();
      if (window == nullptr || curChildIndex >= static_cast<int>(_childrenPos.size())) return;
      // Starting from the present position lets a tap during a slide turn it round without a jump.
      _startCenterV = window->localPosition();
      _targetPos = _childrenPos[static_cast<size_t>(curChildIndex)];
      _centerTimer = 0;
      _centering = true;
    });
  }
  if (index == 0) OpenUIForm("GameTop");
  else CloseUIForm("GameTop");
}

void UI_IF_Main::onUpdate() {
  // A resized window: the pages take the new canvas size, the current one stays in view.
  if (CanvasSize() != _pageSize && !_centering) {
    // InitPages puts the window on page 0, so the current page is restored in the same frame. A
    // resize during a slide waits until the slide has ended.
    InitPages();
    if (curChildIndex < static_cast<int>(_childrenPos.size())) PlaceWindow(_childrenPos[static_cast<size_t>(curChildIndex)]);
  }
  if (!_centering) return;
  eng::Transform* window = WindowRoot();
  if (window == nullptr) {
    _centering = false;
    return;
  }
  if (_centerTimer <= centerDur) {
    // Linear in time: from -540 to -1620, 0.25 s into 0.5 s, the factor is 0.5 and the window
    // stands at -1080.
    PlaceWindow(_startCenterV.x + (_targetPos - _startCenterV.x) * (_centerTimer / centerDur));
    _centerTimer += eng::Time::deltaTime();
  } else {
    // The last step above may stop short of the full time, so the exact target is set here.
    PlaceWindow(_targetPos);
    _centering = false;
    _centerTimer = 0;
  }
}

void UI_IF_Main::Refresh() {
  SetSkinRed();
  SetSkillRed();
  SetTaskRed();
  GL_SceneManager* scenes = GL_SceneManager::existing();
  // Until the scene manager exists and is initialised the plot counts as locked, and the locked
  // button is shown.
  const bool plotUnlocked = scenes != nullptr && scenes->IsInitialised() && scenes->IsPlotUnlocked();
  Show("BtnPlot", plotUnlocked);
  Show("BtnPlotLocked", !plotUnlocked);
  RefreshFormButtons();
  if (!GL_SignInSystem::instance().isOpen) GL_Game::instance().CheckPlotTips();
}

void UI_IF_Main::RefreshLanguage() {
  SetText("TextPlotUnlockLevel", Text(TextId::UnlockAtLevel, MC_ABTest::instance().PlotUnlockLevel()));
  SetText("TextLevel", Text(TextId::LevelNumber, screens::NormalLevelNumber()));
}

void UI_IF_Main::OnHide() {
  StopAllRoutines();
  CancelInvoke();
  CancelPending();
  _centering = false;
}

void UI_IF_Main::SetSkinRed() {
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  Show("ImgCanBuySkin", skins.IsShowRemind());
  SetSprite(Child<eng::ui::Image>("ImgPlayerIcon"), WornSkinIconPath());
}

void UI_IF_Main::SetSkillRed() { Show("ImgSkillRed", GL_SkillSystem::instance()._showSkillRed); }

void UI_IF_Main::SetTaskRed() {
  // Any count above zero lights the mark, and both language variants get it, whichever button is
  // visible.
  const bool red = GL_TaskSystem::instance().IsShowTaskTips() > 0;
  Show("ImgRed_TaskEN", red);
  Show("ImgRed_TaskCN", red);
}

void UI_IF_Main::SetPlotBtnAnim(bool jump) {
  auto* animator = Child<eng::Animator>("ImgPlot");
  // While the icon or one of its parents is hidden the call does nothing, so show the button
  // before asking for the jump.
  if (animator != nullptr && animator->gameObject()->activeInHierarchy()) animator->Play(jump ? "PlotIconJump" : "PlotIconIdle");
}

}  // namespace velmora
