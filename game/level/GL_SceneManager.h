#pragma once
// The level manager of the game scene. The rules (which level comes next, chapters, packs, what a
// level pays) live in LevelProgression; this component owns one and takes the game's calls.
// The floor, the camera and scene look and the Space tilt plug into the progression's hooks and
// add their scene references here as they are built.
//
// It is meant to be a scene-persistent singleton: once the persistent singleton base exists it
// derives from that and gains `instance`; until then the controller keeps a Ref to it.

#include <memory>

#include "engine/core/Core.h"
#include "game/level/LevelProgression.h"

namespace velmora {

class GL_SceneManager : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_SceneManager";
  static void Reflect(eng::Reflector&) {}

  // Builds the progression over the game's save record and data tables, then initialises it.
  void Init();
  // The same over a given save owner and tables (tests, tools).
  void Init(GL_CoreData& coreData, LevelTableData tables);
  bool IsInitialised() const { return _progression != nullptr; }

  // The progression; Init must have run.
  LevelProgression& Progression() { return *_progression; }
  const LevelProgression& Progression() const { return *_progression; }
  // Hooks set before Init are handed to the progression (Init already calls some of them).
  LevelProgressionHooks& Hooks() { return _progression ? _progression->Hooks() : _hooks; }

  void InitRepeatLevel() { _progression->InitRepeatLevel(); }
  void RefreshLevel() { _progression->RefreshLevel(); }
  void RefreshLevelInfo() { _progression->RefreshLevelInfo(); }
  ELevelType CurLevelType() const { return _progression->CurLevelType(); }
  void CurLevelType(ELevelType type) { _progression->CurLevelType(type); }
  const LevelProgression::PlotPackageInfoDic& PlotPackageDic() const { return _progression->PlotPackageDic(); }
  void GamePass() { _progression->GamePass(); }
  void CB_Skip() { _progression->CB_Skip(); }
  void AddMoneyNumber() { _progression->AddMoneyNumber(); }
  int32_t CurrLevelMoneyNumber() const { return _progression->CurrLevelMoneyNumber(); }
  void AddCard() { _progression->AddCard(); }
  void AddMoneyBoxPrice() { _progression->AddMoneyBoxPrice(); }
  const SChapterInfo* GetCurChapterData() const { return _progression->GetCurChapterData(); }
  bool IsBossFloor() const { return _progression->IsBossFloor(); }
  bool IsGuideFloor() const { return _progression->IsGuideFloor(); }
  void CalculateCurChapterInfo() { _progression->CalculateCurChapterInfo(); }
  void CalculateGuide(ESkillType type, int32_t level) { _progression->CalculateGuide(type, level); }
  void SelectLevelType(ELevelType type) { _progression->SelectLevelType(type); }
  void UnlockPlotLevel(ELevelType type) { _progression->UnlockPlotLevel(type); }
  const SPlotPackageInfo* GetCurPlotLevelInfo() const { return _progression->GetCurPlotLevelInfo(); }
  void RefreshSceneUnlockData() { _progression->RefreshSceneUnlockData(); }
  void RefreshplotPackageData() { _progression->RefreshplotPackageData(); }
  bool IsPlotUnlocked() const { return _progression->IsPlotUnlocked(); }
  void IsPlotUnlocked(bool value) { _progression->IsPlotUnlocked(value); }
  const SLevelInfo& CurLevelInfo() const { return _progression->CurLevelInfo(); }

 private:
  LevelProgressionHooks _hooks;  // until Init
  std::unique_ptr<LevelProgression> _progression;
};

// Registers the level components by name, once at start-up.
void RegisterLevelComponents();

}  // namespace velmora
