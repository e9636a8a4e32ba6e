/*
 * Builds an engine's subsystems, drives one frame at a time and tears everything down in reverse
 * dependency order. RunFrame turns the device's frame time into scaled time and whole fixed steps,
 * then passes control between the object world, the routines and the modules. These share _time,
 * whose deltaTime changes meaning inside a fixed step. Static access goes through g_current, which
 * the constructor takes over and the destructor hands back.
 */
#include "engine/core/Engine.h"

#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdlib>

#ifndef VELMORA_DEFAULT_ASSETS_DIR
#define VELMORA_DEFAULT_ASSETS_DIR "assets"
#endif

namespace eng {

namespace {
Engine* g_current = nullptr;
}

namespace detail {
Resources* CurrentResources() { return g_current ? &g_current->resources() : nullptr; }
}  // namespace detail

Engine* Engine::Current() { return g_current; }

Engine& Engine::Get() {
  if (!g_current) {
    Log::Error("Engine::Get: no engine is running");
    std::abort();
  }
  return *g_current;
}

Engine::Engine(Device& device, EngineConfig config) : _device(device) {
  // Taking over g_current comes before the subsystems are built, so Engine::Get already works
  // inside their constructors.
  _previous = g_current;
  g_current = this;
  _time.targetFrameRate = config.targetFrameRate;
  // Zero, negative and NaN values fall back to the default. A step of zero would keep the catch-up
  // loop in RunFrame from ever ending.
  _time.fixedDeltaTime = config.fixedDeltaTime > 0 ? config.fixedDeltaTime : 0.02f;
  _time.maximumDeltaTime = config.maximumDeltaTime > 0 ? config.maximumDeltaTime : 0.1f;
  _resources = std::make_unique<Resources>();
  if (config.assetRoots.empty()) config.assetRoots.push_back(VELMORA_DEFAULT_ASSETS_DIR);
  _resources->SetSearchRoots(std::move(config.assetRoots));
  _resources->RegisterLoader<Template>(&Template::Load);
  _resources->RegisterLoader<TextAsset>(
      [](const std::string& path, Resources& r) -> std::shared_ptr<TextAsset> {
        const std::string file = r.ResolveFile(path, {".json", ".txt", ".bytes"});
        if (file.empty()) {
          r.ReportError(path, "no text file (.json, .txt or .bytes) under the resource roots");
          return nullptr;
        }
        std::string text;
        if (!Resources::ReadFile(file, text)) {
          r.ReportError(path, file + ": cannot be read");
          return nullptr;
        }
        return std::make_shared<TextAsset>(std::move(text));
      });
  _world = std::make_unique<ObjectWorld>(*this);
  _routines = std::make_unique<RoutineScheduler>(*this);
  _scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  Engine* saved = g_current;
  g_current = this;  // hooks that run while tearing down see this engine
  // Objects go first, while modules, routines and resources still exist for their OnDisable and
  // OnDestroy hooks to use.
  _scenes->DestroyAll();
  _routines->Clear();
  for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) it->module->OnDetach(*this);
  _modules.clear();
  _scenes.reset();
  _resources->Clear();
  _routines.reset();
  _world.reset();
  _resources.reset();
  // If this engine was current, the one made before it takes over again; otherwise the current
  // engine stays.
  g_current = saved == this ? _previous : saved;
}

EngineModule* Engine::AddModule(std::unique_ptr<EngineModule> module, int order) {
  if (!module) return nullptr;
  EngineModule* raw = module.get();
  // upper_bound lands after equal orders, which keeps them in the order added: with 100, 200, 200
  // present, a new 200 goes to index 3.
  auto at = std::upper_bound(_modules.begin(), _modules.end(), order,
                             [](int o, const ModuleEntry& e) { return o < e.order; });
  _modules.insert(at, ModuleEntry{std::move(module), order});
  // The module is already in the list here, so GetModule finds it from within its own OnAttach.
  raw->OnAttach(*this);
  return raw;
}

void Engine::SetPaused(bool paused) {
  // A repeated pause or resume stops here, so hooks hear only real changes.
  if (_paused == paused) return;
  _paused = paused;
  _world->SendPause(paused);
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->OnApplicationPause(paused);
}

void Engine::FixedStep() {
  _time.inFixedTimeStep = true;
  _time.fixedTime += _time.fixedDeltaTime;
  // Hooks that read deltaTime during a step get the step length; the frame's scaled value is put
  // back at the end.
  _time.deltaTime = _time.fixedDeltaTime;
  _world->FlushStarts();
  _world->RunHooks(ObjectWorld::kFixed);
  _routines->RunFixed();
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->FixedStep(_time.fixedDeltaTime);
  _time.inFixedTimeStep = false;
  _time.deltaTime = _time.frameDeltaTime;
}

bool Engine::RunFrame() {
  if (_quit) return false;
  _inFrame = true;

  float frame = _device.BeginFrame(_time.targetFrameRate);
  if (_frameTimeOverride > 0.0f) frame = _frameTimeOverride;
  // Written as a negation so that NaN becomes 0 along with negative times.
  if (!(frame >= 0.0f)) frame = 0.0f;
  // Overrides are capped too: with the defaults, 0.5 s counts as 0.1 s, about five fixed steps at
  // time scale 1.
  frame = std::min(frame, _time.maximumDeltaTime);
  _time.frameCount++;
  _time.unscaledDeltaTime = frame;
  _time.deltaTime = frame * _time.timeScale;
  _time.frameDeltaTime = _time.deltaTime;
  _time.time += _time.deltaTime;
  _time.unscaledTime += frame;
  _time.realtimeSinceStartup += frame;

  // (1) Platform events into the input state.
  _input.BeginFrame();
  switch (_device.PollEvents(_input)) {
    case AppEvent::Quit:
      _quit = true;
      _inFrame = false;
      return false;
    case AppEvent::Pause: SetPaused(true); break;
    case AppEvent::Resume: SetPaused(false); break;
    case AppEvent::None: break;
  }
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->OnFrameStart(_time.deltaTime);

  // (2) Fixed steps for the time owed; the frame-time cap bounds the catch-up.
  _fixedAccumulator += _time.deltaTime;
  const double step = _time.fixedDeltaTime;
  // Leftover time carries over: frames of 0.05 s with a 0.02 s step run two steps, then three. The
  // small tolerance keeps rounding from delaying a step that is due, and may leave the remainder
  // just below zero, hence the clamp after the loop.
  while (_fixedAccumulator + 1e-7 >= step) {
    _fixedAccumulator -= step;
    FixedStep();
  }
  if (_fixedAccumulator < 0) _fixedAccumulator = 0;

  // (3) Update hooks, then routines, then delayed calls.
  _world->FlushStarts();
  _world->RunHooks(ObjectWorld::kUpdate);
  _routines->RunFrame();
  _routines->RunInvokes();

  // (4) LateUpdate hooks.
  _world->FlushStarts();
  // Starts were flushed again just before this, so a component enabled during Update gets Start
  // ahead of its first LateUpdate.
  _world->RunHooks(ObjectWorld::kLate);

  // (5) Modules after the frame's logic, then drawing.
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->PostUpdate(_time.deltaTime);
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->Render();
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->RenderUI();
  _device.Present();

  // (6) Deferred destruction, then scene loads (which may destroy more).
  _world->ProcessDestroyQueue();
  _scenes->ProcessPending();
  _world->ProcessDestroyQueue();
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i].module->OnFrameEnd();

  _inFrame = false;
  // Quit() called from a hook lets the frame finish, unlike a device quit, which returns before
  // any hook runs.
  return !_quit;
}

int Engine::Run(int maxFrames) {
  int frames = 0;
  while ((maxFrames < 0 || frames < maxFrames) && RunFrame()) ++frames;
  return frames;
}

}  // namespace eng
