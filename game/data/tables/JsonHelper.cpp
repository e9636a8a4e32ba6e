/*
 * Turns table text into a JSON document and single JSON values into typed fields, with errors that
 * point at the faulty spot. Parse tries the engine's quick reader first and leaves the rest to the
 * nlohmann parser. The header's templates then walk the document, sending each member name to
 * ParseRowKey and each field to the ReadValue overload for its C++ type. A ReadValue that fails
 * leaves its target unchanged.
 */
#include "game/data/tables/JsonHelper.h"

#include "engine/platform/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace DataModule {

namespace {

// Line and column (both from 1) of the byte at 1-based offset `byte` (the library's position).
void LineColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  size_t end = byte == 0 ? 0 : byte - 1;
  if (end > text.size()) end = text.size();
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// The library's type name is "number" for whole and fractional values alike, so a fraction is
// named apart; otherwise 1.5 in an integer field would read "expected an integer, found number".
std::string Found(const nlohmann::ordered_json& value) {
  return std::string("found ") + (value.is_number_float() ? "a fraction" : value.type_name());
}

// Thrown from the parse callback when an object repeats a member name; caught in Parse.
struct DuplicateMember {
  std::string name;
  std::string row;  // the row it stands in
  bool isRowKey;    // a member of the document itself
};

}  // namespace

bool JsonHelper::Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  // Plain JSON with no repeated member reads the quick way; anything else goes through the
  // library's parser below, which reports it.
  if (nlohmann::ordered_json quick; eng::json_reader::ReadJson(text, quick)) {
    out = std::move(quick);
    return true;
  }
  // Without this check the library keeps one of two members with the same name and drops the
  // other silently; a copied row whose key was not changed must be reported instead.
  std::vector<std::set<std::string>> openObjects;
  // The latest member name at depth 1, kept so that a repeat deeper down can be reported with its
  // row.
  std::string currentRow;
  auto callback = [&openObjects, &currentRow](int depth,
                                              nlohmann::ordered_json::parse_event_t event,
                                              nlohmann::ordered_json& parsed) {
    using Event = nlohmann::ordered_json::parse_event_t;
    // Each open object has its own set, the innermost last, so two rows may both have an "ID"
    // while one row may not have it twice.
    if (event == Event::object_start) {
      openObjects.emplace_back();
    } else if (event == Event::object_end) {
      if (!openObjects.empty()) openObjects.pop_back();
    } else if (event == Event::key && !openObjects.empty()) {
      const std::string& name = parsed.get_ref<const std::string&>();
      // The throw leaves the library's parser and ends in the handler below. In
      // {"1":{"ID":1,"ID":2}} the second "ID" comes at depth 2 and is reported against row "1".
      if (!openObjects.back().insert(name).second)
        throw DuplicateMember{name, currentRow, depth == 1};
      if (depth == 1) currentRow = name;
    }
    // Returning false would make the library discard the value.
    return true;
  };
  try {
    out = nlohmann::ordered_json::parse(text.begin(), text.end(), callback);
  } catch (const nlohmann::ordered_json::parse_error& e) {
    size_t line = 0, column = 0;
    LineColumn(text, e.byte, line, column);
    // The library's text repeats the position; keep only what it found.
    std::string what = e.what();
    // The message starts with an exception tag and "parse error at line ..., column ...: ";
    // everything up to that colon goes. A message without this pattern is kept whole.
    if (auto at = what.find("parse error"); at != std::string::npos) {
      if (auto colon = what.find(": ", at); colon != std::string::npos) what.erase(0, colon + 2);
    }
    error = "JSON syntax error at line " + std::to_string(line) + ", column " +
            std::to_string(column) + " (byte " + std::to_string(e.byte) + "): " + what;
    return false;
  } catch (const DuplicateMember& d) {
    error = d.isRowKey ? "row key \"" + d.name + "\" occurs twice"
                       : "row \"" + d.row + "\": member \"" + d.name + "\" occurs twice in one object";
    return false;
  } catch (const nlohmann::ordered_json::exception& e) {
    error = std::string("JSON error: ") + e.what();
    return false;
  }
  return true;
}

// from_chars skips no white space and stops at the first character that is not part of the number,
// so the end check refuses "12a" and "1.5". Negative keys such as "-3" pass. Use key only after
// true: "12a" stores 12 before it is refused.
bool JsonHelper::ParseRowKey(std::string_view text, int& key) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') return false;
  auto [end, ec] = std::from_chars(first, last, key);
  return ec == std::errc() && end == last;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, int& out, std::string& why) {
  // Unsigned values come first because is_number_integer() is true for them as well. Read as a
  // signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range check.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      why = "integer " + value.dump() + " is out of the 32-bit range";
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      why = "integer " + value.dump() + " is out of the 32-bit range";
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  why = "expected an integer, " + Found(value);
  return false;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, float& out, std::string& why) {
  if (!value.is_number()) {
    why = "expected a number, " + Found(value);
    return false;
  }
  double v = value.get<double>();
  // Checked while still a double, since converting a value beyond the float range is undefined.
  // Whole numbers are accepted, so 3 fills a float field with 3.0.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    why = "number " + value.dump() + " is out of the float range";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, bool& out, std::string& why) {
  // No conversion from 0, 1 or "true": they are errors.
  if (!value.is_boolean()) {
    why = "expected true or false, " + Found(value);
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, std::string& out,
                           std::string& why) {
  if (!value.is_string()) {
    why = "expected a string, " + Found(value);
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, std::vector<int>& out,
                           std::string& why) {
  if (!value.is_array()) {
    why = "expected a list of integers, " + Found(value);
    return false;
  }
  // Built aside and moved over only when every entry has passed, so a bad entry leaves no
  // half-filled list. An empty array is valid and replaces the field's default with an empty list.
  std::vector<int> result;
  result.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    int item = 0;
    std::string itemWhy;
    if (!ReadValue(value[i], item, itemWhy)) {
      why = "entry " + std::to_string(i) + ": " + itemWhy;
      // Entries count from 0: [5, "a"] gives "entry 1: expected an integer, found string".
      return false;
    }
    result.push_back(item);
  }
  out = std::move(result);
  return true;
}

bool JsonHelper::ReadValue(const nlohmann::ordered_json& value, std::vector<std::string>& out,
                           std::string& why) {
  if (!value.is_array()) {
    why = "expected a list of strings, " + Found(value);
    return false;
  }
  std::vector<std::string> result;
  result.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    std::string item;
    std::string itemWhy;
    // Picks the string overload by the type of item, so a number or null among the strings fails
    // the whole list.
    if (!ReadValue(value[i], item, itemWhy)) {
      why = "entry " + std::to_string(i) + ": " + itemWhy;
      return false;
    }
    result.push_back(std::move(item));
  }
  out = std::move(result);
  return true;
}

}  // namespace DataModule
