/*
 * Draws an ImGui panel that reports the running game's state and turns clicks into direct calls on
 * the game, scene, skill and ad singletons. The panel is rebuilt on every call, so choices that
 * must last between calls live in the caller's DevConsoleOptions. A level jump goes through the
 * save's progress record before it asks the game to play. Collider drawing is separate: it reads
 * the physics module and adds coloured lines to a list the caller supplies, without looking at the
 * options.
 */
#include "app/velmora/DevConsole.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "game/flow/GL_Game.h"
#include "game/data/save/GL_CoreData.h"
#include "game/flow/SkillGuide.h"
#include "game/guards/GL_ConeOfSight.h"
#include "game/level/GL_SceneManager.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"
#include "imgui.h"

namespace velmora {

namespace {

// The cones' renderers follow the checkbox every frame, so cones of a level built later obey too.
void ApplyConeVisibility(bool hide) {
  for (GL_ConeOfSight* cone : eng::Object::FindObjectsOfType<GL_ConeOfSight>()) {
    // A cone with no renderer below it is skipped. The flag is written both ways, so ticking the
    // box again brings the cones back.
    if (eng::Renderer* r = cone->GetComponentInChildren<eng::Renderer>(true)) r->SetEnabled(!hide);
  }
}

// Puts the Normal sequence at `number` (1-based) and plays it.
void JumpToLevel(GL_SceneManager& scene, int number) {
  ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  // The index is written through the save's record but read through the scene's progression. The
  // jump works only if both point at the same object, so a missing or different record is logged
  // and nothing changes.
  if (!record._levelUnlockInfo || record._levelUnlockInfo.get() != &scene.Progression().ArchiveInfo()) {
    eng::Log::Error("~~~developer console: the level progress is not the save's; cannot jump");
    return;
  }
  // The number is 1-based and the stored index 0-based: 7 gives 6, while 0 or less gives 0.
  record._levelUnlockInfo->_curLevelIndex = std::max(0, number - 1);
  // The chapter info depends on the index just written, so it is recalculated before play starts.
  scene.CalculateCurChapterInfo();
  GL_Game::instance().SelectLevelTypeToPlay(ELevelType::Normal);
}

}  // namespace

void AddPhysicsShapeLines(eng::DebugLines& lines) {
  eng::PhysicsModule* physics = eng::PhysicsModule::Find();
  if (physics == nullptr) return;
  std::vector<eng::Vec3> segments;
  for (const eng::ColliderShapeView& view : physics->ColliderShapes()) {
    // The wireframe call appends. Without this clear, earlier colliders' edges would be drawn
    // again in this one's colour.
    segments.clear();
    eng::AppendShapeWireframe(view.shape, view.pose, segments, 16);
    // Trigger is tested before static, so a static trigger comes out yellow.
    const eng::Color color = view.isTrigger ? eng::Color{1.0f, 0.85f, 0.1f, 1.0f}
                             : view.isStatic ? eng::Color{0.45f, 0.8f, 0.45f, 1.0f}
                                             : eng::Color{0.2f, 0.85f, 1.0f, 1.0f};
    // Points come in pairs, one pair per line: 0-1, 2-3 and so on. Testing i + 1 keeps an empty
    // list or an odd last point from being read past the end.
    for (size_t i = 0; i + 1 < segments.size(); i += 2) lines.Add(segments[i], segments[i + 1], color);
  }
}

void BuildDevConsole(DevConsoleOptions& options) {
  // Docked to the top-right corner, folded to its title bar until its arrow is clicked, and
  // see-through when unfolded: it hides as little of the level as it can.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot (1, 0) pins the window's top-right corner, so auto-resizing grows it left and down.
  // With a work area 1280 wide starting at 0, the right edge stays at 1276.
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x - 4, viewport->WorkPos.y + 4),
                          ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.6f);
  if (!ImGui::Begin("Console (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
    // ImGui needs End for every Begin, even one that returned false, so each early return calls it
    // first.
    ImGui::End();
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  // Frame time is derived from ImGui's averaged rate: 40 fps shows 25.0 ms. The test avoids
  // dividing by zero.
  ImGui::Text("frame %.1f ms (%.0f fps)", io.Framerate > 0 ? 1000.0f / io.Framerate : 0.0f, io.Framerate);

  GL_Game* game = GL_Game::existing();
  GL_SceneManager* scene = GL_SceneManager::existing();
  if (game == nullptr || scene == nullptr || !scene->IsInitialised()) {
    ImGui::TextUnformatted("the game is still loading");
    ImGui::End();
    return;
  }
  ImGui::Text("state %s", GameStateName(game->GameState()));
  const LevelProgression& progression = scene->Progression();
  const SLevelInfo& level = scene->CurLevelInfo();
  ImGui::Text("level %d, type %s", progression.ArchiveInfo()._curLevelIndex + 1, LevelTypeName(scene->CurLevelType()));
  ImGui::Text("  %s", level._levelPrefab.c_str());
  const SCurChapterInfo& chapter = progression.CurChapterInfo();
  ImGui::Text("chapter %d, level %d of %d%s%s", chapter._curChapterIndex + 1, chapter._curLevelIndex,
              chapter._maxLevelNumber, scene->IsBossFloor() ? ", boss" : "", scene->IsGuideFloor() ? ", guide" : "");

  ImGui::Separator();
  if (ImGui::Button("Play")) game->SelectLevelTypeToPlay(scene->CurLevelType());
  ImGui::SameLine();
  if (ImGui::Button("Retry")) game->CharacterReviveSucceed();
  ImGui::SameLine();
  if (ImGui::Button("Continue")) game->GameContinue();
  ImGui::SameLine();
  if (ImGui::Button("Skip")) scene->CB_Skip();

  ImGui::SetNextItemWidth(110);
  ImGui::InputInt("##level", &options.jumpLevel);
  // The field accepts typed zeros and negatives, so the value is clamped before the button can use
  // it.
  options.jumpLevel = std::max(1, options.jumpLevel);
  ImGui::SameLine();
  if (ImGui::Button("Jump to level")) JumpToLevel(*scene, options.jumpLevel);

  ImGui::SetNextItemWidth(110);
  // The list starts at the second type name, leaving out Normal, so row 0 is type 1. The button
  // below adds the 1 back: packType 1 plays type 2.
  ImGui::Combo("##pack", &options.packType, kLevelTypeNames + 1, kLevelTypeCount - 1);
  ImGui::SameLine();
  if (ImGui::Button("Play pack level"))
    game->SelectLevelTypeToPlay(static_cast<ELevelType>(std::clamp(options.packType + 1, 1, kLevelTypeCount - 1)));

  ImGui::Separator();
  ImGui::TextUnformatted("skills");
  GL_SkillSystem* skills = &GL_SkillSystem::instance();
  if (ImGui::Button("Gun")) skills->UseSkillGun();
  ImGui::SameLine();
  if (ImGui::Button("Reducer")) skills->UseSkillReducer();
  ImGui::SameLine();
  if (ImGui::Button("Potion")) skills->UseSkillPotion();

  // On a guide floor the opened cage pauses the game for the guide form; until that form exists
  // this does what its OK button does.
  const bool guidePause = game->GameState() == EGameState::Pause && scene->IsGuideFloor();
  ImGui::BeginDisabled(!guidePause);
  if (ImGui::Button("Guide: unlock skill and resume")) ConfirmSkillGuide();
  ImGui::EndDisabled();

  // Until the screens with ad buttons exist: their taps, through the ad rules (the desktop SDK
  // plays the ad over the game; a completed one grants its reward).
  ImGui::Separator();
  ImGui::TextUnformatted("rewarded ads");
  GL_AD_Logic& ads = GL_AD_Logic::instance();
  if (ImGui::Button("AddCoin")) ads.AD_AddCoin();
  ImGui::SameLine();
  if (ImGui::Button("AddCard")) ads.AD_AddCard();
  ImGui::SameLine();
  if (ImGui::Button("MoreCoin 50")) ads.AD_MoreCoin(50);
  ImGui::Text("coins %d, keys %d", GL_CoreData::instance().MoneyNumber(), GL_CoreData::instance().CardNumber());

  ImGui::Separator();
  // The box says show while the option stores hide, so ImGui edits an inverted copy that is turned
  // back afterwards.
  bool showCones = !options.hideCones;
  ImGui::Checkbox("show cones", &showCones);
  options.hideCones = !showCones;
  ApplyConeVisibility(options.hideCones);
  ImGui::SameLine();
  ImGui::Checkbox("show physics shapes", &options.showPhysics);
  ImGui::End();
}

}  // namespace velmora
