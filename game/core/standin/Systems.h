#pragma once
// Stand-ins for the systems the controller only initialises, updates or asks one thing of.
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace velmora {
// In a namespace of their own: the real meta systems (game_meta, linked through the player) carry
// the same names.
namespace standin {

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

}  // namespace standin

using standin::GL_RewardSystem;
using standin::GL_SignInSystem;
using standin::GL_SkinSystem;
using standin::GL_TaskSystem;
using standin::GL_TrailingSystem;

}  // namespace velmora
