#pragma once
// The end of a chapter's skill guide: on the guide floor the opened cage paused the game; the
// guide form's OK button unlocks the chapter's skill, lets the HUD fly an active skill's icon in
// and resumes the game. One function so the form and the developer console do the same thing.

#include "game/core/ESkillType.h"

namespace velmora {

// Unlocks the current chapter's guide skill (none: nothing unlocks), shows an active skill's
// unlock on the HUD, and ends the pause. Returns the skill type it unlocked (None when none).
ESkillType ConfirmSkillGuide();

}  // namespace velmora
