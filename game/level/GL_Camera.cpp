/*
 * Places the main camera and moves it about that place. Init sets the position once from the
 * screen's shape. Later calls only record a shake or a transition, and LateUpdate advances both by
 * the frame's time. The shake offset is kept between frames so that it can be taken off again,
 * while a transition only counts time, which Cover turns into how much of the screen is hidden.
 */
#include "game/level/GL_Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace velmora {

void GL_Camera::Reflect(eng::Reflector& r) {
  // CameraShake is overloaded, so the cast picks the version without arguments.
  r.field("_isAdapterCamera", &GL_Camera::_isAdapterCamera)
      .field("_commonPosition1", &GL_Camera::_commonPosition1)
      .field("_commonPosition2", &GL_Camera::_commonPosition2)
      .method("CameraShake", static_cast<void (GL_Camera::*)()>(&GL_Camera::CameraShake));
}

eng::Vec3 GL_Camera::FittedPosition(int width, int height) const {
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : kWideAspect;
  aspect = std::clamp(aspect, kNarrowAspect, kWideAspect);
  // 0 at the narrow limit gives _commonPosition2, 1 at the wide limit gives _commonPosition1. A
  // 1:2 screen has aspect 0.5, so t is about 0.38.
  const float t = (aspect - kNarrowAspect) / (kWideAspect - kNarrowAspect);
  return _commonPosition2 + (_commonPosition1 - _commonPosition2) * t;
}

void GL_Camera::Init() {
  if (!_isAdapterCamera) return;
  const eng::InputState& input = eng::Engine::Get().input();
  transform()->SetPosition(FittedPosition(input.ScreenWidth(), input.ScreenHeight()));
}

void GL_Camera::CameraShake() { CameraShake("Vibrate"); }

void GL_Camera::CameraShake(std::string_view presetName) {
  auto it = _shakePresets.find(presetName);
  if (it == _shakePresets.end()) return;
  _shake = it->second;
  _shakeLeft = _shake.duration;
}

void GL_Camera::TriggerCameraTransition(bool isEnter) { StartTransition(isEnter, false); }
void GL_Camera::TriggerCameraTransitionWhite(bool isEnter) { StartTransition(isEnter, true); }

void GL_Camera::StartTransition(bool isEnter, bool white) {
  _transition = Transition{true, isEnter, white, 0.0f};
}

float GL_Camera::Transition::Cover(float duration) const {
  const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  // Entering uncovers the screen, leaving covers it.
  return isEnter ? 1.0f - t : t;
}

void GL_Camera::LateUpdate() {
  eng::Transform* t = transform();
  // Undo last frame's offset so the shake never moves the camera for good.
  t->SetPosition(t->position() - _shakeOffset);
  _shakeOffset = eng::Vec3(0.0f);
  const float dt = eng::Time::deltaTime();
  if (_shakeLeft > 0.0f) {
    _shakeLeft -= dt;
    // Falls in a straight line to 0, so a shake ends with no offset. For "Vibrate", 0.2 s left of
    // 0.3 gives 0.67, an amplitude of 0.1.
    const float fade = _shake.duration > 0.0f ? std::max(_shakeLeft, 0.0f) / _shake.duration : 0.0f;
    // A fixed pattern instead of noise: repeatable runs shake the same way.
    ++_shakeStep;
    const float a = _shake.amplitude * fade;
    _shakeOffset = eng::Vec3(std::sin(static_cast<float>(_shakeStep) * 2.3f) * a,
                             std::cos(static_cast<float>(_shakeStep) * 3.1f) * a, 0.0f);
    t->SetPosition(t->position() + _shakeOffset);
  }
  if (_transition.active) {
    _transition.elapsed += dt;
    // A finished leaving transition stays active, so its Cover holds at 1 until another transition
    // replaces it.
    if (_transition.elapsed >= kTransitionSeconds && _transition.isEnter) _transition.active = false;
  }
}

}  // namespace velmora
