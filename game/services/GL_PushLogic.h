#pragma once
// Local push notifications. Stand-in: initialised and nothing else, until the reminder lands.
#include "game/core/Singleton.h"

namespace velmora {

class GL_PushLogic : public Singleton<GL_PushLogic> {
 public:
  void Init() { ++_initCount; }
  int _initCount = 0;
};

}  // namespace velmora
