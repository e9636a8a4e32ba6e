#pragma once
// Boots the real game on an engine: every game component registered by name, the engine
// modules the game needs, the save folder and the SDK, then the first scene, which moves on to
// "Loading" (GL_Game), whose loading form loads the game scene and finishes the start-up.
//
//   eng::Engine engine(device);
//   velmora::InstallGameModules(engine, nullptr, true);        // headless: no drawing, no sound
//   velmora::StartGame(engine, {dataDir, velmora::BootSdk::Off});
//   while (!velmora::GameReady()) engine.RunFrame();

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"

namespace velmora {

enum class BootSdk { Off, Desktop };

struct BootConfig {
  std::string dataDir;            // the persistent data folder (save file, SDK files)
  BootSdk sdk = BootSdk::Off;     // Off: the off-device defaults; Desktop: DesktopSdk on dataDir
  std::string systemLanguage;     // the device's language name ("" : unknown)
  bool savesInFrame = false;      // saves written in the frame, not by the writer thread (to measure)
};

// The first scene: it holds GL_LoadingBefore.
inline constexpr const char* kFirstScene = "First";

// Registers every game component by name, for scene files and templates (once is enough).
void RegisterGameComponents();
// Physics, animation, particles, audio (silent when headless or when no output opens),
// rendering through `renderer` (nullptr: the scene is kept but nothing is drawn) and the UI.
void InstallGameModules(eng::Engine& engine, eng::RenderBackend* renderer, bool headless);
// Save folder, SDK, then the first scene (loaded at the end of the next frame).
void StartGame(eng::Engine& engine, const BootConfig& config);
// The main menu is up with a floor built behind it.
bool GameReady();
// Why the start-up stopped (tables or a start-up scene that did not load), naming the file;
// empty while it goes well. The game never comes up after this: a program prints it and ends.
const std::string& StartUpError();
// Before the engine goes: a save requested in the last frame is written (the game writes at the
// end of a driven frame, and a process that stops right after a change would lose it), and
// the background writer's saves are waited for.
void StopGame();
// The player closes the game (the window, the end of a --frames run): the whole record is
// written now, also what systems changed in place without asking for a save (a skill's
// cool-down running down, which the game writes only with the next save). Before the game is
// up (loading, the age gate) nothing is written, as the game writes nothing then.
void QuitGame();

}  // namespace velmora
