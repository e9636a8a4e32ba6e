/*
 * Offers a retry or a skip after the figure is caught. Refresh starts the sequence anew: it hides
 * the panel, restarts the ad poll and schedules the delayed steps, while onUpdate keeps polling.
 * OnHide gives the HUD its coin background back and drops pending steps.
 */
#include "game/ui/screens/UI_IF_GameRevive.h"

#include "engine/core/Time.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/services/GL_AD_Interface.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/ScreenRules.h"

namespace velmora {

void UI_IF_GameRevive::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnRevive", [this](eng::GameObject*) {
    GL_Game::instance().CharacterReviveSucceed();
    CloseUIForm();
  });
  RigisterButtonObjectEvent("BtnSkip", [](eng::GameObject*) { GL_SceneManager::instance().CB_Skip(); });
}

void UI_IF_GameRevive::Refresh() {
  screens::FitContent(*this, "root/Panel", kPanelHeight);
  Show("BtnSkip", true);
  if (const SSkinInfo* skin = GL_SkinSystem::instance().CurSkinInfo())
    SetSprite(Child<eng::ui::Image>("ImgSkinIcon"), SkinIconPath(*skin, 0));
  // Steps left from an earlier showing would bring the panel up too soon, so they go before new
  // ones are scheduled.
  StopAllRoutines();
  CancelPending();
  Show("root", false);
  Show("BGroot", false);
  _skipAd.Restart();
  After(kPanelDelay, [this] {
    // If the form was hidden meanwhile, OnHide has already restored the coin background, and
    // hiding it now would leave it gone.
    if (!IsShow()) return;
    Show("root", true);
    Show("BGroot", true);
    UI_Diplomats::instance().HideCoinBG();
  });
  After(kAdCheckDelay, [this] { _skipAd.Check(SkipAdAnimator(), GL_AD_Interface::Skip); });
}

void UI_IF_GameRevive::RefreshLanguage() { SetText("TextLevel", screens::PlayedLevelText()); }

void UI_IF_GameRevive::onUpdate() { _skipAd.Poll(SkipAdAnimator(), GL_AD_Interface::Skip, eng::Time::deltaTime()); }

void UI_IF_GameRevive::OnHide() {
  UI_Diplomats::instance().ShowCoinBG();
  StopAllRoutines();
  CancelPending();
}

}  // namespace velmora
