#pragma once
// Walking a road-point list, shared by the guards that patrol one (patrol and shout guards).
// A guard type G has public `_roadPointList`, `_rPointIndex`, `dtTime` and `GuardState(state)`.

#include "engine/core/Routine.h"
#include "game/guards/GL_Guard_Patrol.h"

namespace velmora::road_walk {

template <typename G>
MC_RoadPointBase* CurrentPoint(const G& g) {
  if (g._rPointIndex < 0 || g._rPointIndex >= static_cast<int32_t>(g._roadPointList.size())) return nullptr;
  return g._roadPointList[static_cast<size_t>(g._rPointIndex)].Get();
}

template <typename G>
void NextPoint(G& g) {
  const auto count = static_cast<int32_t>(g._roadPointList.size());
  g._rPointIndex = count == 0 ? 0 : (g._rPointIndex + 1) % count;
}

// Stands `waitTime` seconds of frame time, then walks on to the next point.
template <typename G>
eng::Routine Wait(G& g, float waitTime) {
  float timer = 0.0f;
  while (timer < waitTime) {
    timer += g.dtTime;
    co_await eng::NextFrame{};
  }
  NextPoint(g);
  g.GuardState(EGuardState::Move);
}

// What a guard does on reaching its current point, by the point's kind.
template <typename G>
void Arrive(G& g) {
  MC_RoadPointBase* point = CurrentPoint(g);
  if (point == nullptr) {
    g.GuardState(EGuardState::Move);
    return;
  }
  switch (point->_pointType) {
    case RoadPointType::normal:
      NextPoint(g);
      g.GuardState(EGuardState::Move);
      break;
    case RoadPointType::stand:
    case RoadPointType::waitEvent:
      g.GuardState(EGuardState::Stand);
      break;
    case RoadPointType::waitTime: {
      g.GuardState(EGuardState::Stand);
      auto* wait = dynamic_cast<MC_RoadPoint_WaitTime*>(point);
      g.StartRoutine(Wait(g, wait ? wait->_waitTime : 0.0f));
      break;
    }
  }
}

}  // namespace velmora::road_walk
