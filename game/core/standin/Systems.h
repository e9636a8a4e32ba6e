#pragma once
// Stand-ins for the systems the controller only initialises, updates or asks one thing of.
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

class GL_SkinSystem : public Singleton<GL_SkinSystem> {
 public:
  void Init() { ++_initCount; }
  int _initCount = 0;
};

// Chests: the number of chest rooms in the chest table.
class GL_RewardSystem : public Singleton<GL_RewardSystem> {
 public:
  void Init() { ++_initCount; }
  int ChestRoomCount() const { return _chestRoomCount; }
  int _chestRoomCount = 3;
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

// Trails: a try-out trail shown instead of the chosen one until StopTryOutTrailing.
class GL_TrailingSystem : public Singleton<GL_TrailingSystem> {
 public:
  void Init() { ++_initCount; }
  void StopTryOutTrailing() { _isTryOut = false; }
  bool _isTryOut = false;
  int _initCount = 0;
};

class GL_SignInSystem : public Singleton<GL_SignInSystem> {
 public:
  void Init() { ++_initCount; }
  int _initCount = 0;
};

class GL_TaskSystem : public Singleton<GL_TaskSystem> {
 public:
  void Init() { ++_initCount; }
  int _initCount = 0;
};

}  // namespace velmora
