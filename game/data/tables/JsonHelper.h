#pragma once
// Reads table files: JSON text -> TableDic of rows. The JSON library does the parsing; this adds the
// table rules (row keys are decimal integers, each row an object, fields typed as their members,
// missing fields keep their defaults, unknown members are ignored) and error texts that name the
// row, the field and, for syntax errors, the line and column.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/tables/TableDic.h"

namespace DataModule {

class JsonHelper {
 public:
  // Parses `text` keeping members in document order. On failure returns false and sets `error`
  // ("line 3, column 7: ..."). A member name that occurs twice at the top level is an error too.
  static bool Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error);

  // Parses a whole table into `out` (cleared first). On failure returns false, sets `error` and
  // leaves `out` empty.
  template <typename Row>
  static bool DeserializeFromJsonString(std::string_view text, TableDic<Row>& out,
                                        std::string& error);

  // One value into one field; false with a reason ("expected an integer, found a string").
  static bool ReadValue(const nlohmann::ordered_json& value, int& out, std::string& why);
  static bool ReadValue(const nlohmann::ordered_json& value, float& out, std::string& why);
  static bool ReadValue(const nlohmann::ordered_json& value, bool& out, std::string& why);
  static bool ReadValue(const nlohmann::ordered_json& value, std::string& out, std::string& why);
  static bool ReadValue(const nlohmann::ordered_json& value, std::vector<int>& out,
                        std::string& why);
  static bool ReadValue(const nlohmann::ordered_json& value, std::vector<std::string>& out,
                        std::string& why);

  // A row key: a decimal integer in the 32-bit range, nothing else.
  static bool ParseRowKey(std::string_view text, int& key);

  // Fills `row` from a row object; fields the object lacks keep their values.
  template <typename Row>
  static bool ReadRow(const nlohmann::ordered_json& object, Row& row, std::string& error);
};

template <typename Row>
bool JsonHelper::ReadRow(const nlohmann::ordered_json& object, Row& row, std::string& error) {
  bool ok = true;
  auto readOne = [&](const auto& field) {
    if (!ok) return;
    auto it = object.find(std::string(field.name));
    if (it == object.end()) return;
    std::string why;
    if (!ReadValue(*it, row.*(field.member), why)) {
      error = "field \"" + std::string(field.name) + "\": " + why;
      ok = false;
    }
  };
  std::apply([&](const auto&... fields) { (readOne(fields), ...); }, Row::Fields());
  return ok;
}

template <typename Row>
bool JsonHelper::DeserializeFromJsonString(std::string_view text, TableDic<Row>& out,
                                           std::string& error) {
  out.Clear();
  nlohmann::ordered_json document;
  if (!Parse(text, document, error)) return false;
  if (!document.is_object()) {
    error = std::string("the document must be one JSON object of rows, found ") +
            document.type_name();
    return false;
  }
  for (const auto& [name, value] : document.items()) {
    int key = 0;
    if (!ParseRowKey(name, key)) {
      error = "row key \"" + name + "\" is not a decimal integer";
      out.Clear();
      return false;
    }
    if (!value.is_object()) {
      error = "row \"" + name + "\" must be a JSON object, found " + value.type_name();
      out.Clear();
      return false;
    }
    Row row;
    std::string why;
    if (!ReadRow(value, row, why)) {
      error = "row \"" + name + "\": " + why;
      out.Clear();
      return false;
    }
    if (!out.Insert(key, std::move(row))) {
      // "01" and "1" are different names but the same key.
      error = "row key " + std::to_string(key) + " occurs twice";
      out.Clear();
      return false;
    }
  }
  return true;
}

}  // namespace DataModule
