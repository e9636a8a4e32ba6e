#pragma once
// The form registry: a JSON text resource {"ConfigInfo": [{"Key": name, "Value": path}, ...]}
// read into one dictionary shared by every reader. A missing or unreadable registry, or one
// that names a form twice, raises JsonAnlysisException.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::SUIFW {

class JsonAnlysisException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KeyValuesNode {
  std::string Key;
  std::string Value;
};

struct KeyValuesInfo {
  std::vector<KeyValuesNode> ConfigInfo;
};

class ConfigManagerByJson {
 public:
  static constexpr const char* kTypeName = "SUIFW.ConfigManagerByJson";

  // Replaces the shared dictionary with the registry at `jsonPath` (a text resource path; an
  // empty path reads nothing).
  explicit ConfigManagerByJson(const std::string& jsonPath);

  const std::map<std::string, std::string>& AppSetting() const { return Shared(); }
  int GetAppSettingMaxNumber() const { return static_cast<int>(Shared().size()); }

  // Parses registry text; throws JsonAnlysisException (with `jsonPath` in the message).
  static KeyValuesInfo Parse(const std::string& text, const std::string& jsonPath);

 private:
  static std::map<std::string, std::string>& Shared();
  static void InitAndAnalysisJson(const std::string& jsonPath);
  [[noreturn]] static void Fail(const std::string& jsonPath, const std::string& why);
};

}  // namespace velmora::SUIFW
