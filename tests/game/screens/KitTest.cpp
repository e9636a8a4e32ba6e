// The kit: the accent that keeps white text readable, the press animation and the greyed look
// of kit buttons, on kit templates placed on the game's canvas.

#include <cmath>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/widgets/UIKit.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

eng::Color Hex(const char* hex) {
  eng::Color c;
  eng::Color::FromHex(hex, c);
  return c;
}

float Saturation(eng::Color c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi <= 0 ? 0 : (hi - lo) / hi;
}

TEST(UIKit, EveryShippedAccentBecomesReadableWithWhiteAndKeepsItsHue) {
  // The scene look's UI colours (the game scene's list and the boss colour) and the default.
  for (const char* hex : {"#2E86AB", "#D0603F", "#4F9D45", "#7355B5", "#C99A18", "#E04848"}) {
    SCOPED_TRACE(hex);
    const eng::Color accent = Hex(hex);
    const eng::Color readable = UIKit::ReadableOnWhite(accent);
    EXPECT_GE(UIKit::Contrast(readable, eng::Color::White()), 4.5f);
    // Darkened only as far as needed (one step lighter would not read), by one factor on every
    // channel (the same hue).
    if (readable.g != accent.g) {
      const eng::Color lighter{readable.r / 0.95f, readable.g / 0.95f, readable.b / 0.95f, 1};
      EXPECT_LT(UIKit::Contrast(lighter, eng::Color::White()), 4.5f);
    }
    EXPECT_NEAR(readable.r / readable.g, accent.r / accent.g, 1e-3f);
  }
  // Already readable: unchanged.
  const eng::Color violet = Hex("#7355B5");
  const eng::Color same = UIKit::ReadableOnWhite(violet);
  EXPECT_FLOAT_EQ(same.r, violet.r);
  EXPECT_FLOAT_EQ(same.b, violet.b);
}

class KitButton : public testing::BootedGame {
 protected:
  eng::GameObject* Place(const char* kitTemplate) {
    auto tpl = eng::Resources::Load<eng::Template>(kitTemplate);
    EXPECT_NE(tpl, nullptr) << kitTemplate;
    if (!tpl) return nullptr;
    eng::GameObject* go = eng::Object::Instantiate(*tpl, UI().PopUpNode());
    go->GetComponent<eng::ui::RectTransform>()->SetAnchoredPosition({0, 0});
    Frames(1);
    return go;
  }
  static eng::Vec2 Centre(eng::GameObject* go) {
    eng::Vec3 c[4];
    go->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
};

TEST_F(KitButton, APressSinksAndShrinksTheButtonAndTheReleaseBringsItBackExactly) {
  eng::GameObject* button = Place("Prefab/UI/BtnPrimary");
  ASSERT_NE(button, nullptr);
  auto* rect = button->GetComponent<eng::ui::RectTransform>();
  const eng::Vec2 rest = rect->anchoredPosition();
  device.Script().Press(0, Centre(button));
  Frames(1);
  // Part of the way after one frame (0.025 s of 0.08 s), all of it after four.
  EXPECT_GT(button->transform()->localScale().x, 0.96f);
  EXPECT_LT(button->transform()->localScale().x, 1.0f);
  Frames(4);
  EXPECT_NEAR(button->transform()->localScale().x, 0.96f, 1e-4f);
  EXPECT_NEAR(rect->anchoredPosition().y, rest.y - 6.0f, 1e-3f);
  int clicks = 0;
  button->GetComponent<eng::ui::Button>()->onClick.AddListener([&] { ++clicks; });
  device.Script().Release(0);
  Frames(6);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, rest.y);
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, rest.x);
}

TEST_F(KitButton, ANotInteractableButtonIsGreyedAndComesBackInTheAccent) {
  eng::GameObject* button = Place("Prefab/UI/BtnPrimary");
  ASSERT_NE(button, nullptr);
  UIKit::ApplyAccent(*button, Hex("#D0603F"));
  auto* face = button->GetComponent<eng::ui::Image>();
  const eng::Color accentFace = face->color();
  EXPECT_GT(Saturation(accentFace), 0.5f);
  button->GetComponent<eng::ui::Button>()->SetInteractable(false);
  Frames(1);
  EXPECT_LT(Saturation(face->color()), 0.2f);
  // A new accent while greyed stays greyed, and shows once the button is back.
  UIKit::ApplyAccent(*button, Hex("#4F9D45"));
  EXPECT_LT(Saturation(face->color()), 0.2f);
  button->GetComponent<eng::ui::Button>()->SetInteractable(true);
  Frames(1);
  const eng::Color green = UIKit::ReadableOnWhite(Hex("#4F9D45"));
  EXPECT_NEAR(face->color().g, green.g, 1e-4f);
  EXPECT_NEAR(face->color().r, green.r, 1e-4f);
  // A press on a greyed button does not move it.
  button->GetComponent<eng::ui::Button>()->SetInteractable(false);
  device.Script().Press(0, Centre(button));
  Frames(5);
  EXPECT_FLOAT_EQ(button->transform()->localScale().x, 1.0f);
}

TEST_F(KitButton, TheAccentReachesHiddenPartsToo) {
  eng::GameObject* button = Place("Prefab/UI/BtnSecondary");
  ASSERT_NE(button, nullptr);
  eng::GameObject* ring = button->transform()->Find("Ring")->gameObject();
  ring->SetActive(false);
  UIKit::ApplyAccent(*button, Hex("#7355B5"));
  ring->SetActive(true);
  EXPECT_NEAR(ring->GetComponent<eng::ui::Image>()->color().b, Hex("#7355B5").b, 1e-4f);
  // The secondary face stays white; its label takes the readable accent.
  EXPECT_FLOAT_EQ(button->GetComponent<eng::ui::Image>()->color().g, 1.0f);
  EXPECT_GE(UIKit::Contrast(button->transform()->Find("Text")->gameObject()->GetComponent<eng::ui::Text>()->color(),
                            eng::Color::White()),
            4.5f);
}

}  // namespace
}  // namespace velmora
