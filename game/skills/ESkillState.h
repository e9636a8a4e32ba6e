#pragma once
// ESkillState lives next to ESkillType; this header is for code that only needs the state.
#include "game/skills/ESkillType.h"
