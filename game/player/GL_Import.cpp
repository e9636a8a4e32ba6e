/*
 * Turns the engine's touch or mouse state into finger records that persist between frames, and
 * answers queries over them. DoUpdate runs three passes in a fixed order: Mark flags the records
 * as unseen, Poll clears the flag on those the input still reports, and Sweep turns what stays
 * flagged into a release. Queries then read the class-wide list through GetFingers, while the
 * gesture maths work on whatever list the caller passes in. GUI hit tests fill a second shared
 * scratch list, which AddFinger also overwrites at a press.
 */
#include "game/player/GL_Import.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"

namespace velmora {
namespace {

const eng::InputState* Input() {
  eng::Engine* engine = eng::Engine::Current();
  return engine ? &engine->input() : nullptr;
}

}  // namespace

void GL_Import::DoUpdate() {
  // The records are class-wide, so a second instance updating in the same frame would run the
  // passes twice and clear Down before a reader saw it.
  if (existing() != this) return;
  ++_updateCount;
  Mark();
  Poll();
  Sweep();
}

void GL_Import::Mark() {
  for (auto it = fingers.rbegin(); it != fingers.rend(); ++it) {
    Finger& f = **it;
    // A record with Up has had its release frame. Set drops before Poll runs, so a touch coming
    // back under the same index counts as a new press, not a continued hold.
    if (f.Up) {
      f.Set = false;
      f.Up = false;
    }
    f.Marked = true;
  }
}

void GL_Import::Poll() {
  const eng::InputState* input = Input();
  if (input == nullptr) return;
  // One reported touch, even an ending one, shuts the mouse out for this frame.
  if (input->TouchCount() > 0) {
    for (const eng::Touch& touch : input->Touches()) {
      // Skipping an ended touch leaves its record marked, which is how Sweep recognises the
      // release.
      if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled) continue;
      AddFinger(touch.fingerId, touch.position, touch.pressure);
      // Must follow AddFinger, because it compares the two positions AddFinger has just shifted.
      RefreshMove(touch.fingerId, touch.phase == eng::TouchPhase::Moved);
    }
    return;
  }
  const float width = static_cast<float>(input->ScreenWidth());
  const float height = static_cast<float>(input->ScreenHeight());
  const eng::Vec2 p = input->MousePosition();
  const bool inside = p.x >= 0.0f && p.x < width && p.y >= 0.0f && p.y < height;
  // Outside the window no button counts as held, so dragging out ends in a release. The range is
  // half-open: x equal to width is outside.
  if (!inside) return;
  const eng::Vec2 center(width * 0.5f, height * 0.5f);
  for (int b = 0; b < eng::InputState::kMouseButtons; ++b) {
    if (!input->GetMouseButton(b)) continue;
    AddFinger(-1 - b, p, 1.0f);
    // Point reflection through the screen centre gives a two-finger gesture from one pointer. On
    // an 800x600 screen the pointer at (500, 350) puts the second finger at (300, 250).
    if (input->GetKey(eng::Key::LeftControl)) AddFinger(kMirrorFingerIndex, center - (p - center), 1.0f);
  }
}

void GL_Import::Sweep() {
  for (auto it = fingers.rbegin(); it != fingers.rend(); ++it) {
    Finger& f = **it;
    // Set stays true here so that GetFingers still returns the finger during its release frame.
    if (f.Marked && f.Set) f.Up = true;
  }
}

void GL_Import::AddFinger(int index, eng::Vec2 position, float pressure) {
  Finger& f = GetFinger(index);
  f.Index = index;
  f.Marked = false;
  f.Pressure = pressure;
  // A held finger shifts its positions by one frame. A new press sets all three to the same point,
  // so its first delta is zero.
  if (f.Set) {
    f.LastScreenPosition = f.ScreenPosition;
    f.ScreenPosition = position;
    f.Down = false;
    f.Up = false;
    f.Set = true;
  } else {
    f.Moved = false;
    f.Up = false;
    f.Down = true;
    f.Set = true;
    // Tested only at the press: a finger dragged onto or off the UI later keeps its first answer.
    f.StartedOverGui = PointOverGui(position);
    f.StartScreenPosition = position;
    f.LastScreenPosition = position;
    f.ScreenPosition = position;
  }
}

void GL_Import::RefreshMove(int index, bool isMove) {
  Finger& f = GetFinger(index);
  f.Move = isMove;
  // Latches until the next press. The limit applies to a single frame's step and must be exceeded:
  // a step of (12, 16) gives exactly 400 and does not count, nor does a long drag at 10 pixels a
  // frame.
  if (!f.Moved) {
    const eng::Vec2 d = f.LastScreenPosition - f.ScreenPosition;
    if (d.x * d.x + d.y * d.y > kMovedSqrPixels) f.Moved = true;
  }
}

// Records are held by pointer, so a returned reference survives later growth of the list.
Finger& GL_Import::GetFinger(int index) {
  for (auto it = fingers.rbegin(); it != fingers.rend(); ++it) {
    if ((*it)->Index == index) return **it;
  }
  fingers.push_back(std::make_unique<Finger>());
  fingers.back()->Index = index;
  // Room for every record up front lets GetFingers fill its list without allocating.
  tempFingers.reserve(fingers.size());
  return *fingers.back();
}

// AnyFingersSet, AnyFingersDown and the GetTouch methods refill this same list, so copy it before
// calling them if it is still needed.
const std::vector<Finger*>& GL_Import::GetFingers(bool ignoreIfStartedOverGui) {
  if (existing() == nullptr) instance();
  tempFingers.clear();
  for (const auto& f : fingers) {
    if (!f->Set) continue;
    if (ignoreIfStartedOverGui && f->StartedOverGui) continue;
    tempFingers.push_back(f.get());
  }
  return tempFingers;
}

float GL_Import::ScaleFactor() {
  const eng::InputState* input = Input();
  const float dpi = input ? input->Dpi() : 0.0f;
  return dpi > 0.0f ? kReferenceDpi / dpi : 1.0f;
}

bool GL_Import::AnyMouseButtonSet() {
  const eng::InputState* input = Input();
  if (input == nullptr) return false;
  for (int b = 0; b < 4; ++b) {
    if (input->GetMouseButton(b)) return true;
  }
  return false;
}

bool GL_Import::AnyFingersSet() {
  for (Finger* f : GetFingers(true)) {
    if (f->Set) return true;
  }
  return false;
}

bool GL_Import::AnyFingersDown() {
  for (Finger* f : GetFingers(true)) {
    if (f->Down) return true;
  }
  return false;
}

// Averages the fingers' steps, then scales by dpi. Steps of (10, 0) and (30, 0) average (20, 0),
// which at 400 dpi becomes (10, 0); opposite steps cancel out.
eng::Vec2 GL_Import::GetScaledDelta(const std::vector<Finger*>& list) {
  if (list.empty()) return eng::Vec2(0.0f);
  eng::Vec2 sum(0.0f);
  for (Finger* f : list) sum += f->ScreenPosition - f->LastScreenPosition;
  return sum / static_cast<float>(list.size()) * ScaleFactor();
}

eng::Vec2 GL_Import::GetScreenCenter(const std::vector<Finger*>& list) {
  if (list.empty()) return eng::Vec2(0.0f);
  eng::Vec2 sum(0.0f);
  for (Finger* f : list) sum += f->ScreenPosition;
  return sum / static_cast<float>(list.size());
}

eng::Vec2 GL_Import::GetLastScreenCenter(const std::vector<Finger*>& list) {
  if (list.empty()) return eng::Vec2(0.0f);
  eng::Vec2 sum(0.0f);
  for (Finger* f : list) sum += f->LastScreenPosition;
  return sum / static_cast<float>(list.size());
}

float GL_Import::GetScreenDistance(const std::vector<Finger*>& list, eng::Vec2 center) {
  if (list.empty()) return 0.0f;
  float sum = 0.0f;
  for (Finger* f : list) sum += glm::length(f->ScreenPosition - center);
  return sum / static_cast<float>(list.size());
}

float GL_Import::GetLastScreenDistance(const std::vector<Finger*>& list, eng::Vec2 center) {
  if (list.empty()) return 0.0f;
  float sum = 0.0f;
  for (Finger* f : list) sum += glm::length(f->LastScreenPosition - center);
  return sum / static_cast<float>(list.size());
}

// Compares the mean finger distance from the centre now and last frame: 100 growing to 150 gives
// 1.5. A lone finger about its own centre has distance 0 and falls through to the wheel. On false,
// scale is left untouched, so GetPinchScale presets it to 1.
bool GL_Import::TryGetPinchScale(const std::vector<Finger*>& list, eng::Vec2 center, eng::Vec2 lastCenter,
                                 float& scale, float wheelSensitivity) {
  const float d = GetScreenDistance(list, center);
  const float ld = GetLastScreenDistance(list, lastCenter);
  if (ld > 0.0f) {
    scale = d / ld;
    return true;
  }
  if (wheelSensitivity == 0.0f) return false;
  const eng::InputState* input = Input();
  const float scroll = input ? input->MouseScrollDelta().y : 0.0f;
  // With a sensitivity of 0.1, scrolling up gives 0.9 and scrolling down 1.1.
  if (scroll > 0.0f) {
    scale = 1.0f - wheelSensitivity;
    return true;
  }
  if (scroll < 0.0f) {
    scale = 1.0f + wheelSensitivity;
    return true;
  }
  return false;
}

float GL_Import::GetPinchScale(const std::vector<Finger*>& list, float wheelSensitivity) {
  float scale = 1.0f;
  TryGetPinchScale(list, GetScreenCenter(list), GetLastScreenCenter(list), scale, wheelSensitivity);
  return scale;
}

float GL_Import::GetPinchScale(const std::vector<Finger*>& list) { return GetPinchScale(list, 0.0f); }

bool GL_Import::PointOverGui(eng::Vec2 screenPosition) { return !RaycastGui(screenPosition).empty(); }

const std::vector<eng::ui::RaycastResult>& GL_Import::RaycastGui(eng::Vec2 screenPosition) {
  return RaycastGui(screenPosition, kUiLayerMask);
}

const std::vector<eng::ui::RaycastResult>& GL_Import::RaycastGui(eng::Vec2 screenPosition, uint32_t layerMask) {
  if (tempRaycastResults.capacity() < 10) tempRaycastResults.reserve(10);
  tempRaycastResults.clear();
  eng::ui::EventSystem* current = eng::ui::EventSystem::current();
  if (current == nullptr) return tempRaycastResults;
  if (tempEventSystem.Get() != current) {
    tempEventSystem = current;
    tempPointerEventData = std::make_unique<eng::ui::PointerEventData>();
  }
  tempPointerEventData->position = screenPosition;
  current->RaycastAll(*tempPointerEventData, tempRaycastResults);
  // Walking backwards keeps an erase from shifting entries not yet checked. The default mask 32 is
  // 1 << 5 and keeps layer 5 only; a result without an object counts as layer 0.
  for (size_t i = tempRaycastResults.size(); i-- > 0;) {
    eng::GameObject* object = tempRaycastResults[i].gameObject;
    const int layer = object ? object->layer() : 0;
    if ((layerMask & (1u << layer)) == 0) tempRaycastResults.erase(tempRaycastResults.begin() + static_cast<long>(i));
  }
  return tempRaycastResults;
}

bool GL_Import::GetTouchDown() const {
  for (Finger* f : GetFingers(true)) {
    if (f->Down) return true;
  }
  return false;
}

bool GL_Import::GetTouchSet() const {
  for (Finger* f : GetFingers(true)) {
    if (f->Set) return true;
  }
  return false;
}

bool GL_Import::GetTouchMove() const {
  for (Finger* f : GetFingers(true)) {
    if (f->Move) return true;
  }
  return false;
}

}  // namespace velmora
