// Text lookups, the language switch (forms at once, labels one bus step later) and the
// first-run language.

#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/ui/SUIFW/Widget_LocalizationTextByID.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

using SUIFW::LanguageMgr;

// Three rows, one for each lookup case: ID 1 has an empty Russian text and no Arabic one, ID 2
// carries line break marks, and ID 3 exists but has no text in any language.
DataModule::TableDic<DataModule::TableTextData> SmallTable() {
  DataModule::TableDic<DataModule::TableTextData> table;
  DataModule::TableTextData hello;
  hello.ID = 1;
  hello.EN = "Hello";
  hello.FR = "Bonjour";
  hello.RU = "";  // not translated
  table.Insert(1, hello);
  DataModule::TableTextData lines;
  lines.ID = 2;
  // The doubled backslash puts two characters in the table, a backslash and an n; the lookup has
  // to turn them into a real line break.
  lines.EN = "one\\ntwo";
  lines.FR = "un\\ndeux\\n";
  table.Insert(2, lines);
  DataModule::TableTextData empty;
  empty.ID = 3;
  table.Insert(3, empty);
  return table;
}

// Swaps in the small table after the base set-up, so the expected texts do not depend on the
// game's own language data.
class LanguageTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    LanguageMgr::GetInstance().SetTable(SmallTable());
  }
};

// An empty or unset translation falls back to English, and a row whose English is empty too gives
// an empty string. Only an unknown ID that is not negative is logged.
TEST_F(LanguageTest, LookupsFallBackToEnglishAndBreakLines) {
  LanguageMgr& lang = LanguageMgr::GetInstance();
  struct Case {
    int id;
    ELanguage language;
    const char* text;
  };
  const Case cases[] = {
      {1, ELanguage::FR, "Bonjour"}, {1, ELanguage::RU, "Hello"},      {1, ELanguage::AR, "Hello"},
      {2, ELanguage::EN, "one\ntwo"}, {2, ELanguage::FR, "un\ndeux\n"}, {3, ELanguage::FR, ""},
  };
  eng::LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(lang.GetText(c.id, c.language), c.text) << c.id;
  EXPECT_EQ(lang.GetText(-1, ELanguage::EN), "");
  // The capture began before the loop, so this also shows that falling back to English logs
  // nothing.
  EXPECT_TRUE(log.Lines().empty());  // negative ids are not an error
  EXPECT_EQ(lang.GetText(99, ELanguage::EN), "");
  EXPECT_TRUE(log.Contains("SUIFW.LanguageMgr/ShowText()/ Query is Null!  Parameter lauguageID: 99"));
  lang.Language(ELanguage::FR);
  EXPECT_EQ(lang.ShowText(1), "Bonjour");
  // Setting an empty table is reported at once, and later lookups return an empty string.
  lang.SetTable({});
  EXPECT_TRUE(log.Contains("多语言字典为空"));
  EXPECT_EQ(lang.ShowText(1), "");
}

TEST_F(LanguageTest, SwitchRefreshesFormsAtOnceAndLabelsAtTheNextBusPass) {
  WriteForm("A", "");
  WriteForm("B", "");
  WriteRegistry({"A", "B"});
  UI().ShowUIForms("A");
  UI().ShowUIForms("B");
  // B stays loaded but hidden, which lets the switch below show that hidden forms are refreshed
  // too.
  UI().CloseUIForms("B");
  eng::GameObject* canvas = eng::GameObject::Create("C");
  canvas->AddComponent<eng::ui::RectTransform>();
  canvas->AddComponent<eng::ui::Canvas>();
  eng::GameObject* labelObject = eng::GameObject::Create("Label", canvas->transform());
  labelObject->AddComponent<eng::ui::RectTransform>();
  auto* label = labelObject->AddComponent<eng::ui::Text>();
  auto* widget = labelObject->AddComponent<SUIFW::Widget_LocalizationTextByID>();
  widget->_id = 1;
  widget->isBold = true;
  // The widget needs a frame to start; only then has it filled the label and registered its
  // callback.
  Frames(1);
  EXPECT_EQ(label->text(), "Hello");
  EXPECT_EQ(label->fontStyle, eng::ui::FontStyle::Bold);
  EXPECT_EQ(GL_GameEvent::instance().CallbackCount(EEventID::EID_ChangeLanguage), 1u);

  // Showing a form may refresh its language as well, so the switch is measured against the counts
  // taken here.
  const int a = Form("A")->languageRefreshes, b = Form("B")->languageRefreshes;
  LanguageMgr::GetInstance().Language(ELanguage::FR);
  EXPECT_EQ(Form("A")->languageRefreshes, a + 1);  // every loaded form, shown or not
  EXPECT_EQ(Form("B")->languageRefreshes, b + 1);
  EXPECT_EQ(label->text(), "Hello");
  Frames(1);
  EXPECT_EQ(label->text(), "Bonjour");
  EXPECT_EQ(widget->_curLanguage, ELanguage::FR);

  eng::Object::Destroy(labelObject);
  // Destruction takes effect with the frame, and the widget must then have removed its callback,
  // or the next switch would call into a destroyed object.
  Frames(1);
  EXPECT_EQ(GL_GameEvent::instance().CallbackCount(EEventID::EID_ChangeLanguage), 0u);
}

TEST_F(LanguageTest, LabelsStartInTheSavedLanguage) {
  GL_CoreData::instance().Language(ELanguage::FR);
  eng::GameObject* o = eng::GameObject::Create("Label");
  o->AddComponent<eng::ui::RectTransform>();
  auto* label = o->AddComponent<eng::ui::Text>();
  auto* widget = o->AddComponent<SUIFW::Widget_LocalizationTextByID>();
  widget->_id = 2;
  widget->isRichTextLabel = true;
  label->fontStyle = eng::ui::FontStyle::Italic;
  // The saved data and the manager are both set to French before the widget's first frame, so the
  // label is never filled in another language.
  LanguageMgr::GetInstance().Language(ELanguage::FR);
  Frames(1);
  EXPECT_EQ(label->text(), "un\ndeux\n");
  EXPECT_EQ(label->fontStyle, eng::ui::FontStyle::Italic);  // a rich-text label keeps its style
}

// Arabic reads right to left: every text's left and right alignments swap (centred ones stay),
// and back with the next language.
TEST_F(LanguageTest, ArabicMirrorsTheTextsLeftAndRightAlignments) {
  using eng::TextAnchor;
  struct Case {
    TextAnchor set, inArabic;
  };
  const Case cases[] = {{TextAnchor::UpperLeft, TextAnchor::UpperRight},   {TextAnchor::MiddleLeft, TextAnchor::MiddleRight},
                        {TextAnchor::LowerRight, TextAnchor::LowerLeft},   {TextAnchor::MiddleRight, TextAnchor::MiddleLeft},
                        {TextAnchor::MiddleCenter, TextAnchor::MiddleCenter}, {TextAnchor::UpperCenter, TextAnchor::UpperCenter}};
  std::vector<eng::ui::Text*> labels;
  for (const Case& c : cases) {
    eng::GameObject* o = eng::GameObject::Create("Label");
    o->AddComponent<eng::ui::RectTransform>()->SetSizeDelta({600, 100});
    auto* label = o->AddComponent<eng::ui::Text>();
    label->alignment = c.set;
    label->SetFontSize(40);
    label->SetText("Hello");
    labels.push_back(label);
  }
  // GetMesh() brings the layout up to date before it is read. With no lines on either label both
  // values are -1e9, and the check below fails instead of comparing nothing.
  auto lineLeft = [](eng::ui::Text* label) {
    label->GetMesh();
    return label->layout().lines.empty() ? -1e9f : label->layout().lines[0].left;
  };
  // Labels 1 and 3 are the MiddleLeft and MiddleRight cases; in equal boxes with equal text, each
  // one's mirrored position is the other's normal one.
  const float leftInEnglish = lineLeft(labels[1]), rightInEnglish = lineLeft(labels[3]);
  ASSERT_LT(leftInEnglish + 100, rightInEnglish) << "the fonts lay the texts out";
  // Arabic comes first and French second, so the loop checks both the swap and the way back.
  for (ELanguage language : {ELanguage::AR, ELanguage::FR}) {
    SCOPED_TRACE(static_cast<int>(language));
    LanguageMgr::GetInstance().Language(language);
    const bool arabic = language == ELanguage::AR;
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(labels[i]->Settings().anchor, arabic ? cases[i].inArabic : cases[i].set) << i;
    // The laid-out line moves to the other end at once; the alignment field keeps its value.
    EXPECT_FLOAT_EQ(lineLeft(labels[1]), arabic ? rightInEnglish : leftInEnglish);
    EXPECT_FLOAT_EQ(lineLeft(labels[3]), arabic ? leftInEnglish : rightInEnglish);
    // The swap is applied when the settings are read. Writing it into the field would lose the
    // original alignment for the next language.
    EXPECT_EQ(labels[1]->alignment, TextAnchor::MiddleLeft);
  }
  // The manager is shared, so the language is put back to English at the end.
  LanguageMgr::GetInstance().Language(ELanguage::EN);
}

// Each case plays a first start on a device with another system language. "Klingon" stands for a
// name with no match, which ends in English.
TEST_F(LanguageTest, FirstRunTakesTheDeviceLanguageThroughTheSaveOwner) {
  const std::pair<const char*, ELanguage> cases[] = {
      {"Russian", ELanguage::RU}, {"Arabic", ELanguage::AR}, {"Indonesian", ELanguage::ID},
      {"Turkish", ELanguage::TR}, {"French", ELanguage::FR}, {"ChineseTraditional", ELanguage::HK},
      {"Klingon", ELanguage::EN}};
  for (const auto& [device, expected] : cases) {
    SCOPED_TRACE(device);
    // Drops the previous case's data object; together with the separate save directory this leaves
    // no saved language to load.
    GL_CoreData::DestroyInstance();
    const std::filesystem::path dir = _root / ("save_" + std::string(device));
    std::filesystem::create_directories(dir);
    GL_CoreData& data = GL_CoreData::instance();
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    settings.systemLanguage = device;
    // The order matters: the load needs the path and the device language from Configure(), and the
    // language manager must be connected before the load so that the chosen language reaches it.
    data.Configure(settings);
    LanguageMgr::ConnectCoreData(data);
    data.LoadArchivedData();
    EXPECT_EQ(LanguageMgr::GetInstance().Language(), expected);
    // The choice must also be in the archived data, not just in the running manager.
    EXPECT_EQ(data.ArchivedData()._languageIndex, static_cast<int>(expected));
  }
}

}  // namespace
}  // namespace velmora::test
