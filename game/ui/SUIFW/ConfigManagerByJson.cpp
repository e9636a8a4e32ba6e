/*
 * Loads a JSON text resource, checks its shape and copies its pairs into one static dictionary
 * that all instances read. Errors go through Fail, which logs and throws, so later steps may rely
 * on the earlier checks.
 */
#include "game/ui/SUIFW/ConfigManagerByJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/log/Log.h"

namespace velmora::SUIFW {

std::map<std::string, std::string>& ConfigManagerByJson::Shared() {
  static std::map<std::string, std::string> appSetting;
  return appSetting;
}

// Clearing comes first, so a new instance drops the entries seen through existing ones, even when
// the path is empty.
ConfigManagerByJson::ConfigManagerByJson(const std::string& jsonPath) {
  Shared().clear();
  if (jsonPath.empty()) return;
  InitAndAnalysisJson(jsonPath);
}

void ConfigManagerByJson::Fail(const std::string& jsonPath, const std::string& why) {
  const std::string message =
      std::string(kTypeName) + "/InitAndAnalysisJson()/Json Analysis Exception ! Parameter jsonPath=" + jsonPath;
  eng::Log::Error(message, " (", why, ")");
  throw JsonAnlysisException(message);
}

KeyValuesInfo ConfigManagerByJson::Parse(const std::string& text, const std::string& jsonPath) {
  // Parse exceptions are switched off here; bad text gives a discarded value, which is then turned
  // into the class's own exception.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded()) Fail(jsonPath, "malformed JSON");
  if (!doc.is_object() || !doc.contains("ConfigInfo") || !doc["ConfigInfo"].is_array())
    Fail(jsonPath, "no ConfigInfo list");
  KeyValuesInfo info;
  for (const auto& node : doc["ConfigInfo"]) {
    if (!node.is_object() || !node.contains("Key") || !node.contains("Value") || !node["Key"].is_string() ||
        !node["Value"].is_string())
      Fail(jsonPath, "an entry without a Key and a Value string");
    info.ConfigInfo.push_back({node["Key"].get<std::string>(), node["Value"].get<std::string>()});
  }
  return info;
}

void ConfigManagerByJson::InitAndAnalysisJson(const std::string& jsonPath) {
  eng::Engine* engine = eng::Engine::Current();
  std::shared_ptr<eng::TextAsset> asset =
      engine ? engine->resources().LoadResource<eng::TextAsset>(jsonPath) : nullptr;
  if (!asset) Fail(jsonPath, "the text resource is missing");
  const KeyValuesInfo info = Parse(asset->text(), jsonPath);
  // Parse has finished before the first insert, so a malformed entry leaves the dictionary empty,
  // while a duplicate throws with the earlier entries already in it.
  for (const KeyValuesNode& node : info.ConfigInfo) {
    if (!Shared().emplace(node.Key, node.Value).second) Fail(jsonPath, "the form \"" + node.Key + "\" is listed twice");
  }
}

}  // namespace velmora::SUIFW
