/*
 * Shows the progress of a pack after a won level and leads on to the next level or the reward.
 * Refresh works out which level was won and then either shows just the button, for a pack paid out
 * in an earlier game, or starts the Progress routine. That routine slides the bar and ends in one
 * of two ways: it reveals the button, or it closes the form and opens the reward itself.
 */
#include "game/ui/screens/UI_IF_PlotSettlementSucceed.h"

#include "engine/anim/Animator.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/ScreenRules.h"

namespace velmora {

const SPlotPackageInfo* UI_IF_PlotSettlementSucceed::Pack() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  return scenes != nullptr && scenes->IsInitialised() ? scenes->GetCurPlotLevelInfo() : nullptr;
}

int UI_IF_PlotSettlementSucceed::Count() {
  const SPlotPackageInfo* pack = Pack();
  return pack != nullptr ? pack->LevelCount() : 0;
}

void UI_IF_PlotSettlementSucceed::OpenPlotReward() {
  screens::ShowFormOr("GetPlotReward", [] { GL_Game::instance().GameContinue(); });
}

void UI_IF_PlotSettlementSucceed::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::Lucency);
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) {
    // Equal means the last level was won. Without a pack both are 0, so this way is taken too.
    if (_curIndex == Count()) {
      OpenPlotReward();
    } else if (GL_SceneManager* scenes = GL_SceneManager::existing()) {
      GL_Game::instance().SelectLevelTypeToPlay(scenes->CurLevelType());
    }
  });
}

void UI_IF_PlotSettlementSucceed::ShowProgress(int done) {
  const int count = Count();
  // The test keeps a missing or empty pack from dividing by zero.
  if (auto* slider = Child<eng::ui::Slider>("SliderProgress")) slider->SetValue(count > 0 ? float(done) / float(count) : 0.0f);
  SetText("TextProgress", std::to_string(done) + "/" + std::to_string(count));
}

void UI_IF_PlotSettlementSucceed::Refresh() {
  UI_Diplomats::instance().HideCoinBG();
  screens::FitContent(*this, "root/Content", screens::kEndContentHeight);
  const SPlotPackageInfo* pack = Pack();
  const int count = Count();
  const int index = pack != nullptr && pack->_archiveInfo ? pack->_archiveInfo->_curLevelIndex : 0;
  // An index of 0 stands for a finished pack: with 5 levels, 3 stays 3 and 0 becomes 5.
  _curIndex = index > 0 ? index : count;
  if (pack != nullptr) SetSprite(Child<eng::ui::Image>("ImgPlotIcon"), pack->_icon);
  // Paid, but not by the game just played.
  const bool cashedBefore = pack != nullptr && pack->_archiveInfo && pack->_archiveInfo->_isCashing &&
                            !GL_CoreData::instance().CurGameData()._isPlotCashing;
  if (cashedBefore) {
    Show("SliderProgress", false);
    Show("BtnClose", true);
    return;
  }
  Show("SliderProgress", true);
  // The bar begins one level back: for level 3 of 5 it starts at 0.4 and the routine slides it to
  // 0.6.
  ShowProgress(_curIndex - 1);
  Show("BtnClose", false);
  After(screens::kEndStartDelay, [this] { StartRoutine(Progress()); });
}

eng::Routine UI_IF_PlotSettlementSucceed::Progress() {
  co_await eng::Seconds{screens::kBarWait};
  const int count = Count();
  co_await screens::SlideTo(eng::Ref<eng::ui::Slider>(Child<eng::ui::Slider>("SliderProgress")),
                            count > 0 ? float(_curIndex) / float(count) : 0.0f, screens::kBarSlide, {});
  ShowProgress(_curIndex);
  if (!GL_CoreData::instance().CurGameData()._isPlotCashing) {
    Show("BtnClose", true);
    co_return;
  }
  if (auto* bar = Child<eng::Animator>("SliderProgress")) bar->Play("ProgressFull");
  co_await eng::Seconds{kFullWait};
  // Nothing may be awaited between these two calls: OnHide stops the form's routines, and one
  // suspended here would not go on to the reward.
  CloseUIForm();
  OpenPlotReward();
}

void UI_IF_PlotSettlementSucceed::RefreshLanguage() {
  SetText("TextLevel", Text(TextId::PackLevelNumber, _curIndex));
  const SPlotPackageInfo* pack = Pack();
  SetText("TextPlotName", pack != nullptr ? Text(pack->_nameID) : std::string());
}

void UI_IF_PlotSettlementSucceed::OnHide() {
  UI_Diplomats::instance().ShowCoinBG();
  StopAllRoutines();
  CancelPending();
}

}  // namespace velmora
