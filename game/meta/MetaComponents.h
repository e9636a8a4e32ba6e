#pragma once
// Registers the meta components (GL_RewardSystem, GL_SignInSystem) by name, once at start-up.

namespace velmora {

void RegisterMetaComponents();

}  // namespace velmora
