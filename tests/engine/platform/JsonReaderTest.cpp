// The quick JSON reader against the library's parser: the same document, number kinds and member
// order included, for every JSON file the game ships and for the corners of the grammar; false
// wherever the library fails or would keep one of two members of the same name.

#include "engine/platform/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng::json_reader {
namespace {

// Equal as documents and also in every value's kind (the library's == takes 1 and 1u and 1.0 alike).
template <typename J>
bool Same(const J& a, const J& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    auto ia = a.items().begin(), ib = b.items().begin();
    for (; ia != a.items().end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !Same(ia.value(), ib.value())) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_number_float())
    return std::bit_cast<uint64_t>(a.template get<double>()) == std::bit_cast<uint64_t>(b.template get<double>());
  return a == b;
}

template <typename J>
void ExpectAsTheLibrary(const std::string& text, const std::string& what) {
  J mine;
  const bool read = ReadJson(text, mine);
  const J theirs = J::parse(text, nullptr, false);
  if (theirs.is_discarded()) {
    EXPECT_FALSE(read) << what;
    return;
  }
  if (read) {
    EXPECT_TRUE(Same(mine, theirs)) << what;
  }
}

TEST(JsonReader, ReadsEveryShippedJsonFileAsTheLibraryDoes) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_ASSETS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    nlohmann::ordered_json mine;
    ASSERT_TRUE(ReadJson(text, mine)) << entry.path();  // every shipped file is plain JSON
    ExpectAsTheLibrary<nlohmann::ordered_json>(text, entry.path().string());
    ExpectAsTheLibrary<nlohmann::json>(text, entry.path().string());
    ++files;
  }
  EXPECT_GT(files, 100);
}

TEST(JsonReader, MatchesTheLibraryOnTheCornersOfTheGrammar) {
  struct Case {
    const char* text;
    bool read;  // whether the reader takes it (else the caller falls back to the library)
  };
  const Case cases[] = {
      {R"({"a": 1, "b": -1, "c": 1.0, "d": 0, "e": -0, "f": -0.0, "g": 1e3, "h": 1E-3, "i": 2.5e+2})", true},
      {R"([18446744073709551615, -9223372036854775808, 9223372036854775808, 0.1, 1.7976931348623157e308])", true},
      {R"([4.9406564584124654e-324, 123456789012345678901234567890.5, 3.14159265358979323846264338327950288])", true},
      {"[18446744073709551616]", false},  // past uint64: the library makes it a double
      {"[-9223372036854775809]", false},
      {"[1e400]", false},
      {R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4e2d\uD83D\uDE00", "caf\u00C9", "\u0000x"])", true},
      {"[\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\"]", true},
      {"\xEF\xBB\xBF{\"bom\": true}", true},
      {" \t\r\n{ \"a\" : [ true , false , null ] } \n", true},
      {"{}", true},
      {"[]", true},
      {"[[[[[[]]]]]]", true},
      {R"({"a": 1, "a": 2})", false},  // the library keeps one of the two
      {R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k3":3})",
       false},
      {"", false},
      {"[1,]", false},
      {"{\"a\":1,}", false},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[+1]", false},
      {"[1e]", false},
      {"[-]", false},
      {"[tru]", false},
      {"[\"a\nb\"]", false},  // a raw control character
      {"[\"\\x\"]", false},
      {"[\"\\uD83D\"]", false},  // a lone high surrogate
      {"[\"\\uDE00\"]", false},
      {"[\"\\u12G4\"]", false},
      {"[\"\xC3\x28\"]", false},  // invalid UTF-8
      {"[\"\xED\xA0\x80\"]", false},
      {"[\"\xF4\x90\x80\x80\"]", false},
      {"[\"\xC0\xAF\"]", false},
      {"[\"open", false},
      {"{\"a\" 1}", false},
      {"[1] [2]", false},
      {"\xEF\xBB{}", false},
      {"// note\n{}", false},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    nlohmann::ordered_json mine;
    EXPECT_EQ(ReadJson(text, mine), c.read) << text;
    ExpectAsTheLibrary<nlohmann::ordered_json>(text, text);
    ExpectAsTheLibrary<nlohmann::json>(text, text);
  }
  // Nesting past the reader's depth is left to the library.
  const std::string deep = std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']');
  nlohmann::ordered_json mine;
  EXPECT_FALSE(ReadJson(deep, mine));
  EXPECT_TRUE(ReadJson(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']'), mine));
  EXPECT_TRUE(ReadJson(R"({"a": [{"b": [1]}]})", mine, 4));
  EXPECT_FALSE(ReadJson(R"({"a": [{"b": [1]}]})", mine, 3));
}

}  // namespace
}  // namespace eng::json_reader
