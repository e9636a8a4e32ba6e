#pragma once
// Records exchanged with the phone SDK as JSON text.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The device's network-address country and the age limits that apply there. Every field is
// text, as the SDK sends it.
struct AgeLimitData {
  std::string country_code;
  std::string continent_code;
  std::string login_age_limit;
  std::string pay_age_limit;

  // Reads a JSON object; missing keys stay empty, numbers are taken as their decimal text.
  // Empty, malformed or non-object text gives nothing.
  static std::optional<AgeLimitData> FromJson(std::string_view text);
  std::string ToJson() const;
  bool operator==(const AgeLimitData&) const = default;
};

// The argument of every ad callback: {"adSite": site}.
struct SJson {
  std::string adSite;

  // Malformed text, a non-object or a missing/non-text "adSite" gives nothing.
  static std::optional<SJson> FromJson(std::string_view text);
  std::string ToJson() const;
};

}  // namespace velmora
