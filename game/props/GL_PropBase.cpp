/*
 * Gathers the props below the manager and runs their Init and DoUpdate by index, with _updating
 * shared so that RemoveProp can be called in mid-pass.
 */
#include "game/props/GL_PropBase.h"

namespace velmora {

void GL_PropBase::Reflect(eng::Reflector& r) { r.field("_propType", &GL_PropBase::_propType); }

void GL_PropManager::Reflect(eng::Reflector& r) { r.field("_propList", &GL_PropManager::_propList); }

void GL_PropManager::Init() {
  _propList.clear();
  for (GL_PropBase* prop : GetComponentsInChildren<GL_PropBase>(false)) _propList.emplace_back(prop);
  for (size_t i = 0; i < _propList.size(); ++i) {
    if (GL_PropBase* prop = _propList[i].Get()) prop->Init();
  }
}

void GL_PropManager::DoUpdate(float dt) {
  for (_updating = 0; _updating < static_cast<int>(_propList.size()); ++_updating) {
    if (GL_PropBase* prop = _propList[static_cast<size_t>(_updating)].Get()) prop->DoUpdate(dt);
  }
  _updating = -1;
}

// If the prop at index 1 removes itself, _updating drops to 0 and the loop's increment lands on
// its successor. Outside a pass _updating is -1, so it stays put.
void GL_PropManager::RemoveProp(GL_PropBase* prop) {
  for (size_t i = 0; i < _propList.size(); ++i) {
    if (_propList[i].Get() != prop) continue;
    _propList.erase(_propList.begin() + static_cast<std::ptrdiff_t>(i));
    // Removed during the update pass at or before the current prop: the next one moved down.
    if (_updating >= static_cast<int>(i)) --_updating;
    return;
  }
}

}  // namespace velmora
