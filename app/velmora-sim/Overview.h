#pragma once
// velmora-sim overview --level NAME [--type TYPE] [--extra-assets DIR]... --out FILE.png
//                      [--scale PX] [--frames N]
// boots the game headless, builds the level as `play` does, and draws it from above into a PNG
// (game/overview/LevelOverview.h): walls, props, cones cut by the walls, road points, spawns and
// exits. --scale sets the pixels per world unit (24); --frames N first plays N frames with
// nobody steering, so the guards stand where they walk to. Prints one line per marked thing and
// "overview FILE W x H" (exit 0); a missing level or a usage error: exit 2.

namespace velmora {

int OverviewCommand(int argc, char** argv);

}  // namespace velmora
