// The level check: each kind of broken template or table is named with its file, a good level
// passes, and the shipped levels keep the contract and use every guard, road-point and prop kind.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/boot/GameBoot.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/levelcheck/LevelCheck.h"

namespace velmora::test {
namespace {

// The tests make broken levels from one good template with this helper, write them to a temporary
// folder, run the level check and compare the problems it reports. It changes the first match
// only. When the fragment is not found the test fails and the text comes back unchanged; without
// that, a mistyped fragment would leave the good template in place and the case would test
// nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A level that keeps the contract: spawn, exit with a Forward trigger, a guard and a coin below
// their managers. Mirror cases add the second spawn and a second exit.
const std::string kGood = R"({"name": "L", "components": [{"type": "GL_FloorData", "SpwanPos": "Spawn"}],
 "children": [
  {"name": "Spawn", "position": [0, 0, -8]},
  {"name": "Exit", "position": [0, 0, 9], "components": [{"type": "GL_EndGame"}],
   "children": [{"name": "Forward", "layer": "EndGame", "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
  {"name": "Guards", "components": [{"type": "GL_GuardManager"}],
   "children": [{"template": "Prefab/Guard/Stand", "name": "Stand1"}]},
  {"name": "Props", "components": [{"type": "GL_PropManager"}],
   "children": [{"template": "Prefab/Prop/Coin", "name": "Coin1"}]}]})";
const std::string kTrigger = R"({"name": "Forward", "layer": "EndGame", "components": [{"type": "BoxCollider", "isTrigger": true}]})";
// This fragment and the next two are searched for in the good template, so they must match it
// character for character, spaces included. Change them together with it.
const std::string kSpawn = R"("SpwanPos": "Spawn")";
const std::string kGuards = R"({"name": "Guards", "components": [{"type": "GL_GuardManager"}],)";
const std::string kProps = R"({"name": "Props", "components": [{"type": "GL_PropManager"}],)";

// Turns the good level into a Mirror level: a second spawn object, the reference to it on the
// floor data and, if asked for, a second exit with its own trigger. Leaving out the exit gives the
// case with one exit for two characters.
std::string Mirror(std::string json, bool secondExit) {
  // The old text stays in front of the addition, so a case can later cut the SpwanPos2 part out
  // again and be left with a valid template.
  json = Replace(json, kSpawn, kSpawn + R"(, "SpwanPos2": "Spawn2")");
  json = Replace(json, R"({"name": "Spawn", )", R"({"name": "Spawn2", "position": [2, 0, -8]}, {"name": "Spawn", )");
  if (secondExit)
    json = Replace(json, R"({"name": "Guards")",
                   R"({"name": "Exit2", "position": [3, 0, 9], "components": [{"type": "GL_EndGame"}], "children": [)" +
                       kTrigger + R"(]}, {"name": "Guards")");
  return json;
}

// The good level with a floor slab from x0 to x1 (z from -10 to 10) and an infrared beam at the
// origin: its posts stand at x -2.2 and 2.2, 0.3 wide.
std::string WithBeam(float x0, float x1) {
  const std::string slab = R"({"name": "Floor", "layer": "Ground", "position": [)" + std::to_string((x0 + x1) / 2) +
                           R"(, -0.5, 0], "scale": [)" + std::to_string(x1 - x0) +
                           R"(, 1, 20], "components": [{"type": "BoxCollider"}]}, )";
  std::string json = Replace(kGood, R"({"name": "Spawn", )", slab + R"({"name": "Spawn", )");
  return Replace(json, R"({"template": "Prefab/Prop/Coin", "name": "Coin1"})",
                 R"({"template": "Prefab/Prop/Coin", "name": "Coin1"}, {"template": "Prefab/Prop/Infrared", "name": "Beam"})");
}

class LevelCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-levelcheck-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::create_directories(dir / "Level/Formal");
    engine = std::make_unique<eng::Engine>(device);
    InstallGameModules(*engine, nullptr, true);
    RegisterGameComponents();  // every game component by name, as the boot does
    engine->resources().AddSearchRoot(dir.string(), true);
  }
  void TearDown() override {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(dir / "Level/Formal" / (name + ".json")) << json;
  }
  // Tables playing level id i + 1 = names[i]: Normal ones in the level order, the others in a
  // pack of the first other type.
  static LevelTableData Tables(const std::vector<std::pair<std::string, ELevelType>>& levels) {
    LevelTableData tables;
    LevelTableData::PlotPackageRow pack;
    pack.ID = 3;
    pack.LevelType = static_cast<int32_t>(ELevelType::Mirror);
    for (size_t i = 0; i < levels.size(); ++i) {
      const int32_t id = static_cast<int32_t>(i + 1);
      tables.levelPrefab[id] = levels[i].first;
      if (levels[i].second == ELevelType::Normal) {
        tables.levelOrder.push_back({id, false, false, 10});
        continue;
      }
      if (pack.LevelList.empty()) pack.LevelType = static_cast<int32_t>(levels[i].second);
      pack.LevelList.push_back(id);
    }
    if (!pack.LevelList.empty()) tables.plotPackages.push_back(pack);
    return tables;
  }
  static std::string Text(const std::vector<LevelProblem>& problems) {
    std::ostringstream out;
    for (const LevelProblem& p : problems) out << p << "\n";
    return out.str();
  }

  std::filesystem::path dir;
  // Declared before the engine that is built on it, so it is destroyed after it.
  eng::HeadlessDevice device;
  std::unique_ptr<eng::Engine> engine;
};

struct TemplateCase {
  const char* name;
  ELevelType type;
  std::string json;
  const char* expected;  // a fragment of the one problem expected; nullptr: no problem
};

// kGood with a sleep guard at `sleeper` and a pot (a 0.8 box with a body) placed by `pot`.
std::string WithSleeper(const std::string& sleeper, const std::string& pot) {
  std::string json = Replace(kGood, R"({"template": "Prefab/Guard/Stand", "name": "Stand1"})",
                             R"({"template": "Prefab/Guard/Stand", "name": "Stand1"}, {"template": "Prefab/Guard/Sleep", "name": "Sleeper", )" +
                                 sleeper + "}");
  return Replace(json, R"({"template": "Prefab/Prop/Coin", "name": "Coin1"})",
                 R"({"template": "Prefab/Prop/Coin", "name": "Coin1"}, {"template": "Prefab/Prop/Decorate", "name": "Pot", )" + pot + "}");
}

// Boxes with colliders, all at one spot, for the floor `count` of them.
std::string Boxes(int count) {
  std::string boxes;
  for (int i = 0; i < count; ++i) boxes += R"({"name": "Box", "components": [{"type": "BoxCollider"}]}, )";
  return boxes;
}

TEST_F(LevelCheck, EachBrokenTemplateIsNamedWithWhatIsWrong) {
  const std::string trigger = R"("layer": "EndGame", "components": [{"type": "BoxCollider", "isTrigger": true}])";
  const std::string wakeZone = " starts inside the wake-up trigger of sleep guard 'Guards/Sleeper'";
  const std::string potInZone = "body 'Props/Pot'" + wakeZone, spawnInZone = "the figure on SpwanPos" + wakeZone;
  const TemplateCase cases[] = {
      {"Good", ELevelType::Normal, kGood, nullptr},
      {"GoodMirror", ELevelType::Mirror, Mirror(kGood, true), nullptr},
      {"NoFloor", ELevelType::Normal, Replace(kGood, R"({"type": "GL_FloorData", "SpwanPos": "Spawn"})", ""),
       "has no GL_FloorData"},
      {"NoSpawn", ELevelType::Normal, Replace(kGood, kSpawn, R"("_groundMeshRendererList": [])"), "has no SpwanPos"},
      {"NoExit", ELevelType::Normal, Replace(kGood, R"({"type": "GL_EndGame"})", ""), "no active object with GL_EndGame"},
      {"ExitOff", ELevelType::Normal, Replace(kGood, R"("position": [0, 0, 9],)", R"("active": false,)"),
       "no active object with GL_EndGame"},
      {"TriggerMisnamed", ELevelType::Normal, Replace(kGood, R"("name": "Forward")", R"("name": "Ahead")"),
       "exit 'Exit' has no active trigger child named Forward, Right or Left"},
      {"TriggerLayer", ELevelType::Normal, Replace(kGood, R"("layer": "EndGame")", R"("layer": "Wall")"),
       "exit trigger 'Exit/Forward' is on layer 'Wall', not 'EndGame'"},
      {"TriggerSolid", ELevelType::Normal, Replace(kGood, R"("isTrigger": true)", R"("isTrigger": false)"),
       "exit trigger 'Exit/Forward' has a collider without isTrigger"},
      {"TriggerNoCollider", ELevelType::Normal, Replace(kGood, trigger, R"("layer": "EndGame")"),
       "exit trigger 'Exit/Forward' has no collider"},
      {"MirrorNoSpawn2", ELevelType::Mirror,
       Replace(Mirror(kGood, true), R"(, "SpwanPos2": "Spawn2")", ""), "a Mirror level needs SpwanPos2"},
      {"MirrorOneExit", ELevelType::Mirror, Mirror(kGood, false), "needs two exit triggers (one per character), found 1"},
      {"GuardLoose", ELevelType::Normal, Replace(kGood, kGuards, R"({"name": "Guards",)"),
       "guard 'Guards/Stand1' (GL_Guard_Stand) is not below a GL_GuardManager"},
      {"PropLoose", ELevelType::Normal, Replace(kGood, kProps, R"({"name": "Props",)"),
       "prop 'Props/Coin1' (GL_Prop_Coin) is not below a GL_PropManager"},
      {"TwoGuardManagers", ELevelType::Normal,
       Replace(kGood, R"({"template": "Prefab/Guard/Stand", "name": "Stand1"})",
               R"({"name": "Inner", "components": [{"type": "GL_GuardManager"}]})"),
       "2 GL_GuardManager objects: only the first one runs"},
      {"BeamPostsOnTheFloor", ELevelType::Normal, WithBeam(-3, 3), nullptr},
      {"BeamPostOverTheVoid", ELevelType::Normal, WithBeam(-3, 1.5f),
       "post 'Props/Beam/PostEnd' sticks out past the floor and the walls (its foot reaches x 2.05"},
      {"BeamPostInAWall", ELevelType::Normal,
       Replace(WithBeam(-3, 1.5f), R"({"name": "Spawn", )",
               R"({"name": "WallEast", "layer": "Wall", "position": [2.25, 0.75, 0], "scale": [0.5, 1.5, 4],
                   "components": [{"type": "BoxCollider"}]}, {"name": "Spawn", )"),
       nullptr},
      {"FloatingPostsInSpace", ELevelType::Space, WithBeam(-3, 1.5f), nullptr},
      // A sleeper's wake-up trigger reaches 2 from a point 1 above its feet (the stand guard's body
      // is 3 away).
      {"SleeperClear", ELevelType::Normal, WithSleeper(R"("position": [0, 0, 3])", R"("position": [2.7, 0, 3])"), nullptr},
      {"PotInWakeZone", ELevelType::Normal, WithSleeper(R"("position": [0, 0, 3])", R"("position": [2.2, 0, 3])"),
       potInZone.c_str()},
      {"LongPotInWakeZone", ELevelType::Normal,
       WithSleeper(R"("position": [0, 0, 3])", R"("position": [3.4, 0, 3], "scale": [4, 1, 1])"),
       potInZone.c_str()},
      {"SpawnInWakeZone", ELevelType::Normal, WithSleeper(R"("position": [0, 0, -6.2])", R"("position": [3, 0, 3])"),
       spawnInZone.c_str()},
      {"BadJson", ELevelType::Normal, kGood.substr(0, 60), "does not load"},
      {"UnknownPrefab", ELevelType::Normal, Replace(kGood, "Prefab/Prop/Coin", "Prefab/Prop/Coyn"), "does not load"},
      {"ManyBoxes", ELevelType::Normal, Replace(kGood, R"({"name": "Spawn", )", Boxes(900) + R"({"name": "Spawn", )"),
       nullptr},
      {"TooManyBoxes", ELevelType::Normal, Replace(kGood, R"({"name": "Spawn", )", Boxes(1001) + R"({"name": "Spawn", )"),
       "more than 1000 bodies (colliders), the most one may hold"},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.json);
    LevelCheckInput input{Tables({{c.name, c.type}}), {c.name}, false};
    const std::vector<LevelProblem> problems = CheckLevels(input, engine->resources());
    if (c.expected == nullptr) {
      EXPECT_TRUE(problems.empty()) << Text(problems);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << Text(problems);
    EXPECT_EQ(problems[0].file, "assets/Level/Formal/" + std::string(c.name) + ".json");
    EXPECT_NE(problems[0].what.find(c.expected), std::string::npos) << problems[0].what;
  }
}

// A table load that failed is reported under each table's file.
TEST(LevelCheckTables, EveryTableErrorIsAProblemOfItsFile) {
  DataModule::TableLoadResult result;
  result.errors.push_back({"TableSignIn", "/x/assets/Json/TableSignIn.json: no row 7 (sign-in day 7)"});
  result.errors.push_back({"TableSkin", "JSON syntax error at line 3"});
  const std::vector<LevelProblem> problems = TableLoadProblems(result);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].file, "/x/assets/Json/TableSignIn.json");
  EXPECT_EQ(problems[0].what, "no row 7 (sign-in day 7)");
  EXPECT_EQ(problems[1].file, "assets/Json/TableSkin.json");
  EXPECT_EQ(problems[1].what, "JSON syntax error at line 3");
  EXPECT_TRUE(TableLoadProblems({}).empty());
}

TEST_F(LevelCheck, TablesMustPointAtTemplatesThatHoldWhatTheyShowAndEveryTemplateMustBePlayed) {
  Write("A", kGood);
  // The key and the money box take the place of the coin, so this is the one template that holds
  // what the order rows promise.
  Write("B", Replace(kGood, R"({"template": "Prefab/Prop/Coin", "name": "Coin1"})",
                     R"({"template": "Prefab/Prop/RewardKey", "name": "Key"}, {"template": "Prefab/Prop/MoneyBox", "name": "Box"})"));
  Write("Spare", kGood);
  // Gone has a table row but no file, and Spare has a file but no row, so each side of the match
  // is broken once.
  LevelCheckInput input{Tables({{"A", ELevelType::Normal}, {"B", ELevelType::Normal}, {"Gone", ELevelType::Mirror}}),
                        {"A", "B", "Spare"}, false};
  // A third order row whose id has no entry in the level table, which goes up to 3.
  input.tables.levelOrder.push_back({7, false, false, 10});
  // Both order rows show a key and a money box; only B holds them.
  for (auto& row : input.tables.levelOrder) row.IsShowCard = row.IsShowMoneyBox = row.LevelID != 7;
  const std::string text = Text(CheckLevels(input, engine->resources()));
  // Compares the whole report, so the order is fixed too: unused templates, then ids without a
  // level, then missing files, then contents. Rows are counted from one. B gives no line at all.
  EXPECT_EQ(text,
            "assets/Level/Formal/Spare.json: no TableLevelOrder row or pack LevelList plays it (add it to a table or "
            "remove it)\n"
            "assets/Json/TableLevelOrder.json: row 3: level id 7 is not in TableLevel\n"
            "assets/Json/TableLevel.json: row 3: no template assets/Level/Formal/Gone.json\n"
            "assets/Json/TableLevelOrder.json: row 1: assets/Level/Formal/A.json shows a key but holds no GL_Prop_RewardKey\n"
            "assets/Json/TableLevelOrder.json: row 1: assets/Level/Formal/A.json shows a money box but holds no "
            "MC_Prop_MoneyBox\n");
}

// A designer's folder: its new levels need no table row and are checked as the type they name
// themselves; a level the tables do play must be played as the type it names.
TEST_F(LevelCheck, UntabledLevelsAreCheckedAsTheTypeTheyName) {
  const std::string mirrorType = kSpawn + R"(, "_levelType": "Mirror")";
  Write("New", kGood);
  Write("NewMirror", Replace(kGood, kSpawn, mirrorType));
  Write("NewMirrorGood", Replace(Mirror(kGood, true), kSpawn, mirrorType));
  Write("Tabled", Replace(kGood, kSpawn, mirrorType));
  Write("Loose", kGood);
  LevelCheckInput input{Tables({{"Tabled", ELevelType::Normal}}), {"Loose", "New", "NewMirror", "NewMirrorGood", "Tabled"},
                        false};
  input.untabled = {"New", "NewMirror", "NewMirrorGood", "Tabled"};
  EXPECT_EQ(Text(CheckLevels(input, engine->resources())),
            "assets/Level/Formal/Loose.json: no TableLevelOrder row or pack LevelList plays it (add it to a table or "
            "remove it)\n"
            "assets/Level/Formal/NewMirror.json: a Mirror level needs SpwanPos2 (the second character's spawn)\n"
            "assets/Level/Formal/NewMirror.json: a Mirror level needs two exit triggers (one per character), found 1\n"
            "assets/Level/Formal/Tabled.json: names the level type Mirror (_levelType), but the tables play it as "
            "Normal\n");
}

// Only the last level of a chapter with a boss skin shows the boss (4.5 above and 1.5 before the
// exit, in the exit's own frame); its head must stay under the top edge of the fixed camera.
TEST_F(LevelCheck, ABossLevelKeepsTheWholeBossOnScreen) {
  Write("Far", kGood);  // exit at z 9
  // The boss stands 1.5 before this exit, at z 3.5, which is low enough on the screen to pass.
  Write("Near", Replace(kGood, R"("position": [0, 0, 9],)", R"("position": [0, 0, 5],)"));
  // Turning the exit by 180 degrees turns the offset with it: the boss stands at 5 + 1.5 = 6.5
  // instead of 5 - 1.5 = 3.5. With the same exit position as Near, this level fails, which shows
  // that the exit's own frame is used.
  Write("Turned", Replace(kGood, R"("position": [0, 0, 9],)", R"("position": [0, 0, 5], "rotation": [0, 180, 0],)"));
  LevelCheckInput input{Tables({{"Far", ELevelType::Normal},
                                {"Near", ELevelType::Normal},
                                {"Turned", ELevelType::Normal},
                                {"Far", ELevelType::Normal},
                                {"Far", ELevelType::Normal}}),
                        {"Far", "Near", "Turned"}, false};
  // Makes 8 a known skin id, so the chapters below can name it as their boss.
  input.tables.skinUids = {8};
  // Chapters end on rows 2, 3, 4 (boss skin 8) and 5 (no boss); row 1 ends none.
  input.tables.chapters = {{2, 8}, {1, 8}, {1, 8}, {1, -1}};
  // Far is played by rows 1, 4 and 5 but is named once, for row 4. Row 1 lies inside a chapter and
  // row 5 ends one without a boss, so the same template is acceptable there. Its head is at 9 -
  // 1.5 = 7.5.
  EXPECT_EQ(Text(CheckLevels(input, engine->resources())),
            "assets/Level/Formal/Turned.json: the boss figure over exit 'Exit' reaches above the top of the screen (its "
            "head at z 6.5, height 7.2): keep this chapter's last exit at z <= 6.5 on the floor\n"
            "assets/Level/Formal/Far.json: the boss figure over exit 'Exit' reaches above the top of the screen (its "
            "head at z 7.5, height 7.2): keep this chapter's last exit at z <= 6.5 on the floor\n");
}

TEST_F(LevelCheck, CoverageCountsOnlyPlayedLevelsAndNamesEachMissingKind) {
  // The kinds come from the components registered in SetUp, so a newly registered guard or road
  // point changes these sets and has to be added here.
  const LevelKinds kinds = RegisteredLevelKinds();
  EXPECT_EQ(kinds.guards, (std::set<std::string>{"GL_Guard_Patrol", "GL_Guard_Shout", "GL_Guard_Sleep", "GL_Guard_Stand"}));
  EXPECT_EQ(kinds.roadPoints, (std::set<std::string>{"MC_RoadPoint_Normal", "MC_RoadPoint_Stand",
                                                     "MC_RoadPoint_WaitTime", "MC_RoadPoint_WatiEvent"}));
  // Props are only sampled, so adding a prop does not break this test.
  EXPECT_TRUE(kinds.props.count("GL_Prop_Coin") && kinds.props.count("GL_Prop_Camouflage") &&
              kinds.props.count("MC_Prop_MoneyBox"));
  // The manager's name starts like that of a prop, but it must not count as one, or coverage would
  // ask for it as a kind.
  EXPECT_FALSE(kinds.props.count("GL_PropManager"));

  // The played level has a stand guard and a coin; the patrol guard (and its road points) of
  // the unplayed one does not count.
  Write("Played", kGood);
  Write("Unplayed", Replace(kGood, "Prefab/Guard/Stand", "Prefab/Guard/Patrol"));
  // The last field turns the coverage reports on.
  LevelCheckInput input{Tables({{"Played", ELevelType::Normal}}), {"Played", "Unplayed"}, true};
  const std::string text = Text(CheckLevels(input, engine->resources()));
  // The report holds further lines, such as the one for the template nobody plays, so single lines
  // are looked for instead of comparing the whole. The line break at the end makes sure the full
  // name matches.
  EXPECT_NE(text.find("no played level uses the guard kind GL_Guard_Patrol\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("guard kind GL_Guard_Stand"), std::string::npos) << text;
  EXPECT_EQ(text.find("prop kind GL_Prop_Coin"), std::string::npos) << text;
  EXPECT_NE(text.find("no played level uses the prop kind GL_Prop_Glass\n"), std::string::npos) << text;
  EXPECT_NE(text.find("no played level uses the road-point kind MC_RoadPoint_WaitTime\n"), std::string::npos) << text;
}

// The levels that ship: this fails until every level of the tables has its template.
TEST_F(LevelCheck, ShippedLevelsKeepTheContractAndUseEveryKind) {
  // The templates are listed from the asset folder and not from the tables, so a shipped file that
  // no table plays is found as well.
  LevelCheckInput input{LevelTableData::FromGameTables(), ListLevelTemplates(VELMORA_ASSETS_DIR), true};
  // Checked first, so that tables that failed to load are named as the cause, instead of every
  // template being reported as unused.
  ASSERT_FALSE(input.tables.levelOrder.empty()) << "the shipped tables did not load";
  ASSERT_FALSE(input.templates.empty()) << "no template under " VELMORA_ASSETS_DIR "/Level/Formal";
  const std::vector<LevelProblem> problems = CheckLevels(input, engine->resources());
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << Text(problems);
}

}  // namespace
}  // namespace velmora::test
