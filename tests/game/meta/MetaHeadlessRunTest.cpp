// A headless run over the shipped tables and a real save in a temporary folder: levels are won
// through the level manager until the skin bar fills and offers a skin from the drop list, which
// is bought at the discount, and three keys open a chest room. Everything goes through the
// operations the screens will call; the save is read back at the end.

#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/meta/MetaComponents.h"
#include "game/flow/MetaWiring.h"
#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class HeadlessRun : public MetaEngineFixture {};

TEST_F(HeadlessRun, WinsLevelsUntilASkinDropsAndOpensAChestRoom) {
  RegisterLevelComponents();
  RegisterMetaComponents();
  auto* manager = dynamic_cast<GL_SceneManager*>(
      eng::GameObject::Create("GL_SceneManager")->AddComponent(GL_SceneManager::kTypeName));
  ASSERT_NE(manager, nullptr);
  std::vector<std::string> floors;
  manager->Hooks().buildFloor = [&floors](const SLevelInfo& info) { floors.push_back(info._levelPrefab); };
  WireMetaToLevel(manager->Hooks());
  WireMetaToFloor(manager->Floor());

  // Start-up, in the controller's order.
  manager->Init(*core, LevelTableData::FromGameTables());
  InitSkins();
  GL_RewardSystem& chests = GL_RewardSystem::instance();
  chests.Init(*core, tables);
  InitTrails();
  manager->InitRepeatLevel();
  GL_SignInSystem::instance().Init(*core, tables);
  GL_TaskSystem::instance().Init(*core, tables);
  EXPECT_FALSE(manager->Floor().tryTrailingIsAllUnlocked());
  EXPECT_EQ(GL_SignInSystem::instance().DayState(0), ESignInState::CanSignIn);
  const auto& dropList = Skins().SkinDropList();
  const std::vector<int> dropUids = Uids(dropList);

  int wins = 0;
  int boughtSkin = 0;
  bool chestRoomOpened = false;
  bool bossSeen = false;
  while ((boughtSkin == 0 || !chestRoomOpened) && wins < 20) {
    manager->RefreshLevel();
    if (manager->IsBossFloor()) {
      bossSeen = true;
      EXPECT_EQ(manager->MakeFloorContext().bossPrefab, "Prefab/Character/Skin08");  // the boss wears skin 8
    }
    if (manager->CurLevelInfo()._isShowCard) manager->AddCard();  // the key pickup
    manager->GamePass();
    ++wins;

    // The win screen: the skin bar, and the offer when it is full.
    Skins().AddSkinProgress();
    if (Skins().GetSkinProgress() >= 1.0f) {
      Skins().GetDropSkinInfo();
      const SSkinInfo* offered = Skins().CurDropSkinInfo();
      ASSERT_NE(offered, nullptr);
      EXPECT_NE(std::find(dropUids.begin(), dropUids.end(), offered->_uid), dropUids.end());
      EXPECT_FALSE(offered->IsUnlocked());
      int uid = offered->_uid;
      if (offered->_unlockType == EUnlockType::SpecialUnlock) {
        Skins().CB_AD_UnlockBossSkin(uid);  // the special offer's ad was watched
      } else {
        EXPECT_TRUE(Skins().UnlockSkinInDisCount(uid));  // the discount offer
      }
      Skins().ResetSkinProgress();
      boughtSkin = uid;
    }

    // The controller's chest-room check, then the room's chests tapped while keys last.
    if (core->CardNumber() == GL_CoreData::kMaxCardNumber && core->OpenRewardNumber() < chests.ChestRoomCount()) {
      int coins = core->MoneyNumber();
      chests.InitNewRewardList();
      ASSERT_EQ(chests.CurrRewardItemList().size(), 9u);
      int paid = 0;
      while (core->CardNumber() > 0) {
        const SRewardItemInfo* item = chests.OpenOneChest();
        ASSERT_NE(item, nullptr);
        if (item->_rewardData._rewardType == ERewardType::Gold) paid += item->_rewardData._rewardValue;
      }
      EXPECT_EQ(chests.CurrOpenChestNumber(), 3);
      EXPECT_EQ(core->MoneyNumber(), coins + paid);
      chestRoomOpened = true;
    }
    core->RealSaveData();
  }

  // Four wins of 0.25 fill the bar; the first drop row offers a class-1 coin skin at 250.
  EXPECT_EQ(wins, 5);  // the third key is on the fifth level
  ASSERT_NE(boughtSkin, 0);
  EXPECT_TRUE(boughtSkin == 2 || boughtSkin == 3);
  EXPECT_TRUE(Skins().GetSkinInfo(boughtSkin)->IsUnlocked());
  EXPECT_EQ(Skins().CurSkinID(), boughtSkin);
  EXPECT_EQ(std::find(dropList.begin(), dropList.end(), Skins().GetSkinInfo(boughtSkin)), dropList.end());
  EXPECT_NE(std::find(money.begin(), money.end(), MoneyFlowCall{0, 250, "skin"}), money.end());
  EXPECT_FLOAT_EQ(Skins().GetSkinProgress(), 0.25f);  // the fifth win after the reset
  EXPECT_TRUE(chestRoomOpened);
  EXPECT_EQ(core->OpenRewardNumber(), 1);
  EXPECT_EQ(core->CardNumber(), 0);
  EXPECT_FALSE(bossSeen);
  EXPECT_EQ(floors.size(), 5u);

  // Missions were checked after each win: 3 wins reached mission 1001, 5 reached 1002.
  GL_Task* three = GL_TaskSystem::instance().GetTask(1001);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->TaskState(), ETaskState::Completed);
  EXPECT_EQ(GL_TaskSystem::instance().GetTask(1002)->TaskState(), ETaskState::Completed);
  GL_TaskSystem::instance().UI_TaskCompleted(*three);

  // What the next start reads back from the file.
  core->RealSaveData();
  GL_CoreData reread;
  reread.Configure(Settings());
  reread.LoadArchivedData();
  const ArchivedData_Character& saved = reread.ArchivedData();
  ASSERT_NE(saved._skinArchiveInfo, nullptr);
  EXPECT_EQ(saved._skinArchiveInfo->_curSkinID, boughtSkin);
  EXPECT_EQ(saved._skinArchiveInfo->_SkinDropIndex, 1);
  EXPECT_NE(std::find(saved._skinArchiveInfo->_skinUnlockList->begin(), saved._skinArchiveInfo->_skinUnlockList->end(),
                      boughtSkin),
            saved._skinArchiveInfo->_skinUnlockList->end());
  EXPECT_EQ(saved._openRewardNumber, 1);
  EXPECT_EQ(saved._keyNumber, 0);
  EXPECT_EQ(saved._levelUnlockInfo->_curLevelIndex, 5);
  ASSERT_NE(saved._taskUidList, nullptr);
  EXPECT_EQ(*saved._taskUidList, std::vector<int>({1001}));
  ASSERT_NE(saved._signInData, nullptr);
  EXPECT_EQ((*saved._signInData->_signInState)[0], ESignInState::CanSignIn);
  EXPECT_EQ(saved._moneyNumber, core->MoneyNumber());

  // Chapter 1 ends on skin 8's boss, which the skin system knows.
  while (!bossSeen && wins < 20) {
    manager->RefreshLevel();
    if (manager->IsBossFloor()) {
      bossSeen = true;
      EXPECT_EQ(manager->MakeFloorContext().bossPrefab, "Prefab/Character/Skin08");
    }
    manager->GamePass();
    ++wins;
  }
  EXPECT_TRUE(bossSeen);
  EXPECT_EQ(wins, 10);
}

}  // namespace
}  // namespace velmora::test
