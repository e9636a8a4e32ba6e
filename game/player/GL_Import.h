#pragma once
// Touch input: the platform's touches (or, with none, the mouse) as tracked fingers with
// per-frame flags. Sampled once per frame by the game controller before any reader.
//
//   for (Finger* f : GL_Import::GetFingers(true)) ...   // held fingers not begun over the UI
//
// A release is seen for exactly one frame: the finger is then still held (Set) and has Up; the
// frame after it is gone. The finger list and the scratch buffers are class-wide and reused, so
// a steady frame allocates nothing; the lists returned are overwritten by the next call.

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"
#include "game/core/PersistentSingleton.h"

namespace velmora {

// One tracked pointer.
struct Finger {
  int Index = 0;  // touch finger id; -1 - b for mouse button b; -5 for the mirrored second finger
  bool Marked = false;  // not seen again yet this frame
  float Pressure = 0.0f;
  bool Down = false;  // went down this frame
  bool Set = false;   // held (from the down frame up to and including the release frame)
  bool Up = false;    // released this frame
  bool Move = false;  // the touch reported "moved" this frame (touches only)
  bool Moved = false;  // one frame's movement once exceeded 20 pixels (touches only)
  bool StartedOverGui = false;
  eng::Vec2 StartScreenPosition{0.0f};
  eng::Vec2 LastScreenPosition{0.0f};
  eng::Vec2 ScreenPosition{0.0f};
};

class GL_Import : public PersistentSingleton<GL_Import> {
 public:
  static constexpr const char* kTypeName = "GL_Import";
  static constexpr int kMirrorFingerIndex = -5;
  static constexpr float kReferenceDpi = 200.0f;
  static constexpr float kMovedSqrPixels = 400.0f;  // 20 pixels in one frame
  static constexpr uint32_t kUiLayerMask = 32;      // layer 5
  static void Reflect(eng::Reflector&) {}

  // Mark, Poll, Sweep; only on the current instance.
  void DoUpdate();

  // Held fingers in order of first appearance, without those begun over the UI when asked.
  // Creates the component if there is none yet.
  static const std::vector<Finger*>& GetFingers(bool ignoreIfStartedOverGui);
  // 200 / dpi; 1 for a dpi of 0 or less.
  static float ScaleFactor();
  static bool AnyMouseButtonSet();
  static bool AnyFingersSet();
  static bool AnyFingersDown();
  static eng::Vec2 GetScaledDelta(const std::vector<Finger*>& fingers);
  static eng::Vec2 GetScreenCenter(const std::vector<Finger*>& fingers);
  static eng::Vec2 GetLastScreenCenter(const std::vector<Finger*>& fingers);
  static float GetScreenDistance(const std::vector<Finger*>& fingers, eng::Vec2 center);
  static float GetLastScreenDistance(const std::vector<Finger*>& fingers, eng::Vec2 center);
  static float GetPinchScale(const std::vector<Finger*>& fingers, float wheelSensitivity);
  static bool TryGetPinchScale(const std::vector<Finger*>& fingers, eng::Vec2 center, eng::Vec2 lastCenter,
                               float& scale, float wheelSensitivity);
  static float GetPinchScale(const std::vector<Finger*>& fingers);
  static bool PointOverGui(eng::Vec2 screenPosition);
  static const std::vector<eng::ui::RaycastResult>& RaycastGui(eng::Vec2 screenPosition);
  static const std::vector<eng::ui::RaycastResult>& RaycastGui(eng::Vec2 screenPosition, uint32_t layerMask);

  bool GetTouchDown() const;
  bool GetTouchSet() const;
  bool GetTouchMove() const;
  // The record with that index, made and appended if there is none.
  Finger& GetFinger(int index);

  // Every pointer ever seen, in order of first appearance.
  static const std::vector<std::unique_ptr<Finger>>& AllFingers() { return fingers; }
  // Forgets every finger record (tests and tools that start over; the game never does).
  static void ForgetFingers() {
    tempFingers.clear();
    fingers.clear();
  }

 private:
  void Mark();
  void Poll();
  void Sweep();
  void AddFinger(int index, eng::Vec2 position, float pressure);
  void RefreshMove(int index, bool isMove);

  static inline std::vector<std::unique_ptr<Finger>> fingers;
  static inline std::vector<Finger*> tempFingers;
  static inline std::vector<eng::ui::RaycastResult> tempRaycastResults;
  static inline eng::Ref<eng::ui::EventSystem> tempEventSystem;
  static inline std::unique_ptr<eng::ui::PointerEventData> tempPointerEventData;
};

}  // namespace velmora
