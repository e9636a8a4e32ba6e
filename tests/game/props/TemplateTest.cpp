// The placeholder prop templates: each loads without errors, carries its prop with the right
// kind, and the animators have the states the props play.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

// One row: a resource path and the _propType that the prop inside that template must carry.
struct TemplateCase {
  const char* path;
  EPropType type;
};

class PropTemplates : public PropFixture {};

TEST_F(PropTemplates, EachLoadsWithItsPropKind) {
  const TemplateCase cases[] = {
      {"Prefab/Prop/Decorate", EPropType::Decorate},   {"Prefab/Prop/WoodenDoor", EPropType::WoodenDoor},
      {"Prefab/Prop/LockingDoor", EPropType::LockingDoor}, {"Prefab/Prop/Infrared", EPropType::Infrared},
      {"Prefab/Prop/Glass", EPropType::Glass},         {"Prefab/Prop/RevolvingDoor", EPropType::RevolvingDoor},
      {"Prefab/Prop/EjectionBox", EPropType::EjectionBox}, {"Prefab/Prop/RewardKey", EPropType::RewardKey},
      {"Prefab/Prop/Cage", EPropType::Cage},           {"Prefab/Prop/GuardTrigger", EPropType::GuardTrigger},
      {"Prefab/Prop/Coin", EPropType::Coin},           {"Prefab/Prop/PowerGrid", EPropType::PowerGrid},
      {"Prefab/Prop/HouseTop", EPropType::HouseTop},   {"Prefab/Prop/BoardTrap", EPropType::BoardTrap},
      {"Prefab/Prop/Blower", EPropType::Blower},       {"Prefab/Prop/MoneyBox", EPropType::MoneyBox},
      {"Prefab/Prop/TryTrailing", EPropType::TryTrailing}};
  // Created before the first Load, because the count at the end of the test has to cover resource
  // errors logged by any of the loads, the Camouflage one included.
  eng::LogCapture log;
  for (const TemplateCase& c : cases) {
    auto tmpl = eng::Resources::Load<eng::Template>(c.path);
    // A template that fails to load ends the test here, as the next line dereferences tmpl; a
    // wrong kind is only recorded, so the remaining rows are still checked.
    ASSERT_NE(tmpl, nullptr) << c.path;
    auto* prop = tmpl->root().GetComponentInChildren<GL_PropBase>(true);
    ASSERT_NE(prop, nullptr) << c.path;
    EXPECT_EQ(prop->_propType, c.type) << c.path;
  }
  // Loaded outside the table because only its loading is checked: no prop component or kind is
  // asked of it.
  auto camouflage = eng::Resources::Load<eng::Template>("Prefab/Prop/Camouflage");
  ASSERT_NE(camouflage, nullptr);
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

TEST_F(PropTemplates, AnimatorsHaveTheStatesThePropsPlay) {
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"Prefab/Prop/LockingDoor", {"Door_Open"}},
      {"Prefab/Prop/Cage", {"Cage_Open"}},
      {"Prefab/Prop/MoneyBox", {"M_SA_case_01open"}},
      {"Prefab/Prop/Blower", {"FanOn", "FanOff", "FanTurnOn", "FanTurnOff"}}};
  for (const auto& [path, states] : cases) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    ASSERT_NE(tmpl, nullptr) << path;
    auto* anim = tmpl->root().GetComponentInChildren<eng::Animator>(true);
    ASSERT_NE(anim, nullptr) << path;
    // The state loop calls through the controller, so an animator without one has to stop the test
    // first.
    ASSERT_NE(anim->controller(), nullptr) << path;
    // A found state has an index of zero or more. EXPECT keeps going, so one run names each
    // missing state with its path.
    for (const char* state : states) EXPECT_GE(anim->controller()->FindState(state), 0) << path << " " << state;
  }
}

}  // namespace
}  // namespace velmora::test
