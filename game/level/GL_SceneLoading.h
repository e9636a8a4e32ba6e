#pragma once
// The loader of the loading form: loads the game scene additively and fills the loading bar.
// The bar (uiProgress, 0..100+) climbs towards the load's progress by 4 a frame below 80 and by
// 1 a frame from 80 on, so it takes at least 40 frames; once it has reached 100 and the scene
// has loaded, the game's second start-up half runs (once). The form reads uiProgress / 100.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace velmora {

// The bar's arithmetic, apart from the engine.
struct LoadingBar {
  int32_t progress = 0;    // from the load: trunc(trunc(p * 100) / 89 * 100); 0.9 gives 101
  int32_t uiProgress = 0;  // what the bar shows
  // One frame with the load at `loadProgress` (0..1); true when start-up may go on: the bar has
  // reached 100 and the load is done.
  bool Step(float loadProgress, bool loadDone);
  static int32_t ProgressOf(float loadProgress);
};

class GL_SceneLoading : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_SceneLoading";
  static void Reflect(eng::Reflector& r) { r.field("sceneName", &GL_SceneLoading::sceneName); }

  // What runs when loading ends (GL_Game.Init). Unset: nothing.
  static std::function<void()>& OnLoaded();

  const LoadingBar& Bar() const { return _bar; }
  float SliderValue() const { return static_cast<float>(_bar.uiProgress) / 100.0f; }
  bool Finished() const { return _finished; }

  std::string sceneName = "Game";

 protected:
  void Start() override;
  void Update() override;

 private:
  std::shared_ptr<eng::AsyncOperation> _operation;
  LoadingBar _bar;
  bool _finished = false;
};

}  // namespace velmora
