#pragma once
// The particles module: registers ParticleSystem and TrailRenderer for templates and steps
// every enabled one once per frame in the post-update stage (after the animators, so trails
// follow animated transforms; before drawing), in the order they were enabled.
//
//   engine.AddModule(std::make_unique<ParticlesModule>(), module_order::Effects);

#include "engine/core/EngineModule.h"

#include <cstdint>
#include <vector>

namespace eng {

class ParticleSystem;
class TrailRenderer;

// Gives "ParticleSystem", "TrailRenderer" and their enums their template names.
void RegisterParticleComponents();

class ParticlesModule final : public EngineModule {
 public:
  std::string_view name() const override { return "particles"; }
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;
  void PostUpdate(float deltaTime) override;

  size_t systemCount() const { return _systems.size(); }
  size_t trailCount() const { return _trails.size(); }
  // Seeds for systems with the automatic seed: a fixed sequence per engine.
  uint32_t NextSeed();

  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  void Add(TrailRenderer& trail);
  void Remove(TrailRenderer& trail);

 private:
  template <typename T> static void AddTo(std::vector<T*>& list, T& item);
  template <typename T> static void RemoveFrom(std::vector<T*>& list, T& item);
  template <typename T> static void Compact(std::vector<T*>& list);
  template <typename T> static void Detach(std::vector<T*>& list);

  Engine* _engine = nullptr;
  std::vector<ParticleSystem*> _systems;
  std::vector<TrailRenderer*> _trails;
  uint32_t _seedState = 0x2545F491u;
};

}  // namespace eng
