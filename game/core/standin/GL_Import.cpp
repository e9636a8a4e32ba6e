/*
 * Turns the engine's touches and mouse button 0 into one list of fingers that outlives single
 * frames. DoUpdate feeds each pointer through Track, which keeps the previous and current
 * positions; GetFingers and GetScaledDelta then read that state. A released finger keeps its entry
 * and is reused when its id goes down again.
 */
#include "game/core/standin/GL_Import.h"

#include "engine/core/Engine.h"

namespace velmora {

void GL_Import::Track(int index, bool held, const eng::Vec2& position) {
  for (Finger& f : _fingers) {
    if (f.Index != index) continue;
    if (held && !f.Set) {  // a new press
      f.StartedOverGui = _isOverGui && _isOverGui(position);
      // Moves the finger to the press point before the previous position is taken from it. A
      // finger released at (10, 10) and pressed at (300, 50) then starts with a movement of zero
      // instead of (290, 40).
      f.ScreenPosition = position;
    }
    f.Set = held;
    f.LastScreenPosition = f.ScreenPosition;
    if (held) f.ScreenPosition = position;
    return;
  }
  if (!held) return;
  _fingers.push_back({index, true, _isOverGui && _isOverGui(position), position, position});
}

void GL_Import::DoUpdate() {
  ++_updateCount;
  eng::Engine* engine = eng::Engine::Current();
  if (engine == nullptr) return;
  const eng::InputState& input = engine->input();
  std::vector<int> seen;
  for (const eng::Touch& touch : input.Touches()) {
    const bool held = touch.phase != eng::TouchPhase::Ended && touch.phase != eng::TouchPhase::Canceled;
    Track(touch.fingerId, held, touch.position);
    seen.push_back(touch.fingerId);
  }
  for (Finger& f : _fingers) {  // touches that are no longer reported are up
    if (f.Index == kMouseIndex) continue;
    bool reported = false;
    for (int id : seen) reported = reported || id == f.Index;
    if (!reported) f.Set = false;
  }
  Track(kMouseIndex, input.GetMouseButton(0), input.MousePosition());
}

float GL_Import::ScaleFactor() {
  const eng::Engine* engine = eng::Engine::Current();
  const float dpi = engine ? engine->input().Dpi() : 0.0f;
  // At 400 dpi the factor is 0.5, so a drag of 60 pixels counts as 30.
  return dpi > 0.0f ? kReferenceDpi / dpi : 1.0f;
}

eng::Vec2 GL_Import::GetScaledDelta(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return eng::Vec2(0.0f);
  eng::Vec2 sum(0.0f);
  for (const Finger* f : fingers) sum += f->ScreenPosition - f->LastScreenPosition;
  return sum / static_cast<float>(fingers.size()) * ScaleFactor();
}

const std::vector<Finger*>& GL_Import::GetFingers(bool ignoreIfStartedOverGui) {
  GL_Import& self = instance();
  // One list is shared by all callers: each call refills it and so replaces the result of the call
  // before.
  self._tempFingers.clear();
  for (Finger& f : self._fingers) {
    if (f.Set && !(ignoreIfStartedOverGui && f.StartedOverGui)) self._tempFingers.push_back(&f);
  }
  return self._tempFingers;
}

}  // namespace velmora
