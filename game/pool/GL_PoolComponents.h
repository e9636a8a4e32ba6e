#pragma once
// Registers the pool, effect and sound components by name (once at start-up), so scene files and
// templates can place them: GL_ResourcePool, Gl_EffectManager, GL_AudioPlayback, GL_GameData,
// GL_ObjectBase, GL_Effect, GL_Sound.

namespace velmora {

void RegisterPoolComponents();

}  // namespace velmora
