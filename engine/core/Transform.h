#pragma once
// Transform: an object's place in the hierarchy and in the world. Left-handed, Y up, Z forward;
// Euler angles in degrees applied Z, then X, then Y (engine/math/Math.h). World values are
// cached and recomputed lazily after a change anywhere above.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string_view>
#include <vector>

namespace eng {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  // Local pose, relative to the parent.
  const Vec3& localPosition() const { return _localPosition; }
  const Quat& localRotation() const { return _localRotation; }
  const Vec3& localScale() const { return _localScale; }
  Vec3 localEulerAngles() const;
  void SetLocalPosition(const Vec3& position);
  void SetLocalRotation(const Quat& rotation);
  void SetLocalScale(const Vec3& scale);
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetLocalPositionAndRotation(const Vec3& position, const Quat& rotation);

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;  // approximate world scale (exact without skew)
  void SetPosition(const Vec3& position);
  void SetRotation(const Quat& rotation);
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);

  // World directions of the local axes (+Z, +X, +Y), unit length.
  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  // Turns the object so its forward is `direction` (up stays as close to +Y as it can).
  void SetForward(const Vec3& direction);
  void SetUp(const Vec3& direction);
  void LookAt(const Vec3& worldPosition, const Vec3& worldUp = math::kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = math::kUp);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  // Local point/direction/vector to world, and back. Directions ignore scale; vectors do not.
  Vec3 TransformPoint(const Vec3& point) const;
  Vec3 InverseTransformPoint(const Vec3& point) const;
  Vec3 TransformDirection(const Vec3& direction) const;
  Vec3 InverseTransformDirection(const Vec3& direction) const;
  Vec3 TransformVector(const Vec3& vector) const;
  Vec3 InverseTransformVector(const Vec3& vector) const;

  void Translate(const Vec3& offset, Space relativeTo = Space::Self);
  // Euler degrees (Z, then X, then Y) about local or world axes.
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);

  // Hierarchy. SetParent(nullptr) makes a root of the object's scene. With `keepWorld` the world
  // pose stays and the local pose is recomputed; otherwise the local pose stays. A parent in
  // its own subtree is refused (logged).
  Transform* parent() const { return _parent; }
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  void DetachChildren();
  // Bumped by every SetParent that moves an object (active or not): caches of what hangs under
  // what compare against it.
  static uint64_t ParentingVersion() { return s_parenting; }

  // Child by name ("Body") or by path of names ("Body/Head/Eye"), direct children at each step,
  // first match in child order; inactive children are found too. nullptr when absent.
  Transform* Find(std::string_view path) const;
  // First descendant with the name, depth first in child order.
  Transform* FindDeep(std::string_view name) const;

  // Set whenever this transform's world pose changes (also through a parent); cleared by its
  // reader (physics uses it to push moved bodies).
  bool hasChanged() const { return _hasChanged; }
  void SetHasChanged(bool changed) { _hasChanged = changed; }

 private:
  friend class GameObject;
  friend class ObjectWorld;
  friend class Cloner;
  friend class TemplateBuilder;
  friend class Scene;
  friend class SceneManager;
  Transform();

  void MarkDirty();
  void UpdateWorld() const;
  void AttachTo(Transform* parent, int index);
  void DetachFromParent();
  static void NotifyParentChanged(GameObject& object);

  Vec3 _localPosition{0, 0, 0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1, 1, 1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable Mat4 _world{1.0f};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable bool _dirty = false;
  bool _hasChanged = true;

  static inline uint64_t s_parenting = 1;
};

}  // namespace eng
