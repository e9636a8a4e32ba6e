#pragma once
// The top bar "GameTop" (Fixed layer, open for the whole run): in the menu, one cell per level
// of the chapter (done, current, to come; the guide level and the boss level longer, with their
// icons) between the chapter's first and last level numbers; in play, the level's name (and the
// boss mark on boss floors) fading in over the cells. In play the bar is slimmer and see-through
// (a dark glass pill with a white name), so what lies at the far end of a deep level, such as an
// exit pad, shows through it; the menu keeps the white pill.

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "game/core/EGameState.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_GameTop : public KitForm {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr int kSortingOrder = -1;
  static constexpr float kPulseEvery = 3.0f;
  static constexpr float kPulseStart = 2.9f;
  static constexpr float kPulseStep = 0.03f;
  static constexpr float kSwitchTime = 0.5f;

  void Init() override;
  void onUpdate() override;
  void RefreshUIColor() override;

  void RefreshMainUI();
  void RefreshGameUI();
  // The bar in play (slim, dark glass) or in the menu (the template's white pill).
  void UsePlayLook(bool play);
  static constexpr float kPlayBarWidth = 400, kPlayBarHeight = 84;
  static eng::Color PlayBarColor() { return {0.08f, 0.09f, 0.14f, 0.55f}; }

  // Set in the template: the two cell templates and the current level's cell colour.
  std::shared_ptr<eng::Template> _cellShort;
  std::shared_ptr<eng::Template> _cellLong;
  eng::Color _colorCurrLevel{1.0f, 0.78f, 0.24f, 1.0f};

  int _curUIChapterIndex = -1;
  std::vector<eng::ui::Image*> _levelsList;
  std::vector<eng::Animator*> _levelAnimList;
  std::vector<eng::ui::Image*> _switchImgList;
  EGameState LastGameState = EGameState::None;
  float _TopScaleTimer = kPulseStart;
  int RebuildCount() const { return _rebuilds; }

 private:
  eng::Vec2 _menuBarSize{0.0f};
  eng::Color _menuBarColor = eng::Color::White();
  void BuildCells();
  void ColourCells();
  eng::Routine Pulse(int current);
  eng::Routine Switch();
  static void SetAlpha(eng::ui::Graphic* g, float alpha);
  std::vector<eng::GameObject*> _cells;
  int _rebuilds = 0;
};

}  // namespace velmora
