/*
 * Keeps each object's local position, rotation and scale, and derives its world pose from them
 * only when something asks for it. Setters write local fields and mark the subtree stale; world
 * getters go through UpdateWorld, which refreshes stale ancestors first and caches the result.
 * World-space setters convert their input to the parent's space and then follow the same path. The
 * hierarchy half finds, orders and reparents objects, where a node without a parent is listed
 * among its scene's roots instead. SetParent ties both halves together, as it can preserve the
 * world pose while links and scene change.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace eng {

Transform::Transform() = default;

void Transform::MarkDirty() {
  // Invariant: a dirty transform has only dirty descendants, so the walk stops there.
  if (_dirty) {
    _hasChanged = true;
    return;
  }
  _dirty = true;
  _hasChanged = true;
  for (Transform* child : _children) child->MarkDirty();
}

// Const but writes the cached world fields, so even a getter may modify this transform and its
// ancestors. Refreshing the parent first means a clean transform has only clean ancestors, which
// is what lets MarkDirty stop early.
void Transform::UpdateWorld() const {
  if (!_dirty) return;
  const Mat4 local = math::TRS(_localPosition, _localRotation, _localScale);
  if (_parent) {
    _parent->UpdateWorld();
    _world = _parent->_world * local;
    // Rotation is chained separately because the world matrix also carries scale; normalizing
    // keeps rounding error from growing along deep chains.
    _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
  } else {
    _world = local;
    _worldRotation = _localRotation;
  }
  _dirty = false;
}

Vec3 Transform::localEulerAngles() const { return math::ToEuler(_localRotation); }

void Transform::SetLocalPosition(const Vec3& position) {
  _localPosition = position;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& rotation) {
  _localRotation = glm::normalize(rotation);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& scale) {
  _localScale = scale;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
  SetLocalRotation(math::FromEuler(degrees));
}
// Writes both fields before a single MarkDirty, so the subtree is walked once.
void Transform::SetLocalPositionAndRotation(const Vec3& position, const Quat& rotation) {
  _localPosition = position;
  _localRotation = glm::normalize(rotation);
  MarkDirty();
}

Vec3 Transform::position() const {
  UpdateWorld();
  return Vec3(_world[3]);
}
Quat Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}
Vec3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
// Exact only while the world matrix has no shear. A rotated child under an unevenly scaled parent
// gets off-diagonal terms, which are dropped here.
Vec3 Transform::lossyScale() const {
  UpdateWorld();
  // World matrix without the world rotation leaves the scale on the diagonal.
  const glm::mat3 m = glm::mat3_cast(glm::inverse(_worldRotation)) * glm::mat3(_world);
  return {m[0][0], m[1][1], m[2][2]};
}

void Transform::SetPosition(const Vec3& position) {
  if (_parent) {
    // Undoes the parent's whole matrix, scale included: with an unrotated parent at x = 10 and
    // scale 2, a world x of 14 is stored as local x = 2.
    _localPosition = Vec3(glm::inverse(_parent->localToWorldMatrix()) * Vec4(position, 1.0f));
  } else {
    _localPosition = position;
  }
  MarkDirty();
}
void Transform::SetRotation(const Quat& rotation) {
  if (_parent) {
    _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * rotation);
  } else {
    _localRotation = glm::normalize(rotation);
  }
  MarkDirty();
}
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }
void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Transform::forward() const { return glm::normalize(rotation() * math::kForward); }
Vec3 Transform::right() const { return glm::normalize(rotation() * math::kRight); }
Vec3 Transform::up() const { return glm::normalize(rotation() * math::kUp); }

void Transform::SetForward(const Vec3& direction) {
  // A near-zero direction cannot be normalized, so the current rotation stays.
  if (glm::length(direction) < math::kEpsilon) return;
  SetRotation(math::LookRotation(direction, math::kUp));
}
// Builds the rotation from the world up axis alone, so the previous heading is not kept.
void Transform::SetUp(const Vec3& direction) {
  if (glm::length(direction) < math::kEpsilon) return;
  SetRotation(math::FromToRotation(math::kUp, direction));
}
void Transform::LookAt(const Vec3& worldPosition, const Vec3& worldUp) {
  const Vec3 dir = worldPosition - position();
  if (glm::length(dir) < math::kEpsilon) return;
  SetRotation(math::LookRotation(dir, worldUp));
}
void Transform::LookAt(const Transform& target, const Vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

// The reference points at the cache, so its contents change once the pose is altered and read
// again; copy it to keep an old value.
const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _world;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& point) const {
  return Vec3(localToWorldMatrix() * Vec4(point, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& point) const {
  return Vec3(worldToLocalMatrix() * Vec4(point, 1.0f));
}
// Applies rotation only, so length is kept. TransformVector also applies scale, and TransformPoint
// adds the translation through w = 1.
Vec3 Transform::TransformDirection(const Vec3& direction) const { return rotation() * direction; }
Vec3 Transform::InverseTransformDirection(const Vec3& direction) const {
  return glm::inverse(rotation()) * direction;
}
Vec3 Transform::TransformVector(const Vec3& vector) const {
  return Vec3(localToWorldMatrix() * Vec4(vector, 0.0f));
}
Vec3 Transform::InverseTransformVector(const Vec3& vector) const {
  return Vec3(worldToLocalMatrix() * Vec4(vector, 0.0f));
}

void Transform::Translate(const Vec3& offset, Space relativeTo) {
  if (relativeTo == Space::Self) {
    // The offset is turned by the rotation but not scaled, so its length is in world units even
    // under a scaled parent.
    SetPosition(position() + TransformDirection(offset));
  } else {
    SetPosition(position() + offset);
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
  const Quat q = math::FromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left of the world rotation.
    SetLocalRotation(_localRotation * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space relativeTo) {
  if (glm::length(axis) < math::kEpsilon) return;
  const Quat q = math::AngleAxis(degrees, glm::normalize(axis));
  if (relativeTo == Space::Self) {
    SetLocalRotation(_localRotation * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  if (glm::length(axis) < math::kEpsilon) return;
  const Quat q = math::AngleAxis(degrees, glm::normalize(axis));
  // Swings the offset from the pivot, then turns the object by the same amount. Half a turn about
  // Y around x = 1 takes x = 3 to x = -1.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    const auto& c = _parent->_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
  }
  const GameObject* go = gameObject();
  if (Scene* s = go->scene()) {
    const auto& r = s->rootObjects();
    return static_cast<int>(std::find(r.begin(), r.end(), go) - r.begin());
  }
  // Neither parent nor scene, as with a template's root.
  return 0;
}

namespace {
template <typename T>
void MoveInList(std::vector<T*>& list, T* item, int index) {
  // The index counts positions after the item is taken out: moving A to 2 in [A, B, C] leaves [B,
  // C], then gives [B, C, A].
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (_parent) {
    MoveInList(_parent->_children, const_cast<Transform*>(this), index);
  } else if (Scene* s = gameObject()->scene()) {
    MoveInList(s->_roots, gameObject(), index);
  }
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Relies on the clamp in MoveInList to turn the huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which SetParent uses to refuse being its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::DetachChildren() {
  while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

// Walks one name per level and takes the first match without backtracking, so a later sibling of
// the same name is not tried. Empty parts are skipped ("a//b" equals "a/b"), and a path with no
// names yields null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : node->_children) {
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return node == this ? nullptr : const_cast<Transform*>(node);
}

// Depth first: a match deep under the first child wins over a direct second child.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* child : _children) {
    if (child->gameObject()->name() == name) return child;
    if (Transform* t = child->FindDeep(name)) return t;
  }
  return nullptr;
}

void Transform::DetachFromParent() {
  GameObject* go = gameObject();
  if (_parent) {
    auto& c = _parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    _parent = nullptr;
  } else if (Scene* s = go->_scene) {
    s->RemoveRoot(go);
  }
}

void Transform::AttachTo(Transform* parent, int index) {
  GameObject* go = gameObject();
  if (parent) {
    _parent = parent;
    auto& c = parent->_children;
    // A negative or too large index appends.
    if (index < 0 || index > static_cast<int>(c.size())) index = static_cast<int>(c.size());
    c.insert(c.begin() + index, this);
  } else if (go->_scene) {
    go->_scene->AddRoot(go);
  }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == _parent) return;
  GameObject* go = gameObject();
  if (!go->_scene || (parent && !parent->gameObject()->_scene)) {
    Log::Error("SetParent: \"", go->name(), "\": objects of templates are not reparented");
    return;
  }
  // A cycle would keep the parent walks in root and IsChildOf from ending.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("SetParent: \"", parent->gameObject()->name(), "\" is inside \"", go->name(),
               "\"; not reparenting");
    return;
  }
  Vec3 worldPos{0}, worldScale{1};
  Quat worldRot{1, 0, 0, 0};
  // Read before detaching, while the old parent chain still defines the world pose.
  if (keepWorld) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  ++s_parenting;
  // Must precede the scene switch, since a root is removed from the scene its _scene still names.
  DetachFromParent();
  Scene* newScene = parent ? parent->gameObject()->_scene : go->_scene;
  if (newScene != go->_scene) {
    // Every object holds its own scene pointer, so the whole subtree is rewritten, not just the
    // moved object.
    auto setScene = [newScene](auto& self, GameObject& o) -> void {
      o._scene = newScene;
      for (Transform* child : o._transform._children) self(self, *child->gameObject());
    };
    setScene(setScene, *go);
  }
  AttachTo(parent, -1);
  if (keepWorld) {
    if (parent) {
      const Vec3 ps = parent->lossyScale();
      // World scale 6 under parent scale 2 is stored as 3; a zero parent axis stores 0 instead of
      // dividing by zero.
      _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
      _localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      _localPosition = Vec3(glm::inverse(parent->localToWorldMatrix()) * Vec4(worldPos, 1.0f));
    } else {
      _localScale = worldScale;
      _localRotation = worldRot;
      _localPosition = worldPos;
    }
  }
  _dirty = false;  // force the walk: the whole subtree has a new world pose
  MarkDirty();
  // Held across the refresh so the object is touched again only if it still exists.
  Ref<GameObject> alive(go);
  if (Engine* e = Engine::Current()) e->world().RefreshLive(*go);
  if (alive && go->_live) NotifyParentChanged(*go);
}

// Tells an object's own components before its children's. Both loops use an index and reread the
// size, because a hook may change the lists; components already being destroyed are skipped.
void Transform::NotifyParentChanged(GameObject& object) {
  const Ref<GameObject> alive(&object);
  for (size_t i = 0; i < object._components.size() && alive; ++i) {
    Component* c = object._components[i];
    if (!(c->_flags & kDestroying)) c->OnTransformParentChanged();
  }
  for (size_t i = 0; alive && i < object._transform._children.size(); ++i) {
    NotifyParentChanged(*object._transform._children[i]->gameObject());
  }
}

}  // namespace eng
