// The trail system: the owned trail, the chosen trail, the try-out cycle over the global list and
// unlocks.

#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class TrailingSystem : public MetaFixture {
 protected:
  // Trail 1 owned, 2 a reward, 7, 9 and 12 special; the try-out list [7, 9, 12].
  void SmallTable() {
    tables.trails.clear();
    for (auto [id, type] : {std::pair{1, 0}, {2, 1}, {7, 4}, {9, 4}, {12, 4}}) {
      DataModule::TableTrailingData row;
      row.ID = id;
      row.UnlockType = type;
      row.Name = 400 + id;
      row.TrailingIcon = "Icon" + std::to_string(id);
      row.TrailingPrefab = "Trail" + std::to_string(id);
      tables.trails.push_back(row);
    }
    tables.global.SkinOneTrailID = 1;
    tables.global.TrailingTryOutList = {7, 9, 12};
  }
  void SavedUnlocked(std::vector<int> ids, int chosen = 0) {
    auto save = std::make_shared<STrailingArchiveInfo>();
    *save->_trailingUnlockList = std::move(ids);
    save->_curTrailingID = chosen;
    core->ArchivedData()._TrailingArchiveInfo = save;
  }
  int Shown() const {
    const STrailingInfo* t = GL_TrailingSystem::instance().CurTrailingInfo();
    return t ? t->_id : 0;
  }
};

TEST_F(TrailingSystem, NewPlayerShowsNoTrailUntilOneIsChosen) {
  InitTrails();
  EXPECT_EQ(Trails().CurTrailingID(), 0);
  EXPECT_EQ(Trails().CurTrailingInfo(), nullptr);
  EXPECT_TRUE(shownTrails.empty());
  EXPECT_TRUE(Trails().CheckUnlocked(1));  // owned, not worn
  EXPECT_EQ(*TrailSave()._trailingUnlockList, std::vector<int>({1}));
  const STrailingInfo* t3 = Trails().GetTrailingInfo(3);
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(t3->_icon, "Image/Icon/Trailing/Trailing03");
  EXPECT_EQ(t3->_trailingSite, "Prefab/Effect/Trailing03");
  EXPECT_EQ(t3->_nameID, 403);

  Trails().CurTrailingID(1);
  EXPECT_EQ(shownTrails, std::vector<int>({1}));
  EXPECT_EQ(TrailSave()._curTrailingID, 1);
}

TEST_F(TrailingSystem, TryOutCyclesThroughTheLockedTrailsOfTheList) {
  SmallTable();
  SavedUnlocked({7});
  InitTrails();
  EXPECT_FALSE(Trails().TryTrailingIsAllUnlocked());
  EXPECT_FALSE(Trails().HasCanUnlock());

  Trails().TryOutTrailing();  // 7 is owned: 9 goes on trial
  EXPECT_EQ(Trails().CurTryTrailingID(), 9);
  EXPECT_EQ(Shown(), 9);
  EXPECT_EQ(shownTrails, std::vector<int>({9}));
  EXPECT_EQ(TrailSave()._tryOutIndex, 1);
  EXPECT_EQ(Trails().CurTrailingID(), 0);  // the chosen trail is unchanged
  EXPECT_EQ(TrailSave()._curTrailingID, 0);

  // The level is won: the offer form records the trail and moves the position on.
  Trails().RefreshTryTrailingData();
  EXPECT_EQ(TrailSave()._tryOutIndex, 2);
  EXPECT_EQ(*TrailSave()._trailingShowList, std::vector<int>({9}));
  EXPECT_TRUE(Trails().CheckCanShow(9));
  EXPECT_TRUE(Trails().HasCanUnlock());
  EXPECT_EQ(Trails().CurTryTrailingID(), -1);
  Trails().StopTryOutTrailing();  // back in the menu: the chosen trail (none) again
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(shownTrails, std::vector<int>({9, 0}));

  Trails().TryOutTrailing();
  EXPECT_EQ(Trails().CurTryTrailingID(), 12);
  Trails().RefreshTryTrailingData();
  EXPECT_EQ(TrailSave()._tryOutIndex, 0);  // wrapped
  Trails().TryOutTrailing();               // position 0 is owned 7: 9 again
  EXPECT_EQ(Trails().CurTryTrailingID(), 9);
}

TEST_F(TrailingSystem, AFailedTrialOffersTheSameTrailAgain) {
  SmallTable();
  SavedUnlocked({7}, 1);
  InitTrails();
  Trails().TryOutTrailing();
  EXPECT_EQ(Shown(), 9);
  Trails().StopTryOutTrailing();  // the level was lost, back to the menu
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Trails().CurTryTrailingID(), -1);  // a later win without a pickup offers nothing
  EXPECT_EQ(TrailSave()._tryOutIndex, 1);
  Trails().RefreshTryTrailingData();
  EXPECT_TRUE(TrailSave()._trailingShowList->empty());
  Trails().TryOutTrailing();
  EXPECT_EQ(Trails().CurTryTrailingID(), 9);
}

TEST_F(TrailingSystem, AllTryOutTrailsUnlocked) {
  SmallTable();
  SavedUnlocked({7, 9, 12});
  InitTrails();
  EXPECT_TRUE(Trails().TryTrailingIsAllUnlocked());
  Trails().TryOutTrailing();  // no special trail is locked: nothing happens
  EXPECT_EQ(Trails().CurTryTrailingID(), -1);

  // Another special trail still locked: the trail at the last position visited goes on trial.
  DataModule::TableTrailingData extra;
  extra.ID = 20;
  extra.UnlockType = 4;
  tables.trails.push_back(extra);
  GL_TrailingSystem::DestroyInstance();
  InitTrails();
  Trails().TryOutTrailing();
  EXPECT_EQ(Trails().CurTryTrailingID(), 12);

  tables.global.TrailingTryOutList.clear();
  GL_TrailingSystem::DestroyInstance();
  InitTrails();
  EXPECT_TRUE(Trails().TryTrailingIsAllUnlocked());
  Trails().TryOutTrailing();
  EXPECT_EQ(Trails().CurTryTrailingID(), -1);
}

TEST_F(TrailingSystem, UnlockMakesTheTrailTheChosenOne) {
  SmallTable();
  InitTrails();
  Trails().UnlockTrailing(9);
  EXPECT_EQ(Trails().CurTrailingID(), 9);
  EXPECT_EQ(Shown(), 9);
  EXPECT_EQ(TrailSave()._curTrailingID, 9);
  EXPECT_EQ(*TrailSave()._trailingUnlockList, std::vector<int>({1, 9}));
  EXPECT_EQ(Trails().LockedList(EUnlockType::SpecialUnlock)->size(), 2u);

  shownTrails.clear();
  Trails().UnlockTrailing(9);   // already owned
  Trails().UnlockTrailing(99);  // no such trail
  Trails().UnlockTrailing(1);   // its type has no locked trail left
  EXPECT_TRUE(shownTrails.empty());
  EXPECT_EQ(Trails().CurTrailingID(), 9);

  Trails().UnlockAllTrailing();
  EXPECT_TRUE(Trails().TypeSkinIsAllUnlock(EUnlockType::SpecialUnlock));
  EXPECT_EQ(TrailSave()._trailingUnlockList->size(), 5u);
  EXPECT_EQ(Trails().CurTrailingID(), 9);
}

TEST_F(TrailingSystem, SavedIdsTheTableDoesNotHave) {
  SmallTable();
  SavedUnlocked({55, 2}, 55);
  InitTrails();
  EXPECT_EQ(Trails().CurTrailingInfo(), nullptr);  // a chosen id that names no trail: no trail
  EXPECT_TRUE(shownTrails.empty());
  EXPECT_TRUE(Trails().CheckUnlocked(2));
  EXPECT_EQ(*TrailSave()._trailingUnlockList, std::vector<int>({55, 2, 1}));  // unknown ids stay
}

}  // namespace
}  // namespace velmora::test
