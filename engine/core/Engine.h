#pragma once
// The engine: owns the objects, scenes, resources, time, routines and modules, and runs the
// frame. Tests make one over a fake device, run frames and drop it; several engines may be made
// one after another in one process. Engine::Current() is the most recently made engine that is
// still alive (static accessors such as Time and Resources::Load go through it).

#include "engine/core/EngineModule.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class ObjectWorld;
class RoutineScheduler;

struct EngineConfig {
  // Resource search roots, first wins; empty: the built-in assets folder.
  std::vector<std::string> assetRoots;
  int targetFrameRate = 40;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.1f;  // frame time above this is dropped, capping fixed catch-up
};

class Engine {
 public:
  explicit Engine(Device& device, EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // Current(), which must exist.
  static Engine& Get();

  Device& device() { return _device; }
  InputState& input() { return _input; }
  const InputState& input() const { return _input; }
  SceneManager& scenes() { return *_scenes; }
  Resources& resources() { return *_resources; }
  TimeState& time() { return _time; }
  const TimeState& time() const { return _time; }

  // Takes ownership; hooks run in ascending order. Returns the module.
  EngineModule* AddModule(std::unique_ptr<EngineModule> module, int order = 0);
  template <typename T>
  T* AddModule(int order = 0) {
    return static_cast<T*>(AddModule(std::make_unique<T>(), order));
  }
  template <typename T>
  T* GetModule() const {
    for (const auto& m : _modules) {
      if (T* t = dynamic_cast<T*>(m.module.get())) return t;
    }
    return nullptr;
  }

  // Runs one frame. Returns false once a quit was requested (by the device or Quit()).
  bool RunFrame();
  // Runs frames until quit, or at most maxFrames (< 0: no limit). Returns the frames run.
  int Run(int maxFrames = -1);
  void Quit() { _quit = true; }
  bool quitRequested() const { return _quit; }
  bool paused() const { return _paused; }
  // Inside RunFrame.
  bool inFrame() const { return _inFrame; }
  // Sends OnApplicationPause(paused) to every active component and module (the device's
  // Pause/Resume events come here too). Frames keep running.
  void SetPaused(bool paused);

  // Every later frame takes `seconds` as its frame time instead of the device's measure (the
  // device still paces the frames); 0 returns to the device's time. With the fixed-step time
  // owed set back to zero, a run in the window steps exactly as a headless run of the same
  // frames (a recorded replay plays back the same).
  void SetFrameTimeOverride(float seconds) { _frameTimeOverride = seconds > 0.0f ? seconds : 0.0f; }
  float frameTimeOverride() const { return _frameTimeOverride; }
  void ResetFixedAccumulator() { _fixedAccumulator = 0.0; }

  // Internal parts, for the core's own classes.
  ObjectWorld& world() { return *_world; }
  RoutineScheduler& routines() { return *_routines; }

 private:
  struct ModuleEntry {
    std::unique_ptr<EngineModule> module;
    int order;
  };

  void FixedStep();

  Device& _device;
  InputState _input;
  TimeState _time;
  Engine* _previous = nullptr;
  std::unique_ptr<Resources> _resources;
  std::unique_ptr<ObjectWorld> _world;
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<SceneManager> _scenes;
  std::vector<ModuleEntry> _modules;
  double _fixedAccumulator = 0.0;
  float _frameTimeOverride = 0.0f;
  bool _quit = false;
  bool _paused = false;
  bool _inFrame = false;
};

}  // namespace eng
