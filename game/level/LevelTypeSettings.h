#pragma once
// What a level's type changes in the scene each time a level is chosen: the character's space
// suit, the mirrored second character, which dead wall is live, where the camera stands and the
// lighting. The level progression computes it; the scene (characters, walls, camera, lights)
// applies it.

#include "engine/math/Math.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

struct LevelTypeSettings {
  // Camera offset of Small levels, added to the camera position remembered at start-up.
  static constexpr eng::Vec3 kSmallCameraOffset{0.0f, 48.0f, -28.0f};

  ELevelType _levelType = ELevelType::Normal;
  bool _showSpaceMan = false;        // the character wears the space suit (Space)
  bool _secondCharacterActive = false;  // the mirrored second character plays along (Mirror)
  // The small dead wall is live and the big one off; Small levels, whose floors are the largest,
  // use the big one instead.
  bool _smallDeadWall = true;
  eng::Vec3 _cameraOffset{0.0f, 0.0f, 0.0f};  // from the normal camera position
  bool _dark = false;  // dark ambient colours, night light and spot light on, day light off (Dark)

  static LevelTypeSettings For(ELevelType type);
};

}  // namespace velmora
