/*
 * Loads surface materials and collision meshes from JSON, and ties each collider component to a
 * counterpart in the physics world. The first enable creates the counterpart, later disables and
 * enables only switch it off and on, and OnDestroy removes it. A valid `_id` means it exists;
 * before that, setters just store their value for OnEnable to use. Calls that can end contacts
 * collect the events locally and deliver them after the world and the collider's own state have
 * changed. The concrete colliders supply BuildShape and call ShapeChanged from their setters.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

// --- resources ---------------------------------------------------------------------------------

namespace {

// Reports its own errors, so callers only return nullptr on false.
bool ReadJsonFile(const std::string& path, Resources& resources, nlohmann::json& out) {
  std::string file = resources.ResolveFile(path, {".json"});
  std::string text;
  if (file.empty() || !Resources::ReadFile(file, text)) {
    resources.ReportError(path, "no such file");
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    resources.ReportError(path, "not a JSON object");
    return false;
  }
  return true;
}

bool ReadCombine(const nlohmann::json& v, CombineMode& out) {
  if (v.is_number_integer()) {
    int n = v.get<int>();
    // Whole numbers 0 to 3 are cast straight to the enum, so this form depends on its numeric
    // values.
    if (n < 0 || n > 3) return false;
    out = static_cast<CombineMode>(n);
    return true;
  }
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  const std::pair<const char*, CombineMode> names[] = {{"Average", CombineMode::Average},
                                                        {"Minimum", CombineMode::Minimum},
                                                        {"Multiply", CombineMode::Multiply},
                                                        {"Maximum", CombineMode::Maximum}};
  for (const auto& [name, mode] : names) {
    if (s == name) {
      out = mode;
      return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(const std::string& path, Resources& resources) {
  nlohmann::json doc;
  if (!ReadJsonFile(path, resources, doc)) return nullptr;
  auto material = std::make_shared<PhysicMaterial>();
  PhysicMaterialData& d = material->data;
  // Each key is paired with the field it fills. A missing key keeps the default from
  // PhysicMaterialData, while a bad value fails the whole load.
  const std::pair<const char*, float*> numbers[] = {
      {"dynamicFriction", &d.dynamicFriction}, {"staticFriction", &d.staticFriction}, {"bounciness", &d.bounciness}};
  for (const auto& [key, slot] : numbers) {
    if (!doc.contains(key)) continue;
    const auto& v = doc[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0) {
      resources.ReportError(path, std::string("field \"") + key + "\": expected a number >= 0");
      return nullptr;
    }
    *slot = v.get<float>();
  }
  const std::pair<const char*, CombineMode*> modes[] = {{"frictionCombine", &d.frictionCombine},
                                                         {"bounceCombine", &d.bounceCombine}};
  for (const auto& [key, slot] : modes) {
    if (doc.contains(key) && !ReadCombine(doc[key], *slot)) {
      resources.ReportError(path, std::string("field \"") + key +
                                      "\": expected \"Average\", \"Minimum\", \"Multiply\" or \"Maximum\"");
      return nullptr;
    }
  }
  return material;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Load(const std::string& path, Resources& resources) {
  nlohmann::json doc;
  if (!ReadJsonFile(path, resources, doc)) return nullptr;
  auto data = std::make_shared<MeshData>();
  // A missing key becomes a null value, which fails the array test below, so one message covers
  // missing and mistyped lists. The reference keeps the temporary alive.
  const auto& vertices = doc.contains("vertices") ? doc["vertices"] : nlohmann::json();
  const auto& indices = doc.contains("indices") ? doc["indices"] : nlohmann::json();
  // Two empty lists pass and give a mesh without triangles.
  if (!vertices.is_array() || !indices.is_array() || indices.size() % 3 != 0) {
    resources.ReportError(path, "expected \"vertices\" (a list of [x, y, z]) and \"indices\" (three per triangle)");
    return nullptr;
  }
  for (const auto& v : vertices) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      resources.ReportError(path, "field \"vertices\": each vertex is [x, y, z]");
      return nullptr;
    }
    data->vertices.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  }
  // Indices come after the vertices because each is checked against the final vertex count: with 3
  // vertices, only 0 to 2 pass.
  for (const auto& i : indices) {
    // Negative and fractional numbers are not unsigned and fail. The comparison is done in 64 bits
    // before narrowing, so 4294967296 is refused instead of wrapping to 0.
    if (!i.is_number_unsigned() || i.get<uint64_t>() >= data->vertices.size()) {
      resources.ReportError(path, "field \"indices\": each index names a vertex");
      return nullptr;
    }
    data->indices.push_back(static_cast<uint32_t>(i.get<uint64_t>()));
  }
  return std::make_shared<CollisionMesh>(std::move(data));
}

// --- collider ----------------------------------------------------------------------------------

void Collider::Reflect(Reflector& r) {
  r.field("isTrigger", &Collider::_isTrigger).field("material", &Collider::_material);
}

// Walks from this object up to the root and takes the first body that is created, in the world and
// not leaving. A body that fails this is passed over and the search goes on above it; nullptr
// makes the collider static.
Rigidbody* Collider::FindOwner() const {
  for (const Transform* t = transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->_id.Valid() && rb->_inWorld && !rb->_leaving) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() {
  _module = &PhysicsModule::Get();
  _transform = transform();
  physics::PhysicsWorld& w = _module->world();
  if (!_id.Valid()) {
    // The owner comes first because both the pose and the description depend on it.
    _owner = FindOwner();
    if (_owner) _owner->_colliders.push_back(this);
    // The scale is cached here, and ShapeChanged reuses it when a size changes later.
    _scale = transform()->lossyScale();
    _layer = gameObject()->layer();
    _pose = _module->ColliderPose(*this, _owner);
    physics::ColliderDesc d;
    d.shape = BuildShape(_scale);
    d.isTrigger = _isTrigger;
    d.layer = _layer;
    if (_material) d.material = _material->data;
    d.body = _owner ? _owner->_id : physics::BodyId{};
    d.pose = _pose;
    // The world receives a raw pointer to this component, so the counterpart must not outlive it.
    d.user = this;
    _id = w.CreateCollider(d);
    _module->Add(this);
    _inWorld = true;
    return;
  }
  // The object may have moved or been rescaled while the collider was off, so it is synced right
  // after being switched on.
  w.SetColliderEnabled(_id, true);
  _inWorld = true;
  _module->SyncCollider(*this, true);
}

void Collider::OnDisable() {
  if (!_module || !_id.Valid()) return;
  std::vector<physics::ContactEvent> ended;
  _module->world().SetColliderEnabled(_id, false, &ended);
  // Cleared before delivery, so a handler that asks inWorld() already sees false.
  _inWorld = false;
  _module->Deliver(ended);
}

void Collider::OnDestroy() {
  if (!_module || !_id.Valid()) return;
  // The body's list holds raw pointers, so this one must leave it before the component goes away.
  if (_owner) {
    auto& list = _owner->_colliders;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _owner = nullptr;
  }
  std::vector<physics::ContactEvent> ended;
  _module->world().DestroyCollider(_id, &ended);
  _module->Remove(this);
  _id = {};
  _inWorld = false;
  _module->Deliver(ended);
  // Cleared last because the delivery above still needs it. Together with the empty `_id`, it
  // turns later setter calls into plain stores.
  _module = nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
  _isTrigger = trigger;
  if (!_module || !_id.Valid()) return;
  std::vector<physics::ContactEvent> ended;
  // Changing the kind can end contacts that exist now, and those endings are reported like the
  // ones from disabling.
  _module->world().SetColliderTrigger(_id, trigger, &ended);
  _module->Deliver(ended);
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material) {
  _material = std::move(material);
  // Without a material the world gets default values, the same as at creation.
  if (_module && _id.Valid()) _module->world().SetColliderMaterial(_id, _material ? _material->data : PhysicMaterialData{});
}

void Collider::ShapeChanged() {
  if (_module && _id.Valid()) _module->world().SetColliderShape(_id, BuildShape(_scale));
}

// --- shapes ------------------------------------------------------------------------------------

void BoxCollider::Reflect(Reflector& r) {
  // The base fields are registered too; without this call "isTrigger" and "material" would be
  // missing from box templates.
  Collider::Reflect(r);
  r.field("center", &BoxCollider::_center).field("size", &BoxCollider::_size);
}
void BoxCollider::SetCenter(const Vec3& center) {
  _center = center;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vec3& size) {
  _size = size;
  ShapeChanged();
}
// The box is given by half extents, which must not go negative under mirroring, while the centre
// keeps its sign. Size (2, 1, 1) at scale (-3, 1, 1) gives halves (3, 0.5, 0.5), and centre (1, 0,
// 0) moves to (-3, 0, 0).
ShapeDesc BoxCollider::BuildShape(const Vec3& scale) const { return ShapeDesc::Box(glm::abs(_size * scale) * 0.5f, _center * scale); }

void SphereCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.field("center", &SphereCollider::_center).field("radius", &SphereCollider::_radius);
}
void SphereCollider::SetCenter(const Vec3& center) {
  _center = center;
  ShapeChanged();
}
void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}
ShapeDesc SphereCollider::BuildShape(const Vec3& scale) const {
  Vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 2, 3) becomes
  // 1.5.
  return ShapeDesc::Sphere(std::fabs(_radius) * std::max({s.x, s.y, s.z}), _center * scale);
}

void CapsuleCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.field("center", &CapsuleCollider::_center)
      .field("radius", &CapsuleCollider::_radius)
      .field("height", &CapsuleCollider::_height)
      .field("direction", &CapsuleCollider::_direction);
}
void CapsuleCollider::SetCenter(const Vec3& center) {
  _center = center;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
  _height = height;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
  _direction = direction;
  ShapeChanged();
}
ShapeDesc CapsuleCollider::BuildShape(const Vec3& scale) const {
  // Any integer can be stored as the direction, so it is clamped before it indexes the scale.
  int axis = std::clamp(_direction, 0, 2);
  Vec3 s = glm::abs(scale);
  // The two axes across the capsule, wrapping round: for axis 1 they are 2 and 0. Radius 0.5 and
  // height 2 at scale (1, 3, 2) give radius 1 and height 6.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float radius = std::fabs(_radius) * across;
  // The caps alone take two radii, so the height never falls below that. At scale (4, 1, 1) the
  // same capsule has radius 2 and height 4, which is a sphere.
  float height = std::max(std::fabs(_height) * s[axis], 2.0f * radius);
  return ShapeDesc::Capsule(radius, height, axis, _center * scale);
}

void MeshCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  r.field("sharedMesh", &MeshCollider::_sharedMesh);
}
void MeshCollider::SetSharedMesh(std::shared_ptr<CollisionMesh> mesh) {
  _sharedMesh = std::move(mesh);
  ShapeChanged();
}
ShapeDesc MeshCollider::BuildShape(const Vec3& scale) const {
  // The triangles are shared through the resource, so the scale is passed beside them and the
  // vertices stay unchanged. Without a mesh the shape gets a null pointer.
  return ShapeDesc::Mesh(_sharedMesh ? _sharedMesh->mesh : nullptr, scale);
}

}  // namespace eng
