#pragma once
// The ad rules. Stand-in: counts what the controller asks of it (games started, rate-us checks);
// rewards, reports and the rate prompt come with the ads work.
#include "game/core/Singleton.h"

namespace velmora {

class GL_AD_Logic : public Singleton<GL_AD_Logic> {
 public:
  void Init() { ++_initCount; }
  void AddGameNumberAD() { ++_gameNumber; }
  void CheckRateUs() { ++_rateUsChecks; }

  int _initCount = 0;
  int _gameNumber = 0;
  int _rateUsChecks = 0;
};

}  // namespace velmora
