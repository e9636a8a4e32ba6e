// Rules of play that show only on the whole game: which dead wall is live and that it kills a
// guard thrown off the floor, and a chapter's boss level built and started as the progression and
// the developer console's jump do.
#include "tests/game/screens/BootedGame.h"

#include <string>

#include "game/boot/PlayLevel.h"
#include "game/guards/GL_GuardBase.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {
namespace {

class PlayRules : public testing::BootedGame {
 protected:
  static GL_SceneManager& Levels() { return GL_SceneManager::instance(); }
  static GL_GuardBase* FirstGuard() {
    GL_FloorData* floor = Levels().CurLevelData();
    auto* guards = floor ? dynamic_cast<GL_GuardManager*>(floor->GuardManager()) : nullptr;
    return guards && !guards->GuardList().empty() ? guards->GuardList().front().Get() : nullptr;
  }
};

TEST_F(PlayRules, AGuardOffTheFloorDiesOnTheLiveDeadWall) {
  const struct {
    ELevelType type;
    bool smallLive;  // else the big one
  } rows[] = {{ELevelType::Normal, true}, {ELevelType::Small, false}, {ELevelType::Dark, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(LevelTypeName(row.type));
    BuildPlayLevel("Level15", row.type);
    Frames(2);
    ASSERT_NE(Levels()._objWallDeadSmall.Get(), nullptr);
    ASSERT_NE(Levels()._objWallDeadBig.Get(), nullptr);
    EXPECT_EQ(Levels()._objWallDeadSmall->activeSelf(), row.smallLive);
    EXPECT_EQ(Levels()._objWallDeadBig->activeSelf(), !row.smallLive);
    GL_GuardBase* guard = FirstGuard();
    ASSERT_NE(guard, nullptr);
    ASSERT_FALSE(guard->IsDead());
    // Thrown off the floor: the guard's body falls beside it, past the live wall.
    eng::Transform* body = guard->Body();
    body->SetPosition(body->position() + eng::Vec3(20.0f, 0.0f, 0.0f));
    EXPECT_TRUE(RunUntil([&] { return guard->IsDead(); }, 200)) << "body at height " << body->position().y;
  }
}

TEST_F(PlayRules, TheProgressionBuildsABossLevelWithItsBossAndThePackLevelsWithTheirBackground) {
  // Built alone on a new save (the first level's place), the boss level has no boss.
  BuildPlayLevel("Level10", ELevelType::Normal);
  Frames(1);
  ASSERT_NE(Levels().CurLevelData(), nullptr);
  EXPECT_EQ(Levels().CurLevelData()->GuideBoss(), nullptr);
  EXPECT_EQ(Levels().Progression().LevelList()[0]->_levelPrefab, PlayLevelPath("guide1")) << "the tables' first level stays";
  ASSERT_TRUE(BuildProgressionLevel("Level10", ELevelType::Normal));
  Frames(1);
  EXPECT_EQ(Levels().Progression().ArchiveInfo()._curLevelIndex, 9);
  EXPECT_TRUE(Levels().IsBossFloor());
  EXPECT_NE(Levels().CurLevelData()->GuideBoss(), nullptr);

  ASSERT_TRUE(BuildProgressionLevel("Mirror02", ELevelType::Mirror));
  Frames(1);
  EXPECT_EQ(Levels().CurLevelType(), ELevelType::Mirror);
  EXPECT_EQ(Levels().CurLevelInfo()._levelPrefab, PlayLevelPath("Mirror02"));
  ASSERT_NE(Levels()._objPlotBG.Get(), nullptr);
  EXPECT_TRUE(Levels()._objPlotBG->gameObject()->activeSelf());

  // A template the tables do not play as that type changes nothing.
  EXPECT_FALSE(BuildProgressionLevel("Level10", ELevelType::Mirror));
  EXPECT_FALSE(BuildProgressionLevel("NoSuchLevel", ELevelType::Normal));
  EXPECT_EQ(Levels().CurLevelInfo()._levelPrefab, PlayLevelPath("Mirror02"));
}

TEST_F(PlayRules, EveryBossLevelStartedStraightIntoPlayLastsWithoutInput) {
  // The developer console's jump puts play on at once, in the frame the floor is built: what
  // the floor's first physics step reports counts already.
  for (const char* level : {"Level10", "Level20", "Level30"}) {
    SCOPED_TRACE(level);
    GL_Game::instance().SetGameState(EGameState::GameMain);
    Frames(2);
    const auto& list = Levels().Progression().LevelList();
    int32_t index = -1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->_levelPrefab == PlayLevelPath(level)) index = static_cast<int32_t>(i);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(Levels().Progression().JumpTo(ELevelType::Normal, index));
    GL_Game::instance().SelectLevelTypeToPlay(ELevelType::Normal);
    EXPECT_TRUE(Levels().IsBossFloor());
    Frames(40);
    EXPECT_EQ(State(), EGameState::Playing);
  }
}

}  // namespace
}  // namespace velmora
