#pragma once
// A crackling arc along a live wire: the line renderer on its object is redrawn every
// `_interval` seconds as a zigzag of `_segments` pieces from `_from` to `_to`, each inner point
// thrown up to `_jitter` off the straight line, so a power grid's wires never look like a laser's
// steady beam. Look only; its own pseudo-random sequence leaves the game's random draws alone.

#include <cstdint>

#include "engine/core/Core.h"

namespace velmora {

class MC_ElectricArc : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_ElectricArc";
  static void Reflect(eng::Reflector& r);

  eng::Ref<eng::Transform> _from;
  eng::Ref<eng::Transform> _to;
  int32_t _segments = 10;
  float _jitter = 0.09f;
  float _interval = 0.05f;

  // Draws a new zigzag now (the update calls it every `_interval`).
  void Redraw();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float NextOffset();  // in [-_jitter, _jitter]

  float _timer = 0.0f;
  uint32_t _seed = 0x9E3779B9u;
};

}  // namespace velmora
