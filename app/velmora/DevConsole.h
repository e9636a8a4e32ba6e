#pragma once
// The developer console of the windowed game: a panel built with ImGui each frame the overlay
// shows it. Until the game's own screens exist it is how a person gets from one level to the
// next: it shows where the game is and calls the same public operations the screens will.

namespace eng {
struct DebugLines;
}

namespace velmora {

struct DevConsoleOptions {
  bool hideCones = false;     // sight cones drawn or not
  bool showPhysics = false;   // collider shapes drawn as lines
  int jumpLevel = 1;       // "jump to level" field, 1-based
  int packType = 1;        // "play pack" choice (an ELevelType other than Normal)
};

// Builds the panel; call only between ImGui::NewFrame and ImGui::Render.
void BuildDevConsole(DevConsoleOptions& options);

// Adds the edges of every collider in the physics world: static ones grey-green, bodies cyan,
// triggers yellow (the exit's triggers among them). For the render module's debug draw.
void AddPhysicsShapeLines(eng::DebugLines& lines);

}  // namespace velmora
