#pragma once
// Small components that animate objects of a level template:
// - LevelItemMove: moves its object along a list of segments (an offset and a duration each),
//   one after the other, forever while the object is active, starting `startDelay` seconds after
//   each activation.
// - LevelItemRotate: turns its object by a fixed number of degrees per frame about its own axes.
// - MC_RotationWithMainCamera: keeps its object turned like the main camera (a billboard).

#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"

namespace velmora {

struct LevelItemMoveData {
  eng::Vec3 moveDir{0.0f, 0.0f, 0.0f};  // world units
  float timer = 0.0f;                     // the segment's duration in seconds
};

class LevelItemMove : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelItemMove";
  static void Reflect(eng::Reflector& r);

  // Runs the segments from entry _dataIndex on (scheduled by the activation).
  void StartMove();
  int32_t DataIndex() const { return _dataIndex; }

  float startDelay = 0.0f;
  std::vector<LevelItemMoveData> listLevelItemData;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Routine Move();

  int32_t _dataIndex = 0;
};

class LevelItemRotate : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelItemRotate";
  static void Reflect(eng::Reflector& r) { r.field("RotateVector", &LevelItemRotate::RotateVector); }

  eng::Vec3 RotateVector{0.0f, 0.0f, 0.0f};  // degrees per frame about the object's own axes

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Ref<eng::Rigidbody> _rig;
};

class MC_RotationWithMainCamera : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_RotationWithMainCamera";
  static void Reflect(eng::Reflector&) {}

 protected:
  void Update() override;
};

}  // namespace velmora

namespace eng {

// A move segment in templates: {"moveDir": [x, y, z], "timer": seconds}.
template <>
struct FieldTraits<velmora::LevelItemMoveData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(velmora::LevelItemMoveData& out, const Json& v, FieldReader& reader) {
    if (!v.is_object()) return "expected {\"moveDir\": [x, y, z], \"timer\": seconds}, " + detail::DescribeJson(v);
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string error;
      if (it.key() == "moveDir") {
        error = FieldTraits<Vec3>::Read(out.moveDir, it.value(), reader);
      } else if (it.key() == "timer") {
        error = FieldTraits<float>::Read(out.timer, it.value(), reader);
      } else {
        error = "unknown key";
      }
      if (!error.empty()) return it.key() + ": " + error;
    }
    return {};
  }
  static void Copy(const velmora::LevelItemMoveData& from, velmora::LevelItemMoveData& to, const CloneContext&) {
    to = from;
  }
};

}  // namespace eng
