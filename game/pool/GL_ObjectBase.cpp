/*
 * Default behaviour of a pooled object: its active state follows use, and returning it is left to
 * the pool.
 */
#include "game/pool/GL_ObjectBase.h"

#include "game/pool/GL_ResourcePool.h"

namespace velmora {

bool GL_ObjectBase::DoUpdate(float) { return true; }

void GL_ObjectBase::Resource_Activate() { gameObject()->SetActive(true); }

void GL_ObjectBase::Resource_Destory() { GL_ResourcePool::instance().SaveObject(this); }

void GL_ObjectBase::Resource_Hide() { gameObject()->SetActive(false); }

}  // namespace velmora
