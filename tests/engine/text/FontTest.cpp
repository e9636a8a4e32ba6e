#include <gtest/gtest.h>

#include <fstream>
#include <hb.h>

#include "engine/log/Log.h"
#include "tests/engine/text/TextTestSupport.h"

namespace eng {
namespace {

using testing::DefaultFonts;

// The -1 tells HarfBuzz that the tag ends at its zero byte.
uint32_t Script(const char* tag) { return static_cast<uint32_t>(hb_script_from_string(tag, -1)); }

TEST(FontSet, DefaultChainLoadsTheDebianFaces) {
  const FontSet& fonts = DefaultFonts();
  ASSERT_EQ(fonts.FaceCount(), 4);
  EXPECT_NE(fonts.Face(0).Path().find("DejaVuSans.ttf"), std::string::npos);
  EXPECT_NE(fonts.Face(1).Path().find("NotoSansArabic"), std::string::npos);
  EXPECT_NE(fonts.Face(2).Path().find("DroidSansFallbackFull.ttf"), std::string::npos);
  EXPECT_NE(fonts.Face(3).Path().find("NanumGothic.ttf"), std::string::npos);
  for (int i = 0; i < fonts.FaceCount(); ++i) {
    EXPECT_GT(fonts.Face(i).Ascender(), 0.5f);
    // The descender is a positive distance, not a negative offset.
    EXPECT_GT(fonts.Face(i).Descender(), 0.0f);
  }
}

TEST(FontSet, PicksThePreferredFaceForAScriptThenTheFirstThatHasTheGlyph) {
  const FontSet& fonts = DefaultFonts();
  // The script steers the choice as well as the character: Ж appears with two scripts. A face of
  // -1 means that no face has the glyph, as for the private-use code point at the end.
  struct Case {
    char32_t c;
    const char* script;
    int face;
  } cases[] = {
      {U'A', "Latn", testing::kLatinFace},
      {U'Ж', "Cyrl", testing::kLatinFace},
      {U'ğ', "Latn", testing::kLatinFace},
      // DejaVu Sans carries Arabic letters too; the Arabic face is preferred for the script.
      {U'ب', "Arab", testing::kArabicFace},
      {U'开', "Hani", testing::kCjkFace},
      {U'ゲ', "Kana", testing::kCjkFace},
      {U'게', "Hang", testing::kKoreanFace},
      {U'。', "Hani", testing::kCjkFace},
      // A character the preferred face lacks falls back along the chain.
      {U'Ж', "Arab", testing::kLatinFace},
      {0x10FFFD, "Latn", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fonts.FaceFor(c.c, Script(c.script)), c.face) << static_cast<uint32_t>(c.c) << " " << c.script;
  }
}

TEST(FontSet, MissingOrBrokenFaceFailsNamingTheFile) {
  LogCapture log;
  std::string error;
  auto faces = FontSet::DefaultFaces();
  faces[1].path = "/nonexistent/fonts/NoSuchArabic.ttf";
  EXPECT_EQ(FontSet::Load(faces, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/fonts/NoSuchArabic.ttf"), std::string::npos) << error;
  EXPECT_TRUE(log.Contains("/nonexistent/fonts/NoSuchArabic.ttf"));

  // A file that exists but is no font.
  const std::string notFont = std::string(VELMORA_SOURCE_DIR) + "/CMakeLists.txt";
  EXPECT_EQ(FontSet::Load({{notFont, {}}}, &error), nullptr);
  EXPECT_NE(error.find(notFont), std::string::npos) << error;

  // An empty file, read in one go, is told apart from a missing one.
  const std::string empty = ::testing::TempDir() + "velmora-empty-font.ttf";
  { std::ofstream(empty, std::ios::binary); }
  EXPECT_EQ(FontSet::Load({{empty, {}}}, &error), nullptr);
  EXPECT_NE(error.find("empty: " + empty), std::string::npos) << error;

  // A fallback face that is no font is found out when a character first needs it: the set
  // loads, the face draws nothing, one error line names it.
  {
    LogCapture late;
    auto set = FontSet::Load({{faces[0].path, {}}, {notFont, {"Hang"}}}, &error);
    ASSERT_NE(set, nullptr) << error;
    EXPECT_FALSE(late.Contains(notFont));
    EXPECT_EQ(set->FaceFor(U'A', Script("Latn")), 0);
    EXPECT_FALSE(late.Contains(notFont)) << "the fallback is not read for what the first face draws";
    EXPECT_EQ(set->FaceFor(U'게', Script("Hang")), -1);
    EXPECT_EQ(set->FaceFor(U'가', Script("Hang")), -1);
    EXPECT_EQ(late.Count("Font face file is not a font FreeType can read: " + notFont), 1u);
  }

  EXPECT_EQ(FontSet::Load({{faces[0].path, {"1"}}}, &error), nullptr);
  EXPECT_NE(error.find("'1'"), std::string::npos) << error;
  EXPECT_EQ(FontSet::Load({}, &error), nullptr);
}

}  // namespace
}  // namespace eng
