/*
 * Lends out copies and takes them back: _isActivate marks a copy in use, and _objectPool queues
 * the idle ones under their template's key.
 */
#include "game/pool/GL_ResourcePool.h"

#include "engine/log/Log.h"

namespace velmora {

GL_ObjectBase* GL_ResourcePool::Take(const GL_ObjectBase* original) {
  if (original == nullptr) return nullptr;
  const int32_t key = KeyOf(*original);

  GL_ObjectBase* copy = nullptr;
  auto it = _objectPool.find(key);
  if (it != _objectPool.end()) {
    auto& idle = it->second;
    while (!idle.empty() && copy == nullptr) {
      copy = idle.front().Get();
      idle.pop_front();
      // A copy being destroyed can still be reached through its reference, so it is dropped and
      // the search goes on.
      if (copy != nullptr && copy->gameObject()->IsDestroying()) copy = nullptr;
    }
  }

  if (copy != nullptr) {
    if (copy->_isActivate) eng::Log::Error("~~~资源获取失败");
    copy->_isActivate = true;
  } else {
    copy = eng::Object::Instantiate(*original, transform());
    if (copy == nullptr) return nullptr;
    copy->_hashCode = key;
    copy->_isActivate = true;
    // Runs for a new copy only, after its key is set, while Resource_Activate follows for new and
    // reused copies alike.
    copy->Resource_Awake();
  }
  copy->Resource_Activate();
  return copy;
}

void GL_ResourcePool::SaveObject(GL_ObjectBase* object) {
  if (object == nullptr || !object->_isActivate) return;
  // Cleared before queueing, so a second return stops at the check above and cannot queue the copy
  // twice.
  object->_isActivate = false;
  _objectPool[object->_hashCode].emplace_back(object);
  object->Resource_Hide();
  object->transform()->SetParent(transform(), false);
}

size_t GL_ResourcePool::IdleCount(int32_t key) const {
  auto it = _objectPool.find(key);
  return it == _objectPool.end() ? 0 : it->second.size();
}

}  // namespace velmora
