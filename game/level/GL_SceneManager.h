#pragma once
// The level manager of the game scene. The rules (which level comes next, chapters, packs, what a
// level pays) live in LevelProgression; this component owns one and takes the game's calls. It
// builds the floor (one level template under the rotatable root), tilts it in Space levels and
// sets the scene's look (background and UI colours, ambient colours and lights per level type,
// the pack background, the camera position).
//
// Scene-persistent singleton: GL_SceneManager::instance(). Placed in the game scene by name
// ("GL_SceneManager") with its scene references as fields (see Reflect).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/Components.h"
#include "game/core/PersistentSingleton.h"
#include "game/level/GL_FloorData.h"
#include "game/level/LevelProgression.h"

namespace velmora {

class GL_Effect;

// What the floor and the scene look need from systems that live elsewhere. An unset hook does
// the simplest honest thing, written next to it.
struct FloorHooks {
  // The game state is Playing (the Space tilt runs only then). Unset: false.
  std::function<bool()> isPlaying;
  // The drag of the primary pointer this physics step, scaled: set when the pointer is held and
  // the first finger of GL_Import.GetFingers(true) is down. Unset: no drag.
  std::function<std::optional<eng::Vec2>()> tiltDrag;
  // GL_Character.ResetVelocity after a rebuild. Unset: nothing.
  std::function<void()> resetCharacterVelocity;
  // GL_TrailingSystem.TryTrailingIsAllUnlocked. Unset: false (try-out pickups shown).
  std::function<bool()> tryTrailingIsAllUnlocked;
  // The first character template of a skin (its first SkinPrefab), "" for no such skin.
  // Unset: the skin table's.
  std::function<std::string(int32_t uid)> skinFirstPrefab;
  // UIManager.RefreshUIColor: open forms recolour themselves. Unset: nothing.
  std::function<void()> refreshUIColor;
  // The character's space suit (Space levels) and whether the mirrored second character plays
  // (Mirror levels). Unset: the second character's object (if set) is activated or deactivated.
  std::function<void(bool show)> showSpaceMan;
  std::function<void(bool active)> setSecondCharacterActive;
};

class GL_SceneManager : public PersistentSingleton<GL_SceneManager> {
 public:
  static constexpr const char* kTypeName = "GL_SceneManager";
  static constexpr const char* kFallbackLevel = "Level/Formal/guide1";
  static constexpr const char* kCharacterPrefabPath = "Prefab/Character/";
  static void Reflect(eng::Reflector& r);

  // Builds the progression over the game's save record and data tables, then initialises it.
  void Init();
  // The same over a given save owner and tables (tests, tools).
  void Init(GL_CoreData& coreData, LevelTableData tables);
  bool IsInitialised() const { return _progression != nullptr; }

  // The progression; Init must have run.
  LevelProgression& Progression() { return *_progression; }
  const LevelProgression& Progression() const { return *_progression; }
  // Hooks set before Init are handed to the progression (Init already calls some of them). The
  // floor's and the look's own hooks (clearFloor, buildFloor, initSceneLook,
  // applyLevelTypeSettings, showPlotBackground) are filled in by Init where left unset.
  LevelProgressionHooks& Hooks() { return _progression ? _progression->Hooks() : _hooks; }
  FloorHooks& Floor() { return _floorHooks; }

  // --- Floor ---------------------------------------------------------------------------------
  // Effects cleared, the old floor gone, the level chosen, the new floor built and initialised,
  // background colour drawn, the character's velocity reset.
  void RefreshLevel() { _progression->RefreshLevel(); }
  // A copy of the current level's template (or of "Level/Formal/guide1" when it has none), not
  // yet parented; the tilt starts over.
  GL_FloorData* CreateFloor();
  // Each Playing frame: the floor's props and guards.
  void DoUpdate(float dt);
  // Each physics step in GameMain and Playing: the Space tilt.
  void DoFixedUpdate(float dt);
  GL_FloorData* CurLevelData() const { return _curLevelData.Get(); }
  eng::Transform* RotateRoot() const { return _rotateRoot.Get(); }
  // What the current floor needs of the scene (characters, boss figure).
  FloorContext MakeFloorContext() const;

  // --- Look ----------------------------------------------------------------------------------
  // The background colour for the new floor: the boss pair on boss levels, else a random pair.
  void SetBgColor();
  // The UI colour matching the background: boss pair, the chosen pair, or pure blue.
  eng::Color GetCurUIColor() const;
  int32_t CurColorIndex() const { return _curColorIndex; }
  eng::Vec3 NormalCameraPosition() const { return _normalCameraPosition; }

  // --- Progression -----------------------------------------------------------------------------
  void InitRepeatLevel() { _progression->InitRepeatLevel(); }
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

  // --- Scene references (set in the game scene) ----------------------------------------------
  eng::Ref<eng::Transform> _rotateRoot;  // parent of the floor; tilted in Space levels
  eng::Ref<eng::Transform> _character;   // GL_Character's object
  eng::Ref<eng::Transform> _character2;  // GL_Character2's object
  std::shared_ptr<eng::AnimatorController> _BossAnimator;
  std::shared_ptr<eng::PhysicMaterial> _phyMaterialGuard;

  // Space tilt, degrees.
  float _pitch = 25.1f;
  float _pitchSensitivity = 0.1f;
  float _pitchMin = -20.0f;
  float _pitchMax = 20.0f;
  float _yaw = -48.94f;
  float _yawSensitivity = 0.1f;
  float _yawMin = -20.0f;
  float _yawMax = 20.0f;
  float _dampening = 9.0f;
  float _currentPitch = 0.0f;
  float _currentYaw = 0.0f;

  // Effect templates other systems play (root with a GL_Effect).
  std::shared_ptr<eng::Template> _successEffect, _symbolEffect, _doubtEffect, _shoutEffect, _hitEffect,
      _moneyEffect, _electricShockEffect;
  // Dead walls (triggers with MC_DeadWall that kill the guards falling into them): the big one is
  // live in Small levels, the small one in all others.
  eng::Ref<eng::GameObject> _objWallDeadSmall, _objWallDeadBig;

  // Look.
  std::vector<eng::Color> _bgColorList;
  std::vector<eng::Color> _uiColorList;  // parallel to _bgColorList
  eng::Color _bgColorBoss{1, 1, 1, 1};
  eng::Color _uiColorBoss{1, 1, 1, 1};
  eng::Ref<eng::SpriteRenderer> _spriteGameBG;  // the flat background behind the floor
  eng::Ref<eng::SpriteRenderer> _objPlotBG;     // the pack background
  eng::Color _normalAmbientSkyColor{0.21f, 0.23f, 0.26f, 1}, _normalAmbientEquatorColor{0.11f, 0.12f, 0.13f, 1},
      _normalAmbientGroundColor{0.05f, 0.04f, 0.04f, 1};
  eng::Color _darkAmbientSkyColor{0.02f, 0.02f, 0.05f, 1}, _darkAmbientEquatorColor{0.01f, 0.01f, 0.03f, 1},
      _darkAmbientGroundColor{0, 0, 0, 1};
  eng::Ref<eng::GameObject> _staticDayLight, _staticNightLight;
  eng::Ref<eng::Light> _SpotLight;
  float _SpotAngle = 30.0f;
  eng::Ref<eng::Transform> _camera;  // the main camera's object; unset: Camera::main()

 private:
  void WireHooks(LevelProgressionHooks& hooks);
  void ClearFloor();
  void BuildFloor(const SLevelInfo& info);
  void InitSceneLook();
  void ApplyLevelTypeSettings(const LevelTypeSettings& settings);
  void ShowPlotBackground(const std::string* plotBG);
  eng::Transform* CameraTransform() const;

  LevelProgressionHooks _hooks;  // until Init
  FloorHooks _floorHooks;
  std::unique_ptr<LevelProgression> _progression;
  eng::Ref<GL_FloorData> _curLevelData;
  int32_t _curColorIndex = 0;
  eng::Vec3 _normalCameraPosition{0.0f, 0.0f, 0.0f};
};

// Registers the level components by name, once at start-up.
void RegisterLevelComponents();

}  // namespace velmora
