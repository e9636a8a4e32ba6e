/*
 * Makes the prop types known to the engine by name: first the names and numbers of EPropType, then
 * one entry for each concrete component. The shared bases GL_PropBase, GL_PropEventSource and
 * MC_SwitchBase are not registered, only classes built on them. A new prop class needs its own
 * line here if it is to be found by name.
 */
#include "engine/core/Core.h"
#include "game/props/Beams.h"
#include "game/props/ElectricArc.h"
#include "game/props/EventLinks.h"
#include "game/props/Pickups.h"
#include "game/props/PropTypes.h"
#include "game/props/Traps.h"
#include "game/player/MC_Trailing.h"

namespace velmora {

void RegisterPropComponents() {
  // The numbers repeat the values of EPropType by hand, for example Cage is 8 in both places, so a
  // change to the enum must be made here too.
  eng::RegisterEnum<EPropType>({{"Decorate", 0}, {"WoodenDoor", 1}, {"LockingDoor", 2}, {"Infrared", 3},
                                {"Glass", 4}, {"RevolvingDoor", 5}, {"EjectionBox", 6}, {"RewardKey", 7},
                                {"Cage", 8}, {"GuardTrigger", 9}, {"Coin", 10}, {"PowerGrid", 11},
                                {"HouseTop", 12}, {"BoardTrap", 13}, {"Blower", 14}, {"MoneyBox", 15},
                                {"TryTrailing", 16}});
  eng::RegisterComponent<GL_PropManager>(GL_PropManager::kTypeName);
  eng::RegisterComponent<MC_EventLinks>(MC_EventLinks::kTypeName);
  eng::RegisterComponent<MC_ElectricArc>(MC_ElectricArc::kTypeName);
  // The floor plates, one type for each kind of prop they drive.
  eng::RegisterComponent<MC_Switch_Infrare>("MC_Switch_Infrare");
  eng::RegisterComponent<MC_Switch_PowerGrid>("MC_Switch_PowerGrid");
  eng::RegisterComponent<MC_Switch_BoardTrap>("MC_Switch_BoardTrap");
  eng::RegisterComponent<MC_Switch_EjectionBox>("MC_Switch_EjectionBox");
  eng::RegisterComponent<MC_Switch_Blower>("MC_Switch_Blower");
  eng::RegisterComponent<MC_Switch_RevolvingDoor>("MC_Switch_RevolvingDoor");
  eng::RegisterComponent<GL_Prop_BoardTrap>("GL_Prop_BoardTrap");
  eng::RegisterComponent<GL_Prop_EjectionBox>("GL_Prop_EjectionBox");
  eng::RegisterComponent<GL_Prop_Blower>("GL_Prop_Blower");
  eng::RegisterComponent<MC_Trigger_Blower>("MC_Trigger_Blower");
  eng::RegisterComponent<GL_Prop_RevolvingDoor>("GL_Prop_RevolvingDoor");
  eng::RegisterComponent<GL_Prop_HouseTop>("GL_Prop_HouseTop");
  eng::RegisterComponent<GL_Prop_Infrared>("GL_Prop_Infrared");
  eng::RegisterComponent<MC_Infrare_Line>("MC_Infrare_Line");
  eng::RegisterComponent<GL_Prop_PowerGrid>("GL_Prop_PowerGrid");
  eng::RegisterComponent<MC_PowerGrid_Line>("MC_PowerGrid_Line");
  // The door and key pieces are components in their own right, shared by locking doors and cages.
  eng::RegisterComponent<MC_LockingDoor_Door>("MC_LockingDoor_Door");
  eng::RegisterComponent<MC_LockingDoor_Key>("MC_LockingDoor_Key");
  eng::RegisterComponent<GL_Prop_LockingDoor>("GL_Prop_LockingDoor");
  eng::RegisterComponent<GL_Prop_Cage>("GL_Prop_Cage");
  // Not a prop: it only carries a coin's value and is looked up on the coin's own object in Init.
  eng::RegisterComponent<GL_GoldObject>("GL_GoldObject");
  eng::RegisterComponent<GL_Prop_Coin>("GL_Prop_Coin");
  eng::RegisterComponent<MC_Prop_MoneyBox>("MC_Prop_MoneyBox");
  eng::RegisterComponent<GL_Prop_RewardKey>("GL_Prop_RewardKey");
  eng::RegisterComponent<GL_Prop_Camouflage>("GL_Prop_Camouflage");
  eng::RegisterComponent<GL_Prop_TryTrailing>("GL_Prop_TryTrailing");
  // These three release guards through the list they inherit from GL_PropEventSource.
  eng::RegisterComponent<GL_Prop_Decorate>("GL_Prop_Decorate");
  eng::RegisterComponent<GL_Prop_Glass>("GL_Prop_Glass");
  eng::RegisterComponent<GL_Prop_GuardTrigger>("GL_Prop_GuardTrigger");
  eng::RegisterComponent<GL_Prop_WoodenDoor>("GL_Prop_WoodenDoor");
  // Listed with the props because decorations add it to themselves in Start and glass reads its
  // speed.
  eng::RegisterComponent<MC_GetCurSpeed>(MC_GetCurSpeed::kTypeName);  // the player's speed meter
}

}  // namespace velmora
