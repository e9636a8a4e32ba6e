#pragma once
// Stand-ins for the systems the controller only initialises, updates or asks one thing of, until
// the skills branch brings the real ones.
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace velmora {

// In-level item effects: running effects, ended all at once by ClearEffect.
class GL_ItemSystem : public Singleton<GL_ItemSystem> {
 public:
  void Init() { ++_initCount; }
  void ClearEffect() {
    ++_clearCount;
    _runningEffects.clear();
  }
  void DoUpdate(float) { ++_updateCount; }
  std::vector<std::string> _runningEffects;
  int _initCount = 0;
  int _clearCount = 0;
  int _updateCount = 0;
};

class GL_NewbieGuide : public Singleton<GL_NewbieGuide> {
 public:
  void Init() { ++_initCount; }
  int _initCount = 0;
};

class GL_SkillSystem : public Singleton<GL_SkillSystem> {
 public:
  void Init() { ++_initCount; }
  void DoUpdate(float) { ++_updateCount; }
  void CheckUnlockSkill() { ++_checkUnlockCount; }
  int _initCount = 0;
  int _updateCount = 0;
  int _checkUnlockCount = 0;
};

}  // namespace velmora
