#pragma once
// An animator controller: named states (a clip, a speed, a loop flag), parameters (bool, int,
// float, trigger) and transitions between states on parameter conditions and/or the state's
// normalised time. Loaded from "<path>.controller.json" or "<path>.json" (resource path such as
// "Anim/Door"); the format is in docs/animation.md. Shared by every animator that runs it; the
// per-object playback state lives in the Animator.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be empty: the state holds the pose
  float speed = 1.0f;
  bool loop = false;
  int speedParameter = -1;  // a float parameter that multiplies the speed, -1 = none
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state (never to the state it is already in)
  int to = -1;
  std::vector<AnimatorCondition> conditions;  // all must hold
  float exitTime = -1.0f;  // >= 0: only once the state's normalised time reached it
  float offset = 0.0f;     // normalised start time in the target state
};

class AnimatorController final : public Resource {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;  // checked in list order
  int defaultState = 0;                         // -1 when there are no states

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  // True the first time a name is reported for this controller (unknown states and
  // parameters are logged once per controller, not every frame).
  bool FirstReport(std::string_view what) const;

  // Reads the JSON form. Clips given as a resource path are loaded through `resources` (may be
  // null: then only inline clips work). Returns nullptr and sets `error` when malformed.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::ordered_json& json,
                                                      Resources* resources, std::string& error);
  static std::shared_ptr<AnimatorController> FromJsonText(std::string_view text,
                                                          Resources* resources, std::string& error);

  // A label for log lines: the resource path, or "(code)".
  std::string label() const { return path().empty() ? std::string("(code)") : path(); }

 private:
  mutable std::vector<std::string> _reported;
};

void RegisterAnimatorControllerLoader(Resources& resources);

}  // namespace eng
