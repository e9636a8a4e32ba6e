/*
 * Registers both components under their own kTypeName, the name by which the engine's component
 * registry knows them.
 */
#include "game/meta/MetaComponents.h"

#include "engine/core/Reflection.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/meta/GL_SignInSystem.h"

namespace velmora {

void RegisterMetaComponents() {
  eng::RegisterComponent<GL_RewardSystem>(GL_RewardSystem::kTypeName);
  eng::RegisterComponent<GL_SignInSystem>(GL_SignInSystem::kTypeName);
}

}  // namespace velmora
