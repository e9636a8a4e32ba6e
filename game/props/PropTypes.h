#pragma once
// The prop vocabulary: prop kinds, door states and the key interface of doors and cages.
#include <cstdint>

namespace velmora {

enum class EPropType : int32_t {
  Decorate = 0,
  WoodenDoor = 1,
  LockingDoor = 2,
  Infrared = 3,
  Glass = 4,
  RevolvingDoor = 5,
  EjectionBox = 6,
  RewardKey = 7,
  Cage = 8,
  GuardTrigger = 9,
  Coin = 10,
  PowerGrid = 11,
  HouseTop = 12,
  BoardTrap = 13,
  Blower = 14,
  MoneyBox = 15,
  TryTrailing = 16,
};

enum class EDoorState : int32_t { Unlock = 0, Lock = 1, Broken = 2 };

// A prop opened with a key lying in the level (locking door, cage).
class IHasKey {
 public:
  virtual ~IHasKey() = default;
  virtual bool HasKey() = 0;
  virtual void GetKey() = 0;
  virtual void CB_UseKey() = 0;
};

// Registers the prop component types and enum names, once at start-up.
void RegisterPropComponents();

}  // namespace velmora
