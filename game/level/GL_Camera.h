#pragma once
// The main camera's game component: at start-up it fits the camera's position to the screen's
// aspect ratio, between the position for 9:16 screens and the one for 1242:2688 (and narrower)
// screens. It also offers camera shakes (named presets) and full-screen transitions over black
// or white; no flow of the game calls them, scenes and animations may by name.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "game/core/SceneSingleton.h"

namespace velmora {

class GL_Camera : public SceneSingleton<GL_Camera> {
 public:
  static constexpr const char* kTypeName = "GL_Camera";
  static constexpr float kNarrowAspect = 1242.0f / 2688.0f;  // 0.46205357
  static constexpr float kWideAspect = 9.0f / 16.0f;         // 0.5625
  static void Reflect(eng::Reflector& r);

  // Fits the camera to the current screen (when _isAdapterCamera).
  void Init();
  // The fitted position for a screen of width x height.
  eng::Vec3 FittedPosition(int width, int height) const;

  // A shake: the preset "Vibrate", or a named one (unknown names do nothing).
  void CameraShake();
  void CameraShake(std::string_view presetName);
  // A full-screen transition in (isEnter) or out, over black or over white.
  void TriggerCameraTransition(bool isEnter);
  void TriggerCameraTransitionWhite(bool isEnter);

  struct ShakePreset {
    float amplitude = 0.0f;  // world units
    float duration = 0.0f;   // seconds
  };
  struct Transition {
    bool active = false;
    bool isEnter = false;
    bool white = false;
    float elapsed = 0.0f;
    // 0 = clear, 1 = covered.
    float Cover(float duration) const;
  };
  static constexpr float kTransitionSeconds = 0.5f;
  bool IsShaking() const { return _shakeLeft > 0.0f; }
  const Transition& CurrentTransition() const { return _transition; }

  bool _isAdapterCamera = true;
  eng::Vec3 _commonPosition1{0.0f, 0.0f, 0.0f};  // aspect 9:16 or wider
  eng::Vec3 _commonPosition2{0.0f, 0.0f, 0.0f};  // aspect 1242:2688 or narrower
  std::map<std::string, ShakePreset, std::less<>> _shakePresets{{"Vibrate", {0.15f, 0.3f}}};

 protected:
  void LateUpdate() override;

 private:
  void StartTransition(bool isEnter, bool white);

  ShakePreset _shake;
  float _shakeLeft = 0.0f;
  eng::Vec3 _shakeOffset{0.0f, 0.0f, 0.0f};  // applied in the last LateUpdate
  uint32_t _shakeStep = 0;
  Transition _transition;
};

}  // namespace velmora
