// Doors, keys and pickups: doors opened by keys (by either character), cages, coins (only the
// main character, blocked by walls), money boxes paying once, reward keys, camouflage and
// try-outs, glass broken by a fast decoration, guard triggers firing every time.

#include "game/pool/Gl_EffectManager.h"
#include "game/data/save/GL_CoreData.h"
#include "game/player/GL_Character.h"
#include "game/flow/GameplayWiring.h"
#include "game/props/Pickups.h"
#include "game/player/MC_Trailing.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;
using Calls = std::vector<std::string>;

// A parking spot 20 units behind the props, whose templates are placed around z = 0. A body sent
// here overlaps none of them, so its next move onto a prop counts as a new contact. Several bodies
// park side by side by adding an x offset.
const Vec3 kAway(0, 0.5f, -20);
const Vec3 kOnKey(0, 0.3f, -4);  // the keys of the door and cage templates lie at (0, 0, -4)
const Vec3 kAtDoor(0, 1, -0.5f);

class Pickups : public PropFixture {};

// The parameter picks who acts: true for the second character, false for the main one.
class DoorByCharacter : public Pickups, public ::testing::WithParamInterface<bool> {};

TEST_P(DoorByCharacter, TheKeyOpensTheDoorOnceAndTheToucherReacts) {
  const bool bySecond = GetParam();
  eng::GameObject* prop = Prop("Prefab/Prop/LockingDoor");
  auto* door = prop->GetComponent<GL_Prop_LockingDoor>();
  InitProps();
  TestCharacter* mainCharacter = MainCharacter(kAway);
  TestCharacter* secondCharacter = SecondCharacter(kAway + Vec3(3, 0, 0));
  TestCharacter* actor = bySecond ? secondCharacter : mainCharacter;
  TestCharacter* other = bySecond ? mainCharacter : secondCharacter;
  eng::Animator* anim = door->door->_animDoor.Get();
  ASSERT_NE(anim, nullptr);
  // The effect marks a door that is ready to open: off without the key, on once the key is held,
  // off again when the door opens.
  EXPECT_FALSE(door->_openEffect->gameObject()->activeSelf());

  // Without the key the door stays shut; a guard cannot take the key.
  MoveTo(actor->gameObject(), kAtDoor);
  // The guard is put on the key while the actor stands at the door, so one pair of frames checks
  // both that a guard takes no key and that a touch without the key opens nothing.
  eng::GameObject* guardBody = Body("GuardBody", eng::layers::Guard, kOnKey);
  Frames(2);
  EXPECT_FALSE(door->door->isOpen);
  EXPECT_FALSE(door->_hasKey);
  EXPECT_NE(anim->currentStateName(), "Door_Open");
  eng::Object::Destroy(guardBody);

  MoveTo(actor->gameObject(), kOnKey);
  Frames(2);
  EXPECT_TRUE(door->_hasKey);
  EXPECT_FALSE(door->key->gameObject()->activeSelf());
  EXPECT_TRUE(door->_openEffect->gameObject()->activeSelf());
  MoveTo(actor->gameObject(), kAtDoor);
  Frames(2);
  EXPECT_TRUE(door->door->isOpen);
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
  EXPECT_FALSE(door->_openEffect->gameObject()->activeSelf());
  // Leaving for a frame ends the contact, so the return is a fresh touch of a door that is already
  // open.
  MoveTo(actor->gameObject(), kAway);
  Frames(1);
  MoveTo(actor->gameObject(), kAtDoor);  // opens once
  Frames(2);
  // The exact list covers the whole test: the touch without the key and the second touch after
  // opening add no entry, so each reaction ran once.
  EXPECT_EQ(actor->calls, (Calls{"GetKey", "UseKey"}));
  EXPECT_TRUE(other->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Characters, DoorByCharacter, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Second" : "Main"); });

TEST_F(Pickups, ACageShowsTheChapterSkillAndOnTheGuideFloorPausesAndOpensTheGuide) {
  std::vector<bool> pauses;
  std::vector<std::string> forms;
  Vec3 guideStart(0);
  // The hooks are filled in before InitProps, so they are in place whether the cage reads them in
  // Init or on opening.
  PropHooks::Get().curChapterSkillType = [] { return ESkillType::Potion; };
  PropHooks::Get().isGuideFloor = [] { return true; };
  PropHooks::Get().gamePause = [&](bool set) { pauses.push_back(set); };
  PropHooks::Get().showUI = [&](const std::string& name) { forms.push_back(name); };
  PropHooks::Get().guideItemStartPosition = [&](const Vec3& p) { guideStart = p; };
  eng::GameObject* prop = Prop("Prefab/Prop/Cage", Vec3(5, 0, 0));
  auto* cage = prop->GetComponent<GL_Prop_Cage>();
  InitProps();
  TestCharacter* character = MainCharacter(kAway);
  // The key moves with its prop, so the cage at x = 5 has it at (5, 0, -4).
  MoveTo(character->gameObject(), kOnKey + Vec3(5, 0, 0));
  Frames(2);
  EXPECT_TRUE(cage->_hasKey);
  MoveTo(character->gameObject(), Vec3(5, 1, -1));
  Frames(2);
  EXPECT_TRUE(cage->door->isOpen);
  EXPECT_EQ(cage->door->_animDoor->currentStateName(), "Cage_Open");
  EXPECT_TRUE(cage->_objPotionEff->activeSelf());
  // Only the Potion effect may show. The list holds addresses so that the loop looks at the cage's
  // own fields, hence the double dereference.
  for (auto* other : {&cage->_objGunEff, &cage->_objRaducerEff, &cage->_objShoeEff, &cage->_objBagEff})
    EXPECT_FALSE((*other)->activeSelf());
  // One entry holding true means the game was paused once and nothing resumed it up to here.
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_EQ(guideStart, cage->_traPeople->position());
  // At 0.02 s a frame the guide is still closed after 1.4 s and must be open after 105 frames, or
  // 2.1 s. The pause hook only records its call, so engine time keeps running.
  Frames(70);  // 1.4 s
  EXPECT_TRUE(forms.empty());
  Frames(35);
  EXPECT_EQ(forms, std::vector<std::string>{"Guide"});
  EXPECT_EQ(character->calls, (Calls{"GetKey", "UseKey"}));
}

class Coins : public Pickups {
 protected:
  // Init runs before any test has made its character, so the main character hook still returns
  // null here and the coin has to find its collector later, while updating.
  GL_Prop_Coin* Coin() {
    eng::GameObject* prop = Prop("Prefab/Prop/Coin");
    InitProps();
    return prop->GetComponent<GL_Prop_Coin>();
  }
};

TEST_F(Coins, ACoinInSightFliesToTheMainCharacterAndIsCollectedOnce) {
  GL_Prop_Coin* coin = Coin();
  // The coin is destroyed when collected, which leaves the raw pointer dangling. Only this Ref may
  // be tested after that.
  eng::Ref<eng::GameObject> object = coin->gameObject();
  // The money lives in a singleton that is not reset here, so the tests compare against the amount
  // at the start.
  const int before = GL_CoreData::instance().MoneyNumber();
  // The distance to the coin at the origin is sqrt(0.5² + 2.2²), about 2.26.
  TestCharacter* character = MainCharacter(Vec3(0, 0.5f, 2.2f));  // within the range of 3
  Frames(1);
  EXPECT_TRUE(coin->isMove);
  Frames(20);
  EXPECT_FALSE(object);  // collected and destroyed
  EXPECT_EQ(GL_CoreData::instance().MoneyNumber(), before + 1);
  EXPECT_EQ(character->calls, Calls{"GetCoin"});
  EXPECT_TRUE(manager->_propList.empty());
}

TEST_F(Coins, AWallOutOfRangeOrTheSecondCharacterKeepTheCoinWhereItIs) {
  GL_Prop_Coin* coin = Coin();
  const int before = GL_CoreData::instance().MoneyNumber();
  TestCharacter* character = MainCharacter(Vec3(0, 0.5f, 2.2f));
  eng::GameObject* wall = eng::GameObject::Create("Wall");
  wall->SetLayer(eng::layers::Wall);
  // The box fills z 1.0 to 1.2 and y 0 to 1.5, between the coin at z = 0 and a character who is
  // still within range at z = 2.2.
  wall->transform()->SetPosition(Vec3(0, 0.75f, 1.1f));
  wall->AddComponent<eng::BoxCollider>()->SetSize(Vec3(3, 1.5f, 0.2f));
  Frames(10);
  EXPECT_FALSE(coin->isMove);  // the ray's first hit is the wall

  // No frame may run between removing the wall and moving the character away; the coin would see
  // the character in range and start to fly.
  eng::Object::Destroy(wall);
  MoveTo(character->gameObject(), Vec3(0, 0.5f, 4));  // out of range
  Frames(10);
  EXPECT_FALSE(coin->isMove);

  // The second character neither attracts nor collects coins.
  TestCharacter* secondCharacter = SecondCharacter(Vec3(0, 0.5f, 2));
  // At about 2.06 units this spot would attract the coin if the main character stood there. The
  // next move puts the second character right on the coin, to test collecting as well as
  // attracting.
  Frames(5);
  MoveTo(secondCharacter->gameObject(), Vec3(0, 0.3f, 0));
  Frames(5);
  EXPECT_FALSE(coin->isMove);
  EXPECT_EQ(GL_CoreData::instance().MoneyNumber(), before);
  EXPECT_EQ(coin->transform()->position(), Vec3(0));
  EXPECT_TRUE(secondCharacter->calls.empty());
  EXPECT_EQ(manager->_propList.size(), 1u);
}

TEST_F(Pickups, AMoneyBoxPaysOnce) {
  int paid = 0;
  // The hook only counts, so paid is the number of payouts asked for.
  PropHooks::Get().addMoneyBoxPrice = [&] { ++paid; };
  eng::GameObject* prop = Prop("Prefab/Prop/MoneyBox", Vec3(0, 2, 0));
  InitProps();
  auto* box = prop->GetComponentInChildren<MC_Prop_MoneyBox>();
  EXPECT_EQ(prop->transform()->localPosition().y, 0.0f);  // the box's parent sits on the floor
  TestCharacter* character = MainCharacter(kAway);
  // Going away between the touches makes the second one a new contact, which an opened box must
  // ignore.
  for (int touch = 0; touch < 2; ++touch) {
    MoveTo(character->gameObject(), Vec3(0, 0.4f, -0.5f));
    Frames(2);
    MoveTo(character->gameObject(), kAway);
    Frames(2);
  }
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(box->isOpen);
  EXPECT_EQ(box->_anim->currentStateName(), "M_SA_case_01open");
  EXPECT_FALSE(box->_effIdle->gameObject()->activeSelf());
  EXPECT_TRUE(box->_effOpen->gameObject()->activeSelf());
}

TEST_F(Pickups, RewardKeyCamouflageAndTryOutAreTakenByEitherCharacter) {
  int cards = 0, keyChanges = 0, tryOuts = 0;
  PropHooks::Get().addCard = [&] { ++cards; };
  PropHooks::Get().keyNumberChanged = [&] { ++keyChanges; };
  PropHooks::Get().tryOutTrailing = [&] { ++tryOuts; };
  // The three props stand 4 units apart, so a box 0.5 wide touches one at a time.
  eng::GameObject* key = Prop("Prefab/Prop/RewardKey", Vec3(0, 0, 0));
  eng::GameObject* camouflage = Prop("Prefab/Prop/Camouflage", Vec3(4, 0, 0));
  eng::GameObject* tryOut = Prop("Prefab/Prop/TryTrailing", Vec3(8, 0, 0));
  InitProps();
  TestCharacter* mainCharacter = MainCharacter(kAway);
  TestCharacter* secondCharacter = SecondCharacter(kAway + Vec3(3, 0, 0));
  eng::GameObject* guardBody = Body("GuardBody", eng::layers::Guard, kAway + Vec3(6, 0, 0));
  // The guard has to go first: once a character has taken the props, a guard passing over them
  // would prove nothing.
  for (float x : {0.0f, 4.0f, 8.0f}) {  // guards take nothing
    MoveTo(guardBody, Vec3(x, 0.5f, 0));
    Frames(2);
  }
  // Neither counter can go down, so a sum of zero means both are zero. The camouflage has no
  // counter and is covered by the empty call list below.
  EXPECT_EQ(cards + tryOuts, 0);
  EXPECT_TRUE(mainCharacter->calls.empty());
  for (float x : {0.0f, 4.0f, 8.0f}) {
    MoveTo(secondCharacter->gameObject(), Vec3(x, 0.5f, 0));
    Frames(2);
  }
  EXPECT_EQ(cards, 1);
  EXPECT_EQ(keyChanges, 1);
  EXPECT_EQ(tryOuts, 1);
  // The pickup has hidden its own object by now, so the search has to include inactive ones.
  EXPECT_FALSE(key->GetComponentInChildren<GL_Prop_RewardKey>(true)->gameObject()->activeSelf());
  EXPECT_FALSE(camouflage->activeSelf());
  EXPECT_FALSE(tryOut->GetComponentInChildren<GL_Prop_TryTrailing>(true)->gameObject()->activeSelf());
  EXPECT_EQ(secondCharacter->calls, Calls{"GetCard"});
  EXPECT_EQ(mainCharacter->calls, Calls{"Camouflage"});  // camouflages both, through the main one
  EXPECT_EQ(Gl_EffectManager::instance().LiveCount(), 1u);  // the try-out effect on the main character
}

// One throw at the pane: speed is in units per second along +z, and breaks is the expected
// outcome.
struct GlassCase {
  const char* name;
  float speed;
  bool breaks;
};

class GlassBySpeed : public Pickups, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(GlassBySpeed, ADecorationFasterThanSixBreaksGlassAndReleasesItsGuards) {
  const GlassCase& c = GetParam();
  eng::GameObject* glass = Prop("Prefab/Prop/Glass");
  eng::GameObject* decoration = Prop("Prefab/Prop/Decorate", Vec3(0, 0.6f, -3));
  auto* body = decoration->GetComponent<eng::Rigidbody>();
  body->SetUseGravity(false);
  InitProps();
  auto* pane = glass->GetComponent<GL_Prop_Glass>();
  TestGuard* guard = Guard(kAway);
  pane->RegisterEventTarget(guard);
  // The decoration adds its speed meter when it first runs, so it gets one frame before it is
  // thrown.
  Frames(1);
  body->SetVelocity(Vec3(0, 0, c.speed));
  // One second is enough for both cases: from z = -3 the slow throw needs 0.75 s to reach the pane
  // at z = 0, so the pane stays whole because of the speed and not for lack of time.
  Frames(50);
  EXPECT_EQ(pane->BrokenWall->activeSelf(), c.breaks);
  EXPECT_EQ(pane->wall->activeSelf(), !c.breaks);
  EXPECT_EQ(pane->_coll->enabled(), !c.breaks);
  // Stops the test on a wrong count, because the source is read from events[0] below.
  ASSERT_EQ(guard->events.size(), c.breaks ? 1u : 0u);
  if (c.breaks) {
    EXPECT_EQ(guard->events[0], glass->transform());
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, GlassBySpeed,
                         ::testing::Values(GlassCase{"Slow", 4, false}, GlassCase{"Fast", 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pickups, ABodyWithoutASpeedMeterNeverBreaksGlass) {
  eng::GameObject* glass = Prop("Prefab/Prop/Glass");
  InitProps();
  eng::GameObject* runner = Body("Runner", eng::layers::Character, Vec3(0, 1, -3));
  // The steps of 0.4 are shorter than the body's depth of 0.5, so the runner cannot jump over the
  // pane between two frames. The pace is well above the breaking speed of 6, which leaves the
  // absent meter as the reason the glass holds.
  for (float z = -3; z < 3; z += 0.4f) {  // 20 units per second straight through
    MoveTo(runner, Vec3(0, 1, z));
    Frames(1);
  }
  EXPECT_FALSE(glass->GetComponent<GL_Prop_Glass>()->BrokenWall->activeSelf());
}

TEST_F(Pickups, DecorationsReleaseTheirGuardsOnEveryCharacterContact) {
  eng::GameObject* decoration = Prop("Prefab/Prop/Decorate");
  decoration->GetComponent<eng::Rigidbody>()->SetUseGravity(false);
  // A kinematic body is not pushed by the contact, so the second touch finds the decoration in the
  // same place.
  decoration->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);
  InitProps();
  auto* decorate = decoration->GetComponent<GL_Prop_Decorate>();
  TestGuard* first = Guard(kAway + Vec3(5, 0, 0));
  TestGuard* later = Guard(kAway + Vec3(8, 0, 0));
  decorate->RegisterEventTarget(first);
  decorate->RegisterEventTarget(later);
  // This object has no TestCharacter and no hook returns it; its layer alone makes it a character
  // to the decoration.
  eng::GameObject* character = eng::GameObject::Create("Character");
  character->SetLayer(eng::layers::Character);
  character->transform()->SetPosition(kAway);
  character->AddComponent<eng::BoxCollider>()->SetSize(Vec3(0.5f));  // static: the decoration's body reports
  for (int i = 0; i < 2; ++i) {
    MoveTo(character, Vec3(0, 0.4f, 0.5f));
    Frames(2);
    MoveTo(character, kAway);
    Frames(2);
  }
  EXPECT_EQ(first->events.size(), 2u);
  EXPECT_EQ(later->events.size(), 2u);
  EXPECT_NE(decoration->GetComponent<MC_GetCurSpeed>(), nullptr);  // added when it first ran
}

TEST_F(Pickups, AGuardTriggerFiresEveryTimeACharacterDecorationGuardOrPropEnters) {
  // Each layer is paired with the events expected from three visits: 3 if it fires the trigger, 0
  // if it is ignored.
  const std::pair<int, size_t> layers[] = {{eng::layers::Character, 3}, {eng::layers::Decorate, 3},
                                           {eng::layers::Guard, 3},     {eng::layers::Prop, 3},
                                           {eng::layers::Default, 0},   {eng::layers::Wall, 0}};
  float x = 0;
  for (const auto& [layer, expected] : layers) {
    // Each layer gets its own zone, 10 units from the last, and its own guard, so the counts do
    // not mix. Init is called again to take in the new zone.
    eng::GameObject* zone = Prop("Prefab/Prop/GuardTrigger", Vec3(x, 0, 0));
    InitProps();
    // The guard's body is on a layer that fires triggers itself, so it is kept at z = -25, clear
    // of the zone and of the waiting visitor.
    TestGuard* guard = Guard(kAway + Vec3(x, 0, -5));
    zone->GetComponent<GL_Prop_GuardTrigger>()->RegisterEventTarget(guard);
    eng::GameObject* body = Body("Visitor", layer, kAway + Vec3(x, 0, 0));
    for (int i = 0; i < 3; ++i) {
      MoveTo(body, Vec3(x, 1, 0));
      Frames(1);
      MoveTo(body, kAway + Vec3(x, 0, 0));
      Frames(1);
    }
    EXPECT_EQ(guard->events.size(), expected) << "layer " << layer;
    x += 10;
  }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// The game's wiring points the props' character hooks at the player's own figures; before it,
// the props see no character.
TEST_F(Pickups, TheWiringPointsTheCharacterHooksAtThePlayerFigures) {
  PropHooks::Get().mainCharacter = nullptr;
  PropHooks::Get().secondCharacter = nullptr;
  eng::GameObject* coinProp = Prop("Prefab/Prop/Coin");
  eng::GameObject* doorProp = Prop("Prefab/Prop/LockingDoor", Vec3(10, 0, 0));
  InitProps();
  eng::Ref<eng::GameObject> coin = coinProp;
  eng::GameObject* mainBody = Body("Main", eng::layers::Character, kAway);
  auto* figure = mainBody->AddComponent<GL_Character>();
  eng::GameObject* secondBody = Body("Second", eng::layers::Character, kAway + Vec3(3, 0, 0));
  secondBody->AddComponent<GL_Character2>();
  EXPECT_EQ(props::MainCharacter(), nullptr);  // no path around an unset hook
  EXPECT_EQ(props::SecondCharacter(), nullptr);
  // Replaces the hooks in the shared PropHooks; the fixture's TearDown resets them, so later tests
  // do not see these figures.
  WireProps();
  ASSERT_EQ(props::MainCharacter()->CharacterObject(), mainBody);
  ASSERT_EQ(props::SecondCharacter()->CharacterObject(), secondBody);
  EXPECT_EQ(props::MainCharacter()->CoinRange(), figure->_coinRange);
  const int before = GL_CoreData::instance().MoneyNumber();
  MoveTo(secondBody, Vec3(0, 0.3f, 0));  // the second figure does not collect coins
  Frames(2);
  EXPECT_TRUE(coin);
  MoveTo(secondBody, kOnKey + Vec3(10, 0, 0));  // but takes keys
  Frames(2);
  EXPECT_TRUE(doorProp->GetComponent<GL_Prop_LockingDoor>()->_hasKey);
  // The main figure comes last because its touch destroys the coin, and the second figure's check
  // needs the coin to be there.
  MoveTo(mainBody, Vec3(0, 0.3f, 0));
  Frames(2);
  EXPECT_FALSE(coin);
  EXPECT_EQ(GL_CoreData::instance().MoneyNumber(), before + 1);
}

}  // namespace
}  // namespace velmora::test
