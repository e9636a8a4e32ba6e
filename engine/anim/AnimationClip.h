#pragma once
// Animation clips: keyframe curves on the transforms below an animator, addressed by a path of
// child names ("" is the animator's own object, "Door/Hinge" a grandchild). A curve drives one
// property: local position, local rotation (as Euler degrees, interpolated per angle, so a key
// pair 0 -> 360 makes a whole turn; or as a quaternion, slerped), local scale, or the object's
// active flag (a step: the value of the last key at or before the time). Values between keys
// are linear; before the first key the first value holds, after the last the last.

#include "engine/core/Resources.h"
#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class ClipProperty { Position, Rotation, Quaternion, Scale, Active };

struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::vector<float> times;   // ascending
  std::vector<Vec4> values;   // xyz for vectors and Euler angles, xyzw for quaternions, x for active

  // The value at `time` (see the file comment for the rules).
  Vec4 Sample(float time) const;
};

// A call made when playback passes `time`: the reflected method `function` on every component
// of the animator's object that has one.
struct ClipEvent {
  float time = 0.0f;
  std::string function;
};

class AnimationClip final : public Resource {
 public:
  std::string name;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // ascending by time

  // Seconds; the explicit length, or the last key's time.
  float length() const { return _length; }
  void SetLength(float seconds) { _length = seconds < 0 ? 0 : seconds; }
  // Sets the length to the last key (or event) time.
  void FitLength();

  // Reads the JSON form (docs/animation.md). Returns nullptr and sets `error` when malformed.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::ordered_json& json,
                                                 std::string& error);

 private:
  float _length = 0.0f;
};

// Loader for "<path>.clip.json" (registered by the animation module).
void RegisterAnimationClipLoader(Resources& resources);

}  // namespace eng
