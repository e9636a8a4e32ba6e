/*
 * Draws a line and a moving dash from an event source to each guard in its list. Update matches
 * links to guards by index, creating a link the first time it is needed and hiding it when its
 * guard has no link point. Links are kept for reuse.
 */
#include "game/props/EventLinks.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Components.h"
#include "game/core/IPropGuard.h"
#include "game/props/Pickups.h"

namespace velmora {

void MC_EventLinks::Reflect(eng::Reflector& r) {
  r.field("_height", &MC_EventLinks::_height)
      .field("_width", &MC_EventLinks::_width)
      .field("_pulseSeconds", &MC_EventLinks::_pulseSeconds)
      .field("_color", &MC_EventLinks::_color)
      .field("_pulseColor", &MC_EventLinks::_pulseColor);
}

const eng::LineRenderer* MC_EventLinks::Link(size_t i) const { return i < _links.size() ? _links[i].line.Get() : nullptr; }

// Creates links up to index i, each with a plain line and a wider pulse sorted above it. The
// returned reference holds only until the next link is added, since the vector may move its
// elements.
MC_EventLinks::Drawn& MC_EventLinks::LinkFor(size_t i) {
  while (_links.size() <= i) {
    Drawn drawn;
    for (bool pulse : {false, true}) {
      eng::GameObject* object = eng::GameObject::Create(pulse ? "LinkPulse" : "Link", transform());
      object->SetLayer(gameObject()->layer());
      auto* line = object->AddComponent<eng::LineRenderer>();
      line->SetCastShadows(false);
      line->SetReceiveShadows(false);
      line->SetPositionCount(2);
      line->SetWidth(pulse ? _width * 1.6f : _width, pulse ? _width * 1.6f : _width);
      line->SetSortingOrder(pulse ? 2 : 1);
      (pulse ? drawn.pulse : drawn.line) = line;
    }
    _links.push_back(drawn);
  }
  return _links[i];
}

void MC_EventLinks::Update() {
  const auto* source = GetComponent<GL_PropEventSource>();
  if (source == nullptr) return;
  // The remainder keeps the timer within one period and carries any excess into the next.
  if (_pulseSeconds > 0.0f) _timer = std::fmod(_timer + eng::Time::deltaTime(), _pulseSeconds);
  const eng::Vec3 up = transform()->up() * _height;
  const eng::Vec3 from = transform()->position() + up;
  // Also visits links beyond the end of a shortened list, so they get hidden.
  for (size_t i = 0; i < source->guardList.size() || i < _links.size(); ++i) {
    auto* guard = i < source->guardList.size() ? dynamic_cast<IPropGuard*>(source->guardList[i].Get()) : nullptr;
    eng::Transform* body = guard != nullptr ? guard->LinkPoint() : nullptr;
    if (body == nullptr && i >= _links.size()) continue;
    Drawn& drawn = LinkFor(i);
    eng::LineRenderer* line = drawn.line.Get();
    eng::LineRenderer* pulse = drawn.pulse.Get();
    if (line == nullptr || pulse == nullptr) continue;
    line->gameObject()->SetActive(body != nullptr);
    pulse->gameObject()->SetActive(body != nullptr);
    if (body == nullptr) continue;
    // Along the floor: the guard's point is taken at the source's height.
    eng::Vec3 to = body->position();
    to -= transform()->up() * glm::dot(to - from, transform()->up());
    const float length = glm::length(to - from);
    line->SetColors(_color, eng::Color(_color.r, _color.g, _color.b, _color.a * 0.5f));
    line->SetPosition(0, from);
    line->SetPosition(1, to);
    const float t = _pulseSeconds > 0.0f ? _timer / _pulseSeconds : 0.0f;
    // The dash travels the length plus its own, so it slides out of the source and into the guard.
    // With length 3 and t 0.5, the head is at 1.8 and the tail at 1.2; at t 0.95 the head stops at
    // 3 while the tail has reached 2.4.
    const float head = std::min(length, t * (length + kPulseLength));
    const float tail = std::max(0.0f, head - kPulseLength);
    // Avoids dividing by zero when both points coincide.
    const eng::Vec3 along = length > 0.0f ? (to - from) / length : eng::Vec3(0.0f);
    pulse->SetColors(eng::Color(_pulseColor.r, _pulseColor.g, _pulseColor.b, 0.0f), _pulseColor);
    pulse->SetPosition(0, from + along * tail);
    pulse->SetPosition(1, from + along * head);
  }
}

}  // namespace velmora
