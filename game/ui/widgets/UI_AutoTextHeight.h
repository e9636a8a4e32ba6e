#pragma once
// Fits a label's height (and its parent's, plus 10) to the label's preferred height whenever the
// text changes.

#include <string>

#include "engine/core/Core.h"

namespace velmora {

class UI_AutoTextHeight : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kParentPadding = 10.0f;

  std::string text;  // the last text seen

  void Fit();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace velmora
