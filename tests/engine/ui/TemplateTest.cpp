// A small form written as a template: every UI component is made by its registered name and
// its fields (enums by name, references by path, colour blocks, paddings) are read.

#include "tests/engine/ui/UITestSupport.h"

namespace eng::ui::test {
namespace {

// Parses a JSON form into a template, instantiates it under a canvas and checks that the live
// widgets carry the values written there. The first test follows one form from text to
// Template::Parse, Object::Instantiate and one frame, then reads components, layout, a click and
// the draw list in turn. The later checks depend on that frame, because layout and drawing happen
// in it. The second test feeds Parse small templates with one wrong field apiece and expects no
// template back.
constexpr const char* kForm = R"({
  "name": "Form", "layer": "UI",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Canvas", "overrideSorting": true, "sortingOrder": 100},
                 {"type": "GraphicRaycaster"},
                 {"type": "CanvasGroup", "alpha": 0.5}],
  "children": [
    {"name": "root", "layer": "UI",
     "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "VerticalLayoutGroup", "padding": [10, 10, 20, 0], "spacing": 8,
                     "childAlignment": "UpperCenter", "childForceExpandHeight": false}],
     "children": [
       {"name": "BtnClose", "layer": "UI",
        "components": [{"type": "RectTransform", "sizeDelta": [300, 120]},
                       {"type": "Image", "color": "#3366FF", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.5},
                       {"type": "Button", "targetGraphic": "root/BtnClose",
                        "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}},
                       {"type": "LayoutElement", "preferredHeight": 120}],
        "children": [
          {"name": "Text", "layer": "UI",
           "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          {"type": "Text", "text": "Close", "fontSize": 40, "alignment": "MiddleCenter",
                           "color": [1, 1, 1, 1]},
                          {"type": "Outline", "effectDistance": [2, -2]}]}]},
       {"name": "SliderProgress", "layer": "UI",
        "components": [{"type": "RectTransform", "sizeDelta": [600, 40]},
                       {"type": "Slider", "fillRect": "root/SliderProgress/Fill", "value": 0.25,
                        "direction": "LeftToRight"},
                       {"type": "LayoutElement", "preferredHeight": 40}],
        "children": [{"name": "Fill", "layer": "UI",
                      "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]
})";

TEST_F(UITest, FormTemplatesBuildWorkingWidgets) {
  MakeEventSystem();
  MakeCanvas("UICanvas");
  auto tmpl = Template::Parse(kForm, "form", engine->resources());
  ASSERT_NE(tmpl, nullptr);
  // Picked before Instantiate, because the form brings a Canvas of its own.
  Canvas* parent = Canvas::All().front();
  GameObject* form = Object::Instantiate(*tmpl, parent->transform());
  Frames(1);

  Canvas* canvas = form->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 100);
  Transform* close = form->transform()->Find("root/BtnClose");
  ASSERT_NE(close, nullptr);
  auto* image = close->gameObject()->GetComponent<Image>();
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillAmount(), 0.5f);
  auto* button = close->gameObject()->GetComponent<Button>();
  // The path "root/BtnClose" starts below the form's top object, as in the Find above. It must
  // lead to the Image of this instance, not to one still held by the template.
  EXPECT_EQ(button->targetGraphic.Get(), image);
  EXPECT_EQ(button->colors.pressedColor, Color(0.5f, 0.5f, 0.5f, 1));
  // The template names only pressedColor, so the other colours of the block must keep their
  // defaults.
  EXPECT_EQ(button->colors.normalColor, Color::White());
  auto* text = close->Find("Text")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(text->text(), "Close");
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  auto* slider = form->transform()->Find("root/SliderProgress")->gameObject()->GetComponent<Slider>();
  EXPECT_EQ(slider->fillRect->gameObject()->name(), "Fill");
  EXPECT_EQ(slider->value(), 0.25f);
  // The template gives no range, so 0.25 is already the normalized value, and it becomes the
  // fill's right anchor.
  EXPECT_EQ(slider->fillRect->anchorMax().x, 0.25f);

  // The group laid the button out at the top centre, below the padding.
  auto* rt = RectTransform::Of(*close->gameObject());
  const Rect r = rt->RectInParent();
  const Rect root = RectTransform::Of(*form->transform()->Find("root")->gameObject())->rect();
  // The third padding number is the top one, and y grows upwards. In a root 1920 high with a
  // centred pivot the top edge is 960, so the button's top edge belongs at 940.
  EXPECT_NEAR(r.y + r.height, root.y + root.height - 20, 0.01f);
  // Left and right padding are both 10, so they do not shift the centre.
  EXPECT_NEAR(r.center().x, 0, 0.01f);

  // It clicks, and the canvas group fades what it draws.
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  const Vec2 at = Centre(*rt);
  // Each call runs a frame, so the press and the release arrive as separate events.
  MouseAt(at, true);
  MouseAt(at, false);
  EXPECT_EQ(clicks, 1);
  const DrawList& list = module->lastDrawList();
  ASSERT_FALSE(list.vertices.empty());
  float maxAlpha = 0;
  for (const auto& v : list.vertices) maxAlpha = std::max(maxAlpha, v.color.a);
  // The white label has alpha 1 and the group 0.5, so the strongest vertex is 1 * 0.5. A larger
  // maximum would mean that something escaped the fade.
  EXPECT_NEAR(maxAlpha, 0.5f, 1e-4f);
}

TEST_F(UITest, BrokenUiFieldsAreTemplateErrors) {
  // In order: an unknown enum name, two padding numbers where four are needed, a word that is no
  // colour, and an option that is a bare number.
  const char* bad[] = {
      R"({"name": "A", "components": [{"type": "Image", "imageType": "Stretched"}]})",
      R"({"name": "A", "components": [{"type": "HorizontalLayoutGroup", "padding": [1, 2]}]})",
      R"({"name": "A", "components": [{"type": "Button", "colors": {"pressedColor": "pink"}}]})",
      R"({"name": "A", "components": [{"type": "Dropdown", "options": [1990]}]})",
  };
  for (const char* text : bad) {
    EXPECT_EQ(Template::Parse(text, "bad", engine->resources()), nullptr) << text;
  }
  // An option may be a plain string or an object with a "text" field, and both forms may stand in
  // one list.
  auto ok = Template::Parse(R"({"name": "A", "components": [{"type": "Dropdown", "options": ["a", {"text": "b"}]}]})",
                            "ok", engine->resources());
  ASSERT_NE(ok, nullptr);
  // The template's own object already holds the parsed fields, so no instance is needed to read
  // them.
  EXPECT_EQ(ok->root().GetComponent<Dropdown>()->options.size(), 2u);
}

}  // namespace
}  // namespace eng::ui::test
