#pragma once
// The drawn links of a waitEvent source (a tripwire plate, ...): a line on the floor from the
// source to each living guard it releases, with a bright dash running along it from the source
// every `_pulseSeconds`, so the player sees what stepping there does. Look only: it reads the
// source's guard list each frame and changes nothing.

#include <vector>

#include "engine/core/Core.h"
#include "engine/math/Math.h"

namespace eng {
class LineRenderer;
}

namespace velmora {

class GL_PropEventSource;

class MC_EventLinks : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_EventLinks";
  static constexpr float kPulseLength = 0.6f;
  static void Reflect(eng::Reflector& r);

  float _height = 0.04f;        // above the source's floor
  float _width = 0.08f;
  float _pulseSeconds = 1.5f;
  eng::Color _color{1.0f, 0.55f, 0.1f, 0.75f};
  eng::Color _pulseColor{1.0f, 0.92f, 0.6f, 1.0f};

  // The drawn link of guard i of the source's list (null past the links made so far).
  const eng::LineRenderer* Link(size_t i) const;

 protected:
  void Update() override;

 private:
  struct Drawn {
    eng::Ref<eng::LineRenderer> line, pulse;
  };
  Drawn& LinkFor(size_t i);

  std::vector<Drawn> _links;
  float _timer = 0.0f;
};

}  // namespace velmora
