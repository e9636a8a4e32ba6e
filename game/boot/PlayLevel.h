#pragma once
// Plays one named level template: outside the level tables, or as the progression plays it (the
// developer options of the windowed game and the simulator, `--level NAME --type TYPE`,
// `--progression`).
//
//   if (!velmora::ParseLevelType("Mirror", type)) ...;          // usage error
//   while (!velmora::GameReady()) engine.RunFrame();
//   velmora::BuildPlayLevel("Mirror01", type);                   // between two frames
//   velmora::BuildProgressionLevel("Level10", ELevelType::Normal);   // or as the progression does

#include <string>

#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

// "Normal", "Space", ... "Small"; false for any other name.
bool ParseLevelType(const std::string& name, ELevelType& out);

// The resource path of a level template name: "Level/Formal/" + name.
std::string PlayLevelPath(const std::string& name);

// The type a template names for itself in its root's GL_FloorData `_levelType` (Normal when it
// names none); false when the template does not load.
bool TemplateLevelType(const std::string& name, ELevelType& out);

// Makes "Level/Formal/<name>" the current level of the type and rebuilds the floor as a level
// refresh does (clear, type settings, build), without choosing from the level tables. Call
// between frames once the game is ready (the main menu is up). A missing template falls back
// to the first level as any level refresh does.
void BuildPlayLevel(const std::string& name, ELevelType type);

// Builds "Level/Formal/<name>" the way the progression builds it when the player reaches it: the
// player's place moves to the first position of the Normal sequence (or of the pack of `type`)
// that plays the template, as the developer console's jump does, and the progression rebuilds
// the floor: the boss figure on a chapter's last level, the keys and money boxes its row shows,
// the pack's background, the level type's settings and a new background colour. Call between
// frames once the game is ready. False (nothing changes) when the tables do not play the template
// as that type.
bool BuildProgressionLevel(const std::string& name, ELevelType type);

}  // namespace velmora
