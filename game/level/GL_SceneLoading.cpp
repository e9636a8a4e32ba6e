/*
 * Loads the game scene on top of the current one and calls the OnLoaded callback once both the
 * load and the displayed bar are complete. Each Update feeds the load's progress to the bar, and a
 * failed load is reported instead.
 */
#include "game/level/GL_SceneLoading.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/StartUpFailure.h"

namespace velmora {

int32_t LoadingBar::ProgressOf(float loadProgress) {
  // A load of 89 percent already counts as 100, and 0.5 gives 50 / 89, shown as 56.
  const auto percent = static_cast<int32_t>(std::trunc(loadProgress * 100.0f));
  return static_cast<int32_t>(std::trunc(static_cast<float>(percent) / 89.0f * 100.0f));
}

bool LoadingBar::Step(float loadProgress, bool loadDone) {
  progress = ProgressOf(loadProgress);
  // The shown value climbs by 4 per call below 80 and by 1 after that, so a fast load still fills
  // visibly.
  if (uiProgress < progress) uiProgress += uiProgress < 80 ? 4 : 1;
  return uiProgress >= 100 && loadDone;
}

std::function<void()>& GL_SceneLoading::OnLoaded() {
  static std::function<void()> onLoaded;
  return onLoaded;
}

void GL_SceneLoading::Start() {
  _operation = eng::Engine::Get().scenes().LoadSceneAsync(sceneName, eng::LoadSceneMode::Additive);
}

void GL_SceneLoading::Update() {
  if (_finished) return;
  if (_operation && _operation->isDone() && _operation->failed()) {
    // Without the game scene there is no game to start: stop here and say why.
    _finished = true;
    StartUpFailure::Report("the scene \"" + sceneName + "\" did not load: " + _operation->error());
    return;
  }
  const float p = _operation ? _operation->progress() : 1.0f;
  const bool done = !_operation || _operation->isDone();
  if (_bar.Step(p, done)) {
    // Set before the callback so that it cannot run twice.
    _finished = true;
    if (OnLoaded()) OnLoaded()();
  }
}

}  // namespace velmora
