#pragma once
// Animator: plays the states of an AnimatorController on the object's own transform and the
// transforms below it. The animation module steps every enabled animator once per frame after
// LateUpdate; a disabled animator (or one on an inactive object) writes nothing, so the pose it
// last wrote holds.
//
//   anim->Play("Door_Open");              // from the start
//   anim->Play("FanOn", 0.5f);            // from half way
//   anim->SetBool("hasAD", true);
//   if (anim->IsName("Base Layer.GetCoin_Char")) ...
//
// Play of a state the controller does not have logs once (per controller and name) and does
// nothing; so do the parameter setters for unknown names. Play always (re)starts the state.
// CrossFade enters the state and blends into it from the old state's pose.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator final : public Component {
 public:
  static void Reflect(Reflector& r);  // "_controller", "_speed", "_updateMode"

  static constexpr const char* kLayerPrefix = "Base Layer.";

  const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
  // Runs another controller: parameters take its defaults, its default state starts.
  void SetController(std::shared_ptr<AnimatorController> controller);

  // Starts a state from `normalizedTime` (0 = its start, 1 = its end). Names may carry the
  // "Base Layer." prefix.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  // Enters the state and blends from the pose the old state writes (which keeps playing during
  // the fade) to the new one over `fadeSeconds` of animator time. 0 is Play.
  void CrossFade(std::string_view stateName, float fadeSeconds);
  bool isFading() const { return _fading; }

  // The current state: name ("" when none), "Base Layer." + name, seconds into it, normalised
  // time (seconds / clip length; goes past 1 while a looping state repeats; a state without
  // length reads 1) and the clip's length.
  const std::string& currentStateName() const;
  std::string currentStateFullPath() const;
  bool IsName(std::string_view name) const;  // bare name or full path
  bool HasState(std::string_view name) const;  // the controller has it (no log either way)
  float stateTime() const { return _time; }
  float normalizedTime() const;
  float currentClipLength() const;
  bool currentStateLoops() const;

  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode m) { _updateMode = m; }

  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // Called with the state's name when a non-looping state reaches its end (once per play).
  void SetStateEndListener(std::function<void(const std::string&)> listener) {
    _onStateEnd = std::move(listener);
  }

  // Advances by `deltaTime` (game seconds, before the speeds) and writes the pose. The module
  // calls this; tests and tools may call it directly. Does nothing while disabled.
  void Step(float deltaTime);
  // Writes the pose of the current state at its current time (no time passes).
  void Evaluate();
  // Finds the animated transforms again (after the hierarchy below changed).
  void Rebind();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const Component& original) override;

 private:
  friend class AnimationModule;
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };

  void ResetParameters();
  int FindState(std::string_view stateName, const char* call);
  void Enter(int state, float normalizedTime, bool writePose = true);
  void Bind();
  void ApplyPose();
  // Writes one clip's pose at `time`; weight < 1 blends from the current values. False when
  // the animator stopped running part way (a flag curve switched its own object off).
  bool ApplyClip(const AnimationClip& clip, float time, bool loop,
                 const std::vector<Ref<Transform>>& bindings, float weight);
  void FireEvents(float from, float to);
  bool CheckTransitions();
  int ParamIndex(std::string_view name, AnimatorParameterType type, const char* what) const;

  std::shared_ptr<AnimatorController> _controller;
  float _speed = 1.0f;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;

  std::vector<ParamValue> _params;
  int _state = -1;
  float _time = 0.0f;     // seconds into the current state (not wrapped)
  bool _endSent = false;
  bool _started = false;  // entered the default state once
  std::vector<Ref<Transform>> _bindings;  // one per curve of the current state's clip
  const AnimationClip* _boundClip = nullptr;
  std::function<void(const std::string&)> _onStateEnd;
  // Cross-fade: the state faded out of, with its own time and bindings.
  bool _fading = false;
  int _prevState = -1;
  float _prevTime = 0.0f;
  float _fadeTime = 0.0f;
  float _fadeDuration = 0.0f;
  std::vector<Ref<Transform>> _prevBindings;
  int32_t _moduleIndex = -1;
};

// Gives Animator its template name "Animator" and the update-mode enum its names.
void RegisterAnimationComponents();

}  // namespace eng
