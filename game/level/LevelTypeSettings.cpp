/*
 * Derives a fresh set of scene switches from the level type alone.
 */
#include "game/level/LevelTypeSettings.h"

namespace velmora {

LevelTypeSettings LevelTypeSettings::For(ELevelType type) {
  LevelTypeSettings s;
  s._levelType = type;
  s._showSpaceMan = type == ELevelType::Space;
  s._secondCharacterActive = type == ELevelType::Mirror;
  s._smallDeadWall = type != ELevelType::Small;
  // Every other type keeps the zero offset, the normal camera position.
  if (type == ELevelType::Small) s._cameraOffset = kSmallCameraOffset;
  s._dark = type == ELevelType::Dark;
  return s;
}

}  // namespace velmora
