/*
 * Supplies the default pooled behaviour: activating and hiding only toggle the object, while a
 * return goes through the pool, which calls Resource_Hide.
 */
#include "game/core/GL_ObjectBase.h"

#include "game/core/GL_ResourcePool.h"

namespace velmora {

bool GL_ObjectBase::DoUpdate(float) { return true; }

void GL_ObjectBase::Resource_Activate() { gameObject()->SetActive(true); }

void GL_ObjectBase::Resource_Destory() { GL_ResourcePool::instance().SaveObject(this); }

void GL_ObjectBase::Resource_Hide() { gameObject()->SetActive(false); }

}  // namespace velmora
