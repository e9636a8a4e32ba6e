/*
 * Runs the timed entrance of the lost-level screen. Each Refresh clears the veil, hides the panel
 * and starts Fade, which waits, shows the panel and raises the veil's opacity frame by frame.
 */
#include "game/ui/screens/UI_IF_Settlement.h"

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/flow/GL_Game.h"
#include "game/ui/screens/ScreenRules.h"

namespace velmora {

void UI_IF_Settlement::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::Lucency);
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) { GL_Game::instance().SetGameState(EGameState::GameMain); });
}

void UI_IF_Settlement::Refresh() {
  if (auto* bg = Child<eng::ui::Image>("BG")) bg->SetColor({1, 1, 1, 0});
  Show("root", false);
  // Without an active game object to run the routine, the panel stays hidden and the veil clear.
  if (GL_Game* game = GL_Game::existing(); game != nullptr && game->gameObject()->activeInHierarchy()) {
    game->StartRoutine(Fade(eng::Ref<UI_IF_Settlement>(this)));
  }
}

eng::Routine UI_IF_Settlement::Fade(eng::Ref<UI_IF_Settlement> form) {
  co_await eng::Seconds{kPanelDelay};
  // The form may have gone during the wait, since the routine runs on another object.
  if (!form) co_return;
  form->Show("root", true);
  for (form->fadeTimer = 0; form && form->fadeTimer < form->fadeTime; form->fadeTimer += eng::Time::deltaTime()) {
    // Opacity grows linearly: 0.25 s into the 0.5 s fade it is 0.7 * 0.25 / 0.5 = 0.35.
    if (auto* bg = form->Child<eng::ui::Image>("BG")) bg->SetColor({1, 1, 1, kVeilAlpha * form->fadeTimer / form->fadeTime});
    co_await eng::NextFrame{};
  }
  if (!form) co_return;
  // The loop ends without drawing the last step, so the full opacity is set here.
  if (auto* bg = form->Child<eng::ui::Image>("BG")) bg->SetColor({1, 1, 1, kVeilAlpha});
}

void UI_IF_Settlement::RefreshLanguage() { SetText("TextLevel", screens::PlayedLevelText()); }

}  // namespace velmora
