#pragma once
// EngineModule: how physics, rendering, animation, audio and UI plug into the frame without the
// core knowing them. A module is added to the Engine (which owns it) with an order; every hook
// is called on all modules in ascending order (equal orders: in the order added). A module's
// components register themselves with it from their own OnEnable/OnDisable.
//
// The frame: (1) input polled, OnFrameStart; (2) per fixed step: FixedUpdate hooks, fixed-step
// routines, FixedStep (physics steps and delivers contacts here); (3) Update hooks, routines,
// delayed calls; (4) LateUpdate hooks; (5) PostUpdate (animators, particles, trails), Render
// (3D), RenderUI (canvases), then the device presents; (6) deferred destruction, scene loads,
// OnFrameEnd.

#include <string_view>

namespace eng {

class Engine;

namespace module_order {
inline constexpr int Physics = 100;
inline constexpr int Animation = 200;
inline constexpr int Effects = 300;  // particles, trails, lines
inline constexpr int Audio = 400;
inline constexpr int Render = 500;
inline constexpr int UI = 600;
}  // namespace module_order

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual std::string_view name() const { return "module"; }

  // Added to / removed from an engine (removal happens when the engine shuts down, after every
  // object has been destroyed).
  virtual void OnAttach(Engine& /*engine*/) {}
  virtual void OnDetach(Engine& /*engine*/) {}

  virtual void OnFrameStart(float /*deltaTime*/) {}
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void PostUpdate(float /*deltaTime*/) {}
  virtual void Render() {}
  virtual void RenderUI() {}
  virtual void OnFrameEnd() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
};

}  // namespace eng
