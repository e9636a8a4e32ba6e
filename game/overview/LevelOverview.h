#pragma once
// A level seen from straight above, for review and the level pages: ground, walls, props and
// triggers from their colliders; each guard's cone of sight cut by the walls as the game cuts it,
// its road points in walking order with their kinds, and a letter on every prop; the spawn
// points and the exits; a one-unit grid with the world coordinates every five.
//
//   LevelOverview view = DrawLevelOverview(*floor->gameObject());   // after a frame has run
//   eng::WritePng("Level31.png", view.image, error);
//   for (const std::string& line : view.legend) std::cout << line << "\n";
//
// Letters: guards P patrol, H shout, Z sleep, S stand; road points N normal, S stand, T
// waitTime, E waitEvent; props K key, $ money box, TR trail try-out, C cage, D disguise, R roof,
// G tripwire plate, P switch plate, IR beam, PG power grid, LD / DK locking door and its key,
// WD wooden door, RD revolving door, BT board trap, EB ejection box, F blower, # glass,
// + decoration; coins are small yellow dots.

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Texture.h"

namespace velmora {

struct LevelOverviewOptions {
  float pixelsPerUnit = 24.0f;
  float margin = 1.0f;  // world units around the ground
};

struct LevelOverview {
  eng::Image image;
  // One line per marked thing: "guard Guards/Sentry GL_Guard_Patrol P at -4.30 6.30 ...".
  std::vector<std::string> legend;
  // World x and z of the image's bottom-left corner, and the scale (pixels per unit).
  float minX = 0.0f, minZ = 0.0f, pixelsPerUnit = 24.0f;
};

// The floor's objects must be in the physics world (a frame has run since it was built): the
// cones are cut by ray casts against its walls and props.
LevelOverview DrawLevelOverview(const eng::GameObject& floor, const LevelOverviewOptions& options = {});

}  // namespace velmora
