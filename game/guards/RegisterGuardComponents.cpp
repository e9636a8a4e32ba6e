/*
 * Makes the guard enumerations and components known to the engine under their text names, starting
 * with the figure components that the guard models use. It has to run before a template naming
 * these types is loaded. Each component is registered under its own `kTypeName`, so code and data
 * share one spelling.
 */
#include "game/figures/MC_FigureMotion.h"
#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/guards/GL_Guard_Stand.h"
#include "game/level/LevelItems.h"

namespace velmora {

// --- Registration --------------------------------------------------------------------------------

void RegisterGuardComponents() {
  RegisterFigureComponents();  // the guard models' limbs
  eng::RegisterEnum<EGuardType>({{"PatrolGuard", 0}, {"SleepGuard", 1}, {"StandGuard", 2}, {"ShoutGuard", 3}});
  // The numbers repeat the enum's values by hand, so a change in GuardTypes.h must be made here
  // too; otherwise "Stand" would still be read as 3. The same holds for the other two
  // enumerations.
  eng::RegisterEnum<EGuardState>({{"Idle", 0}, {"Move", 1}, {"ReachTarget", 2}, {"Stand", 3}, {"Vertigo", 4},
                                  {"Sleep", 5}, {"Alert", 6}, {"Dead", 7}});
  eng::RegisterEnum<RoadPointType>({{"normal", 0}, {"stand", 1}, {"waitTime", 2}, {"waitEvent", 3}});
  // GL_FloorData finds this manager by comparing registered names, so a new name must also go into
  // its `kGuardManager`.
  eng::RegisterComponent<GL_GuardManager>(GL_GuardManager::kTypeName);
  eng::RegisterComponent<MC_OnColl_Guard>(MC_OnColl_Guard::kTypeName);
  eng::RegisterComponent<MC_DeadWall>(MC_DeadWall::kTypeName);
  eng::RegisterComponent<GL_ConeOfSight>(GL_ConeOfSight::kTypeName);
  eng::RegisterComponent<MC_SpotLight>(MC_SpotLight::kTypeName);
  eng::RegisterComponent<GL_MaterialCloner>(GL_MaterialCloner::kTypeName);
  // The sleeper's mark turns with the camera.
  eng::RegisterComponent<MC_RotationWithMainCamera>(MC_RotationWithMainCamera::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_Normal>(MC_RoadPoint_Normal::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_Stand>(MC_RoadPoint_Stand::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_WaitTime>(MC_RoadPoint_WaitTime::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_WatiEvent>(MC_RoadPoint_WatiEvent::kTypeName);
  eng::RegisterComponent<GL_Guard_Patrol>(GL_Guard_Patrol::kTypeName);
  eng::RegisterComponent<GL_Guard_Shout>(GL_Guard_Shout::kTypeName);
  eng::RegisterComponent<GL_Guard_Sleep>(GL_Guard_Sleep::kTypeName);
  eng::RegisterComponent<GL_Guard_Stand>(GL_Guard_Stand::kTypeName);
}

}  // namespace velmora
