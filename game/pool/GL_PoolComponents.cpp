/*
 * Ties the component classes of the pool, effects and sounds to their type names in the engine.
 */
#include "game/pool/GL_PoolComponents.h"

#include "game/pool/GL_AudioPlayback.h"
#include "game/pool/GL_GameData.h"
#include "game/pool/GL_ResourcePool.h"
#include "game/pool/Gl_EffectManager.h"

namespace velmora {

// Scene files and templates refer to these names, so a changed kTypeName breaks files that carry
// the old one.
void RegisterPoolComponents() {
  eng::RegisterComponent<GL_ObjectBase>(GL_ObjectBase::kTypeName);
  eng::RegisterComponent<GL_ResourcePool>(GL_ResourcePool::kTypeName);
  eng::RegisterComponent<GL_Effect>(GL_Effect::kTypeName);
  eng::RegisterComponent<Gl_EffectManager>(Gl_EffectManager::kTypeName);
  eng::RegisterComponent<GL_Sound>(GL_Sound::kTypeName);
  eng::RegisterComponent<GL_AudioPlayback>(GL_AudioPlayback::kTypeName);
  eng::RegisterComponent<GL_GameData>(GL_GameData::kTypeName);
}

}  // namespace velmora
