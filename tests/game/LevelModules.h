#pragma once
// The engine modules a level needs in a headless test: physics, animation, particles and a render
// module without a back end (it registers the renderers and loaders the templates name).
#include <memory>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"

namespace velmora::testing {

inline void AddLevelModules(eng::Engine& engine) {
  engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
  engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
  engine.AddModule<eng::ParticlesModule>(eng::module_order::Effects);
  engine.AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
}

}  // namespace velmora::testing
