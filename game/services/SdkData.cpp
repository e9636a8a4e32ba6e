/*
 * Converts the SDK's records to and from JSON text. Both readers go through ParseObject, which
 * turns malformed text into nullopt instead of an exception; AgeLimitData then tolerates missing
 * fields, while SJson insists on its one key.
 */
#include "game/services/SdkData.h"

#include <nlohmann/json.hpp>

namespace velmora {

namespace {

using nlohmann::json;

std::optional<json> ParseObject(std::string_view text) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// A missing key and a value of another kind, such as true, null or an array, both read as empty
// text. The number 18 becomes "18".
std::string TextOf(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return {};
}

// The replace handler puts the Unicode replacement character in place of invalid UTF-8, where the
// default handler would throw.
std::string Dump(const json& doc) {
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::optional<AgeLimitData> AgeLimitData::FromJson(std::string_view text) {
  auto doc = ParseObject(text);
  if (!doc) return std::nullopt;
  AgeLimitData data;
  data.country_code = TextOf(*doc, "country_code");
  data.continent_code = TextOf(*doc, "continent_code");
  data.login_age_limit = TextOf(*doc, "login_age_limit");
  data.pay_age_limit = TextOf(*doc, "pay_age_limit");
  return data;
}

// ordered_json keeps the keys in the order written here, where plain json sorts them by name.
// Values go out as text, so a limit read as the number 18 is written as "18".
std::string AgeLimitData::ToJson() const {
  nlohmann::ordered_json doc;
  doc["country_code"] = country_code;
  doc["continent_code"] = continent_code;
  doc["login_age_limit"] = login_age_limit;
  doc["pay_age_limit"] = pay_age_limit;
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<SJson> SJson::FromJson(std::string_view text) {
  auto doc = ParseObject(text);
  if (!doc) return std::nullopt;
  auto it = doc->find("adSite");
  if (it == doc->end() || !it->is_string()) return std::nullopt;
  return SJson{it->get<std::string>()};
}

std::string SJson::ToJson() const { return Dump(json{{"adSite", adSite}}); }

}  // namespace velmora
