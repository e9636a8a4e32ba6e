#pragma once
// The loading form "Test": a progress bar "Slider" that follows the scene loader on the child
// "Root" (progress in percent; the bar shows progress / 100).

#include <functional>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SUIFW/BaseUIForm.h"

namespace velmora {

class ui_test : public SUIFW::BaseUIForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr const char* kRootNode = "Root";
  static constexpr const char* kSliderNode = "Slider";

  // Reads the loader's progress (0..100 and a little over) from the "Root" object; set where
  // the loader is known. Unset: the bar stays at 0.
  using ProgressSource = std::function<float(eng::GameObject& root)>;
  static void SetProgressSource(ProgressSource source) { Source() = std::move(source); }

  std::string UIFormName() const override { return "Test"; }

  void Init() override;
  void Refresh() override {}
  void RefreshLanguage() override {}
  void onUpdate() override;

  eng::GameObject* LoaderRoot() const { return _root.Get(); }
  eng::ui::Slider* Bar() const { return _slider.Get(); }

 private:
  static ProgressSource& Source() {
    static ProgressSource source;
    return source;
  }
  eng::Ref<eng::GameObject> _root;
  eng::Ref<eng::ui::Slider> _slider;
};

}  // namespace velmora
