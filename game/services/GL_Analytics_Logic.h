#pragma once
// Simple log events: a type name and a text value, sent through the SDK bridge's LogEvent.
#include <string>
#include <string_view>

#include "game/core/Singleton.h"

namespace velmora {

enum class EAnalyticsType : int32_t {
  LevelUser, LevelPlay, LevelDeath, UnlockSkin, ADImpression, ADReward, NewUser, PageView,
  ThemeUser, ThemePlay, SignIn, Mission,
};

// The name that is sent for the type ("LevelDeath").
std::string_view AnalyticsTypeName(EAnalyticsType type);

class GL_Analytics_Logic : public Singleton<GL_Analytics_Logic> {
 public:
  void SendLogEvent(EAnalyticsType type, int value);
  void SendLogEvent(EAnalyticsType type, const std::string& value);
  void SendLogEvent(const std::string& type, const std::string& value);
};

}  // namespace velmora
