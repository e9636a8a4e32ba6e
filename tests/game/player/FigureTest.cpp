// The figures the player sees: every skin of the skin table is a figure the character can
// wear and the floor can raise as a boss (no physics of its own), its limbs follow the
// character's reactions and its own speed, the boss grows and wears its crown, and the
// see-through look reaches every part.

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Shader.h"
#include "game/figures/MC_FigureMotion.h"
#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

class FigureTest : public PlayerFixture {
 protected:
  eng::GameObject* Spawn(const std::string& path, eng::Transform* parent = nullptr) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    return tmpl ? eng::Object::Instantiate(*tmpl, parent) : nullptr;
  }
  static eng::Animator* Limbs(eng::GameObject* figure) { return figure->GetComponent<eng::Animator>(); }
};

std::vector<std::string> TableSkinPrefabs() {
  std::ifstream in(std::string(VELMORA_ASSETS_DIR) + "/Json/TableSkin.json");
  const nlohmann::json table = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& row : table)
    for (const auto& name : row.at("SkinPrefab")) names.push_back(name.get<std::string>());
  return names;
}

TEST_F(FigureTest, EverySkinOfTheTableIsAWearableFigureWithoutPhysics) {
  std::vector<std::string> paths;
  for (const std::string& name : TableSkinPrefabs()) paths.push_back("Prefab/Character/" + name);
  ASSERT_GE(paths.size(), 13u);
  paths.push_back("Prefab/Character/Gear/SpaceSuit");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    ASSERT_NE(tmpl, nullptr);
    const eng::GameObject& root = tmpl->root();
    // The root's renderer is the one the character hides for the disguise and the suit.
    EXPECT_NE(root.GetComponent<eng::MeshRenderer>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<eng::Collider>(true), nullptr) << "the boss gets its collider from the floor";
    EXPECT_EQ(root.GetComponentInChildren<eng::Rigidbody>(true), nullptr);
    auto* motion = root.GetComponent<MC_FigureMotion>();
    ASSERT_NE(motion, nullptr);
    EXPECT_NE(motion->_rig.Get(), nullptr);
    EXPECT_NE(motion->_crown.Get(), nullptr);
    auto* anim = root.GetComponent<eng::Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller(), nullptr);
    for (const char* state : {"Idle", "Walk", "Run", "GamePass_Char", "GamePassSmall_Char", "GetKey_Char", "UseKey_Char",
                              "GetCoin_Char", "GetCard_Char", "ElectricShock", "Aim", "Boss_Idle"})
      EXPECT_TRUE(anim->HasState(state)) << state;
  }
}

// The character's animator drives the worn figure: a reaction plays on the limbs too, and
// when it is over the limbs go back to the gait.
TEST_F(FigureTest, TheWornFigureMirrorsTheCharactersReactions) {
  eng::GameObject* agent = eng::GameObject::Create("Agent");
  auto* driver = agent->AddComponent<eng::Animator>();
  driver->SetController(eng::Resources::Load<eng::AnimatorController>("Prefab/Character/Character"));
  eng::GameObject* show = eng::GameObject::Create("Show", agent->transform());
  eng::GameObject* skin = Spawn("Prefab/Character/Skin02", show->transform());
  ASSERT_NE(skin, nullptr);
  Frames(3);
  EXPECT_EQ(Limbs(skin)->currentStateName(), "Idle");
  for (const char* reaction : {"GetKey_Char", "UseKey_Char", "GetCoin_Char", "GetCard_Char", "ElectricShock", "GamePass_Char"}) {
    driver->Play(reaction);
    Frames(1);
    EXPECT_EQ(Limbs(skin)->currentStateName(), reaction);
    Frames(40);  // the short ones are over; the pass loops
    EXPECT_EQ(Limbs(skin)->currentStateName(), std::string(reaction) == "GamePass_Char" ? "GamePass_Char" : "Idle")
        << reaction;
  }
  // The gun beside the figure drawn: the arm holds it out; put away, the gait again.
  eng::GameObject* gun = eng::GameObject::Create("Gun", show->transform());
  gun->SetActive(false);
  eng::GameObject* aimer = Spawn("Prefab/Character/Skin02", show->transform());
  driver->Play("GamePlay_Char");
  Frames(2);
  EXPECT_EQ(Limbs(aimer)->currentStateName(), "Idle");
  gun->SetActive(true);
  Frames(1);
  EXPECT_EQ(Limbs(aimer)->currentStateName(), "Aim");
  driver->Play("GetCoin_Char");
  Frames(1);
  EXPECT_EQ(Limbs(aimer)->currentStateName(), "GetCoin_Char") << "a reaction still shows";
  Frames(20);
  EXPECT_EQ(Limbs(aimer)->currentStateName(), "Aim");
  gun->SetActive(false);
  Frames(1);
  EXPECT_EQ(Limbs(aimer)->currentStateName(), "Idle");
  // Played again while it still plays: the limbs start over with it.
  driver->Play("GetCard_Char");
  Frames(8);
  const float t = Limbs(skin)->stateTime();
  driver->Play("GetCard_Char");
  Frames(1);
  EXPECT_LT(Limbs(skin)->stateTime(), t);
}

TEST_F(FigureTest, TheGaitFollowsTheFiguresSpeed) {
  eng::GameObject* skin = Spawn("Prefab/Character/Skin03");
  ASSERT_NE(skin, nullptr);
  struct Row {
    float unitsPerSecond;
    const char* gait;
  };
  for (const Row row : {Row{10.0f, "Run"}, Row{1.5f, "Walk"}, Row{0.0f, "Idle"}, Row{12.0f, "Run"}}) {
    for (int i = 0; i < 30; ++i) {
      skin->transform()->SetPosition(skin->transform()->position() + Vec3(0, 0, row.unitsPerSecond * kFrame));
      engine->RunFrame();
    }
    EXPECT_EQ(Limbs(skin)->currentStateName(), row.gait) << row.unitsPerSecond;
  }
  // A shrunk figure takes its own strides: 1.5 units a second is a run at a tenth of the size.
  skin->transform()->SetLocalScale(Vec3(0.1f));
  for (int i = 0; i < 30; ++i) {
    skin->transform()->SetPosition(skin->transform()->position() + Vec3(0, 0, 1.5f * kFrame));
    engine->RunFrame();
  }
  EXPECT_EQ(Limbs(skin)->currentStateName(), "Run");
}

// The floor raises the boss skin's figure on layer "Boss" with no animator above it.
TEST_F(FigureTest, TheBossFigureGrowsAndWearsItsCrown) {
  eng::GameObject* exit = eng::GameObject::Create("Exit");
  eng::GameObject* boss = Spawn("Prefab/Character/Skin08", exit->transform());
  ASSERT_NE(boss, nullptr);
  boss->SetLayer(eng::layers::Boss);
  eng::GameObject* plain = Spawn("Prefab/Character/Skin08", exit->transform());
  Frames(2);
  auto* motion = boss->GetComponent<MC_FigureMotion>();
  EXPECT_TRUE(motion->IsBoss());
  EXPECT_TRUE(motion->_crown->activeSelf());
  EXPECT_NEAR(motion->_rig->localScale().y, motion->_bossScale, 1e-5f);
  EXPECT_NEAR(motion->_rig->localPosition().y, -1.0f, 0.05f) << "on the bottom of the capsule centred on the root";
  EXPECT_EQ(Limbs(boss)->currentStateName(), "Boss_Idle");
  EXPECT_EQ(boss->transform()->localScale(), Vec3(1.0f)) << "the root (and the collider on it) keeps its size";
  auto* other = plain->GetComponent<MC_FigureMotion>();
  EXPECT_FALSE(other->IsBoss());
  EXPECT_FALSE(other->_crown->activeSelf());
  EXPECT_EQ(other->_rig->localScale(), Vec3(1.0f));
  // Knocked over, the boss's animator is switched off and its pose holds.
  Limbs(boss)->SetEnabled(false);
  const eng::Quat arm = boss->transform()->Find("Rig/Torso/ArmL")->localRotation();
  Frames(10);
  EXPECT_EQ(boss->transform()->Find("Rig/Torso/ArmL")->localRotation(), arm);
  EXPECT_EQ(Limbs(boss)->currentStateName(), "Boss_Idle");
}

TEST_F(FigureTest, InvisibilityTurnsEveryPartOfTheSkinAndSuitSeeThrough) {
  Ground();
  auto* c = Figure<GL_Character>("Prefab/Character/Player", {0, 1, 0});
  ASSERT_NE(c, nullptr);
  SSkinInfo skin;
  skin._skinSite = {"Prefab/Character/Skin04"};
  c->RefreshSkin(skin);
  ASSERT_NE(c->RendererShow(), nullptr);
  eng::Transform* model = c->RendererShow()->transform();
  std::vector<eng::MeshRenderer*> parts = model->GetComponentsInChildren<eng::MeshRenderer>(true);
  for (eng::MeshRenderer* suit : c->_RendererSpaceMan->transform()->GetComponentsInChildren<eng::MeshRenderer>(true))
    parts.push_back(suit);
  ASSERT_GT(parts.size(), 10u);
  std::vector<std::vector<std::shared_ptr<eng::Material>>> normal;
  for (eng::MeshRenderer* r : parts) normal.push_back(r->sharedMaterials());

  c->CharacterInvisible();
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& now = parts[i]->sharedMaterials();
    ASSERT_EQ(now.size(), normal[i].size()) << parts[i]->gameObject()->name();
    for (size_t m = 0; m < now.size(); ++m) {
      EXPECT_EQ(now[m]->GetShader()->blend, eng::BlendMode::Alpha) << parts[i]->gameObject()->name();
      EXPECT_LT(now[m]->color().a, 1.0f);
      EXPECT_NEAR(now[m]->color().g, normal[i][m]->color().g, 1e-4f) << "keeps its colour";
    }
  }
  c->CharacterInvisibleResume();
  for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i]->sharedMaterials(), normal[i]) << parts[i]->gameObject()->name();
  EXPECT_EQ(parts[0]->sharedMaterial(), normal[0][0]);
}

}  // namespace
}  // namespace velmora::test
