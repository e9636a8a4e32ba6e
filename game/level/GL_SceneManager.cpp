/*
 * Turns the decisions of the level progression into scene objects. Init fills the progression's
 * empty hooks with lambdas onto this component, so a level refresh comes back here as ClearFloor,
 * then the look settings, then BuildFloor, which puts a template copy under the rotatable root.
 * The tilt angles and the colour index are shared state: CreateFloor zeroes the angles that
 * DoFixedUpdate moves, and SetBgColor picks the index that GetCurUIColor reads. Calls that forward
 * to the progression need Init first.
 */
#include "game/level/GL_SceneManager.h"

#include <cmath>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/level/GL_Camera.h"
#include "game/level/GL_SceneLoading.h"
#include "game/level/LevelItems.h"
#include "game/level/LevelRandom.h"

namespace velmora {

// The smoothed angles _currentPitch and _currentYaw are not registered: they are running state and
// start from their initialisers.
void GL_SceneManager::Reflect(eng::Reflector& r) {
  r.field("_rotateRoot", &GL_SceneManager::_rotateRoot)
      .field("_character", &GL_SceneManager::_character)
      .field("_character2", &GL_SceneManager::_character2)
      .field("_BossAnimator", &GL_SceneManager::_BossAnimator)
      .field("_phyMaterialGuard", &GL_SceneManager::_phyMaterialGuard)
      .field("_pitch", &GL_SceneManager::_pitch)
      .field("_pitchSensitivity", &GL_SceneManager::_pitchSensitivity)
      .field("_pitchMin", &GL_SceneManager::_pitchMin)
      .field("_pitchMax", &GL_SceneManager::_pitchMax)
      .field("_yaw", &GL_SceneManager::_yaw)
      .field("_yawSensitivity", &GL_SceneManager::_yawSensitivity)
      .field("_yawMin", &GL_SceneManager::_yawMin)
      .field("_yawMax", &GL_SceneManager::_yawMax)
      .field("_dampening", &GL_SceneManager::_dampening)
      .field("_successEffect", &GL_SceneManager::_successEffect)
      .field("_symbolEffect", &GL_SceneManager::_symbolEffect)
      .field("_doubtEffect", &GL_SceneManager::_doubtEffect)
      .field("_shoutEffect", &GL_SceneManager::_shoutEffect)
      .field("_hitEffect", &GL_SceneManager::_hitEffect)
      .field("_moneyEffect", &GL_SceneManager::_moneyEffect)
      .field("_electricShockEffect", &GL_SceneManager::_electricShockEffect)
      .field("_objWallDeadSmall", &GL_SceneManager::_objWallDeadSmall)
      .field("_objWallDeadBig", &GL_SceneManager::_objWallDeadBig)
      .field("_bgColorList", &GL_SceneManager::_bgColorList)
      .field("_uiColorList", &GL_SceneManager::_uiColorList)
      .field("_bgColorBoss", &GL_SceneManager::_bgColorBoss)
      .field("_uiColorBoss", &GL_SceneManager::_uiColorBoss)
      .field("_spriteGameBG", &GL_SceneManager::_spriteGameBG)
      .field("_objPlotBG", &GL_SceneManager::_objPlotBG)
      .field("_normalAmbientSkyColor", &GL_SceneManager::_normalAmbientSkyColor)
      .field("_normalAmbientEquatorColor", &GL_SceneManager::_normalAmbientEquatorColor)
      .field("_normalAmbientGroundColor", &GL_SceneManager::_normalAmbientGroundColor)
      .field("_darkAmbientSkyColor", &GL_SceneManager::_darkAmbientSkyColor)
      .field("_darkAmbientEquatorColor", &GL_SceneManager::_darkAmbientEquatorColor)
      .field("_darkAmbientGroundColor", &GL_SceneManager::_darkAmbientGroundColor)
      .field("_staticDayLight", &GL_SceneManager::_staticDayLight)
      .field("_staticNightLight", &GL_SceneManager::_staticNightLight)
      .field("_SpotLight", &GL_SceneManager::_SpotLight)
      .field("_SpotAngle", &GL_SceneManager::_SpotAngle)
      .field("_camera", &GL_SceneManager::_camera);
}

void GL_SceneManager::Init() { Init(GL_CoreData::instance(), LevelTableData::FromGameTables()); }

void GL_SceneManager::Init(GL_CoreData& coreData, LevelTableData tables) {
  // On a repeated Init the hooks live in the old progression, so they must be taken out before the
  // assignment below destroys it. On the first Init they come from _hooks.
  LevelProgressionHooks hooks = _progression ? _progression->Hooks() : std::move(_hooks);
  WireHooks(hooks);
  _progression = std::make_unique<LevelProgression>(coreData, std::move(tables));
  // The hooks go in before Init, because Init itself calls initSceneLook and sdkSetLevel.
  _progression->Hooks() = std::move(hooks);
  _progression->Init();
}

// A hook that is already set wins over the default. The lambdas capture this, so the progression
// holding them must not outlive the component.
void GL_SceneManager::WireHooks(LevelProgressionHooks& hooks) {
  if (!hooks.clearFloor) hooks.clearFloor = [this] { ClearFloor(); };
  if (!hooks.buildFloor) hooks.buildFloor = [this](const SLevelInfo& info) { BuildFloor(info); };
  if (!hooks.initSceneLook) hooks.initSceneLook = [this] { InitSceneLook(); };
  if (!hooks.applyLevelTypeSettings)
    hooks.applyLevelTypeSettings = [this](const LevelTypeSettings& s) { ApplyLevelTypeSettings(s); };
  if (!hooks.showPlotBackground) hooks.showPlotBackground = [this](const std::string* bg) { ShowPlotBackground(bg); };
}

// --- Floor -----------------------------------------------------------------------------------

void GL_SceneManager::ClearFloor() {
  if (Gl_EffectManager* effects = Gl_EffectManager::existing()) effects->RemoveAllEffect();
  // A character parented under the old floor would be deactivated and destroyed along with it, so
  // it is detached first.
  if (eng::Transform* character = _character.Get()) character->SetParent(nullptr, true);
  if (GL_FloorData* floor = _curLevelData.Get()) {
    eng::GameObject* object = floor->gameObject();
    // Destroy takes effect at the end of the frame; without this the old floor would stay active
    // beside the new one until then.
    object->SetActive(false);
    // Off the root at once, so the root holds only the new floor while the old one waits for
    // the end of the frame.
    object->transform()->SetParent(nullptr, false);
    eng::Object::Destroy(object);
  }
  // With the reference cleared, DoUpdate has nothing to drive if no new floor can be built.
  _curLevelData = nullptr;
}

GL_FloorData* GL_SceneManager::CreateFloor() {
  // Targets and smoothed angles are zeroed together. If one pair kept its value, a new Space floor
  // would swing from or towards the old tilt.
  _yaw = 0.0f;
  _pitch = 0.0f;
  _currentYaw = 0.0f;
  _currentPitch = 0.0f;

  // The conditional yields a temporary string, which the const reference keeps alive to the end of
  // the function.
  const std::string& path = _progression ? _progression->CurLevelInfo()._levelPrefab : std::string();
  std::shared_ptr<eng::Template> floorTemplate;
  if (!path.empty()) floorTemplate = eng::Resources::Load<eng::Template>(path);
  // A template whose root lacks GL_FloorData counts as not found, like a failed load or an empty
  // path, and the fallback level is used.
  if (!floorTemplate || floorTemplate->root().GetComponent<GL_FloorData>() == nullptr) {
    eng::Log::Error("关卡", path, "找不到");
    floorTemplate = eng::Resources::Load<eng::Template>(kFallbackLevel);
  }
  // The fallback passes the same two checks. Null here means that no floor can be built, and
  // BuildFloor copes with that.
  if (!floorTemplate) return nullptr;
  GL_FloorData* prototype = floorTemplate->root().GetComponent<GL_FloorData>();
  if (prototype == nullptr) return nullptr;
  return eng::Object::Instantiate(*prototype);
}

void GL_SceneManager::BuildFloor(const SLevelInfo& info) {
  // The tilt is written in Space levels alone, so a root left tilted by one would keep its angle
  // under the next floor without this reset.
  if (eng::Transform* root = _rotateRoot.Get()) root->SetLocalRotation(eng::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  GL_FloorData* floor = CreateFloor();
  if (floor != nullptr) {
    floor->transform()->SetParent(_rotateRoot.Get(), false);
    floor->transform()->SetLocalPositionAndRotation(eng::Vec3(0.0f), eng::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Set before floor->Init, so that code running inside it already gets the new floor from
    // CurLevelData.
    _curLevelData = floor;
    floor->Init(info, MakeFloorContext());
  }
  // Colour and velocity are reset even when no floor could be created.
  SetBgColor();
  if (_floorHooks.resetCharacterVelocity) _floorHooks.resetCharacterVelocity();
}

FloorContext GL_SceneManager::MakeFloorContext() const {
  FloorContext context;
  context.character = _character.Get();
  context.character2 = _character2.Get();
  context.tryTrailingAllUnlocked = _floorHooks.tryTrailingIsAllUnlocked && _floorHooks.tryTrailingIsAllUnlocked();
  context.bossAnimator = _BossAnimator;
  context.bossMaterial = _phyMaterialGuard;
  // The chapter position follows the normal levels and stays put while packs are played. Without
  // the type test, a pack level started at a chapter's end would get a boss.
  if (_progression && _progression->CurLevelType() == ELevelType::Normal &&
      _progression->CurChapterInfo().IsCurChapLastestLevel()) {
    if (const SChapterInfo* chapter = _progression->GetCurChapterData()) {
      std::string prefab;
      // A set hook replaces the table lookup completely: an empty answer from it is not tried
      // again in the table, and bossPrefab is then left alone.
      if (_floorHooks.skinFirstPrefab) {
        prefab = _floorHooks.skinFirstPrefab(chapter->_bossID);
      } else {
        auto it = _progression->Tables().skinFirstPrefab.find(chapter->_bossID);
        if (it != _progression->Tables().skinFirstPrefab.end()) prefab = it->second;
      }
      if (!prefab.empty()) context.bossPrefab = kCharacterPrefabPath + prefab;
    }
  }
  return context;
}

void GL_SceneManager::DoUpdate(float dt) {
  if (GL_FloorData* floor = _curLevelData.Get()) floor->DoUpdate(dt);
}

// Dragging moves the target angles and the floor eases after them. The easing runs in every
// playing Space step, with or without a drag, so the floor still settles after the finger lifts.
void GL_SceneManager::DoFixedUpdate(float dt) {
  if (!_progression || CurLevelType() != ELevelType::Space) return;
  if (!_floorHooks.isPlaying || !_floorHooks.isPlaying()) return;
  if (_floorHooks.tiltDrag) {
    if (std::optional<eng::Vec2> drag = _floorHooks.tiltDrag()) {
      // With the default sensitivity of 0.1, a drag of (30, 50) raises the pitch by 5 degrees and
      // lowers the yaw by 3.
      _pitch += drag->y * _pitchSensitivity;
      _yaw -= drag->x * _yawSensitivity;
    }
  }
  // The targets are clamped, not the smoothed angles, so a drag past the limit is not stored up
  // and a reversed drag acts at once. std::clamp requires each minimum to be no greater than its
  // maximum.
  _pitch = std::clamp(_pitch, _pitchMin, _pitchMax);
  _yaw = std::clamp(_yaw, _yawMin, _yawMax);
  // The exponential makes the easing independent of the step length. With a dampening of 9 and a
  // step of 0.02 s, k is about 0.165, so a floor at 0 with a target of 20 moves about 3.3 degrees.
  // A negative dampening jumps straight to the target; 0 freezes the tilt.
  const float k = _dampening < 0.0f ? 1.0f : 1.0f - std::exp(-_dampening * dt);
  _currentPitch += (_pitch - _currentPitch) * k;
  _currentYaw += (_yaw - _currentYaw) * k;
  if (eng::Transform* root = _rotateRoot.Get())
    root->SetLocalRotation(eng::math::FromEuler(eng::Vec3(_currentPitch, 0.0f, _currentYaw)));
}

// --- Look ------------------------------------------------------------------------------------

eng::Transform* GL_SceneManager::CameraTransform() const {
  // The assigned camera wins over the main one. Callers must handle null when there is neither.
  if (eng::Transform* camera = _camera.Get()) return camera;
  if (eng::Camera* main = eng::Camera::main()) return main->transform();
  return nullptr;
}

void GL_SceneManager::InitSceneLook() {
  // Must be recorded before ApplyLevelTypeSettings first runs, which would otherwise place the
  // camera relative to the origin.
  if (eng::Transform* camera = CameraTransform()) _normalCameraPosition = camera->position();
  if (eng::Light* spot = _SpotLight.Get()) spot->SetSpotAngle(_SpotAngle);
}

// Writes both states of each switch, so nothing from the previous level type lingers.
void GL_SceneManager::ApplyLevelTypeSettings(const LevelTypeSettings& s) {
  if (_floorHooks.showSpaceMan) _floorHooks.showSpaceMan(s._showSpaceMan);
  if (_floorHooks.setSecondCharacterActive) {
    _floorHooks.setSecondCharacterActive(s._secondCharacterActive);
  } else if (eng::Transform* second = _character2.Get()) {
    second->gameObject()->SetActive(s._secondCharacterActive);
  }
  if (eng::GameObject* wall = _objWallDeadSmall.Get()) wall->SetActive(s._smallDeadWall);
  if (eng::GameObject* wall = _objWallDeadBig.Get()) wall->SetActive(!s._smallDeadWall);
  // The offset is added to the remembered position, not the current one, so repeated refreshes do
  // not add up: two with an offset of 1 leave the camera 1 away, not 2.
  if (eng::Transform* camera = CameraTransform()) camera->SetPosition(_normalCameraPosition + s._cameraOffset);

  eng::RenderSettings::SetAmbientSkyColor(s._dark ? _darkAmbientSkyColor : _normalAmbientSkyColor);
  eng::RenderSettings::SetAmbientEquatorColor(s._dark ? _darkAmbientEquatorColor : _normalAmbientEquatorColor);
  eng::RenderSettings::SetAmbientGroundColor(s._dark ? _darkAmbientGroundColor : _normalAmbientGroundColor);
  if (eng::GameObject* day = _staticDayLight.Get()) day->SetActive(!s._dark);
  if (eng::GameObject* night = _staticNightLight.Get()) night->SetActive(s._dark);
  if (eng::Light* spot = _SpotLight.Get()) spot->gameObject()->SetActive(s._dark);
}

void GL_SceneManager::ShowPlotBackground(const std::string* plotBG) {
  eng::SpriteRenderer* background = _objPlotBG.Get();
  if (background == nullptr) return;
  // Null stands for a level without a pack background, which is what normal levels pass.
  if (plotBG == nullptr) {
    background->gameObject()->SetActive(false);
    return;
  }
  background->gameObject()->SetActive(true);
  background->SetSprite(eng::Resources::Load<eng::Sprite>(*plotBG));
}

// On a boss floor _curColorIndex keeps its old value, because GetCurUIColor answers with the boss
// colour before it looks at the index.
void GL_SceneManager::SetBgColor() {
  if (_progression && IsBossFloor()) {
    if (eng::SpriteRenderer* bg = _spriteGameBG.Get()) bg->SetColor(_bgColorBoss);
  } else {
    _curColorIndex = level_random::Range(0, static_cast<int32_t>(_bgColorList.size()));
    // With an empty list no index passes this test and the sprite keeps its colour.
    if (_curColorIndex >= 0 && static_cast<size_t>(_curColorIndex) < _bgColorList.size()) {
      if (eng::SpriteRenderer* bg = _spriteGameBG.Get()) bg->SetColor(_bgColorList[static_cast<size_t>(_curColorIndex)]);
    }
  }
  // Comes last, so that forms asking for GetCurUIColor get the colour that matches the new
  // background.
  if (_floorHooks.refreshUIColor) _floorHooks.refreshUIColor();
}

eng::Color GL_SceneManager::GetCurUIColor() const {
  if (_progression && IsBossFloor()) return _uiColorBoss;
  // The index was drawn for the background list and the UI list may be shorter. With 6 background
  // and 4 UI colours, index 5 gives the fallback instead of reading past the end.
  if (_curColorIndex < 0 || static_cast<size_t>(_curColorIndex) >= _bgColorList.size() ||
      static_cast<size_t>(_curColorIndex) >= _uiColorList.size())
    return eng::Color(0.0f, 0.0f, 1.0f, 1.0f);
  return _uiColorList[static_cast<size_t>(_curColorIndex)];
}

void RegisterLevelComponents() {
  std::vector<std::pair<std::string, int>> typeNames;
  // The position in kLevelTypeNames is registered as the enum value, so that array and ELevelType
  // must keep the same order.
  for (int32_t i = 0; i < kLevelTypeCount; ++i) typeNames.emplace_back(kLevelTypeNames[i], i);
  eng::TypeRegistry::Instance().SetEnumNames(std::type_index(typeid(ELevelType)), std::move(typeNames));
  eng::RegisterComponent<GL_SceneManager>(GL_SceneManager::kTypeName);
  eng::RegisterComponent<GL_FloorData>(GL_FloorData::kTypeName);
  eng::RegisterComponent<GL_EndGame>(GL_EndGame::kTypeName);
  eng::RegisterComponent<LevelItemMove>(LevelItemMove::kTypeName);
  eng::RegisterComponent<LevelItemRotate>(LevelItemRotate::kTypeName);
  eng::RegisterComponent<MC_RotationWithMainCamera>(MC_RotationWithMainCamera::kTypeName);
  eng::RegisterComponent<GL_Camera>(GL_Camera::kTypeName);
  eng::RegisterComponent<GL_SceneLoading>(GL_SceneLoading::kTypeName);
}

}  // namespace velmora
