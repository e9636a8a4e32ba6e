#pragma once
// Small rules the end-of-level screens, the chest room and the guide share: the level caption,
// opening a form that may not exist yet without leaving the player stuck, and a slider that glides
// to a value.

#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Widgets.h"
#include "game/ui/forms/KitForm.h"

namespace velmora::screens {

// The HUD's top row (coins, level) with its safe margin, and the margin at the bottom.
inline constexpr float kTopBand = 200.0f;
inline constexpr float kBottomBand = 48.0f;

// The centred content of the end-of-level screens and the chest room, in canvas units.
inline constexpr float kEndContentHeight = 1400.0f;
// A won level's screen: it waits a frame's worth after opening, then a second before its bar
// glides on by the level just won.
inline constexpr float kEndStartDelay = 0.02f;
inline constexpr float kBarWait = 1.0f;
inline constexpr float kBarSlide = 0.6f;

// The level being played as the screens caption it: text 59 with the 1-based level inside its
// pack on a pack level, else text 16 with the 1-based Normal level number.
std::string PlayedLevelText();
// The 1-based Normal level number (the index of the next level to play, plus one).
int NormalLevelNumber();

// Opens `form` through the coordinator. A form the registry does not list (or that fails to
// load) logs and shows nothing; `otherwise` then runs so that the game carries on.
void ShowFormOr(const std::string& form, const std::function<void()>& otherwise);

// Fits the centred content `node` of `form` (its full height `height` in canvas units) into the
// band of the screen below the HUD's top row and above the bottom margin: moved down by half the
// difference of the two, and on short screens (a tablet's shape) scaled down to fit.
void FitContent(const KitForm& form, const char* node, float height);

// Moves `slider` from its value to `to` over `seconds` of game time, calling `onStep` with the
// value after every change (and at the end, with `to`).
eng::Routine SlideTo(eng::Ref<eng::ui::Slider> slider, float to, float seconds, std::function<void(float)> onStep);

// "42%" for 0.42: the progress as a whole percentage (rounded down, as a bar that has not yet
// reached a step must not read as if it had).
std::string Percent(float progress);
// "+40", "x3": a number after one character.
std::string Prefixed(char prefix, int number);

}  // namespace velmora::screens
