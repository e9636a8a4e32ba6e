/*
 * Turns a log event's type and value into text and passes the pair to GL_SDK::LogEvent. The two
 * enum overloads convert their arguments and end in the text overload, which is where an event
 * leaves for the SDK. That overload takes the type name as given, so callers can also send names
 * that the enum lacks.
 */
#include "game/services/GL_Analytics_Logic.h"

#include "game/services/GL_SDK.h"

namespace velmora {

std::string_view AnalyticsTypeName(EAnalyticsType type) {
  switch (type) {
    case EAnalyticsType::LevelUser: return "LevelUser";
    case EAnalyticsType::LevelPlay: return "LevelPlay";
    case EAnalyticsType::LevelDeath: return "LevelDeath";
    case EAnalyticsType::UnlockSkin: return "UnlockSkin";
    case EAnalyticsType::ADImpression: return "ADImpression";
    case EAnalyticsType::ADReward: return "ADReward";
    case EAnalyticsType::NewUser: return "NewUser";
    case EAnalyticsType::PageView: return "PageView";
    case EAnalyticsType::ThemeUser: return "ThemeUser";
    case EAnalyticsType::ThemePlay: return "ThemePlay";
    case EAnalyticsType::SignIn: return "SignIn";
    case EAnalyticsType::Mission: return "Mission";
  }
  // Reached for a number outside the enum, such as a cast integer; the event is still sent, with
  // an empty type.
  return "";
}

void GL_Analytics_Logic::SendLogEvent(EAnalyticsType type, int value) {
  SendLogEvent(std::string(AnalyticsTypeName(type)), std::to_string(value));
}

void GL_Analytics_Logic::SendLogEvent(EAnalyticsType type, const std::string& value) {
  SendLogEvent(std::string(AnalyticsTypeName(type)), value);
}

void GL_Analytics_Logic::SendLogEvent(const std::string& type, const std::string& value) {
  GL_SDK::instance().LogEvent(type, value);
}

}  // namespace velmora
