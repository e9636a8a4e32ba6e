/*
 * Runs the figure registration and then registers seven component types, each under its own
 * kTypeName; a new player component needs its line here, and a changed kTypeName also changes the
 * name that templates and scenes have to use.
 */
#include "game/player/PlayerComponents.h"

#include "engine/core/Reflection.h"
#include "game/figures/MC_FigureMotion.h"
#include "game/player/GL_Character.h"
#include "game/player/GL_Import.h"
#include "game/player/MC_Knife.h"
#include "game/player/MC_Trailing.h"

namespace velmora {

void RegisterPlayerComponents() {
  RegisterFigureComponents();  // the skins' limbs
  eng::RegisterComponent<GL_Import>(GL_Import::kTypeName);
  eng::RegisterComponent<GL_Character>(GL_Character::kTypeName);
  eng::RegisterComponent<GL_Character2>(GL_Character2::kTypeName);
  eng::RegisterComponent<MC_Knife>(MC_Knife::kTypeName);
  eng::RegisterComponent<MC_Trailing>(MC_Trailing::kTypeName);
  eng::RegisterComponent<MC_TrailingFootprints>(MC_TrailingFootprints::kTypeName);
  eng::RegisterComponent<MC_GetCurSpeed>(MC_GetCurSpeed::kTypeName);
}

}  // namespace velmora
