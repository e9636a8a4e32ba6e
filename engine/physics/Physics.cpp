/*
 * Keeps transforms and the physics world in agreement, turns contacts into component callbacks,
 * and answers ray and overlap queries. Data flows out through SyncTransforms, which pushes changed
 * bodies and colliders, and back through WriteBack after a step; the transforms' changed flags
 * tell the two directions apart. The static queries find the module, let SyncForQuery decide
 * whether a push is due, ask the world, and translate collider ids back to components. Frame,
 * fixed-phase and step stamps shared by both sync functions keep repeated queries cheap. Without a
 * module, queries report no hits.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

// The work sits in the initialiser of a function-local static, so it runs once however many
// modules are constructed.
void RegisterPhysicsTypes() {
  static const bool registered = [] {
    RegisterComponent<Rigidbody>("Rigidbody");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<MeshCollider>("MeshCollider");
    // Every collider is a body of the world (a rigid body only moves colliders).
    TypeRegistry& registry = TypeRegistry::Instance();
    for (const TypeInfo* type : {&TypeOf<BoxCollider>(), &TypeOf<SphereCollider>(), &TypeOf<CapsuleCollider>(),
                                 &TypeOf<MeshCollider>()})
      registry.MarkAsBody(*type);
    return true;
  }();
  (void)registered;
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- module ------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule() : _world(std::make_unique<physics::PhysicsWorld>(0.02f)) { RegisterPhysicsTypes(); }

PhysicsModule::~PhysicsModule() {
  // Components outliving the module (an engine torn down in an unusual order) forget it.
  for (Rigidbody* b : _bodies) {
    b->_module = nullptr;
    b->_id = {};
    b->_inWorld = false;
  }
  for (Collider* c : _colliders) {
    c->_module = nullptr;
    c->_id = {};
    c->_inWorld = false;
    c->_owner = nullptr;
  }
}

// Never creates a module: callers get nullptr when there is no current engine or it has no
// physics.
PhysicsModule* PhysicsModule::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetModule<PhysicsModule>() : nullptr;
}

PhysicsModule& PhysicsModule::Get() {
  if (PhysicsModule* m = Find()) return *m;
  return *Engine::Get().AddModule<PhysicsModule>(module_order::Physics);
}

void PhysicsModule::OnAttach(Engine& engine) {
  _engine = &engine;
  // Replaces the 0.02 second step given in the constructor with the engine's own before anything
  // is simulated for it.
  _world->SetFixedDeltaTime(engine.time().fixedDeltaTime);
  engine.resources().RegisterLoader<PhysicMaterial>(&PhysicMaterial::Load);
  engine.resources().RegisterLoader<CollisionMesh>(&CollisionMesh::Load);
}

void PhysicsModule::OnFrameStart(float) { _world->BeginFrame(); }

// The order matters: the sync lets the step see transforms moved by code, and the write-back comes
// before delivery so handlers read the poses the step produced.
void PhysicsModule::FixedStep(float fixedDeltaTime) {
  // A zero or negative step length is not passed on; the world then steps with the length it
  // already has.
  if (fixedDeltaTime > 0.0f && fixedDeltaTime != _world->fixedDeltaTime()) _world->SetFixedDeltaTime(fixedDeltaTime);
  SyncTransforms();
  _world->Step();
  WriteBack();
  Deliver(_world->stepEvents());
}

void PhysicsModule::SyncTransforms() {
  // Every query runs this, so it stays a plain pass over cached pointers when nothing moved.
  for (Rigidbody* b : _bodies) {
    if (!b->InWorld()) continue;
    Transform* t = b->_transform;
    // An unmoved body is not pushed, so its pose in the world stays as the last step left it.
    if (t->hasChanged()) _world->SetBodyPose(b->_id, {t->position(), t->rotation()});
  }
  // Index loop: a collider changing owner never adds or removes entries here. Flags are cleared
  // only once every collider has been pushed: an object may carry several colliders, and each
  // of them must still see that its transform moved.
  for (size_t i = 0; i < _colliders.size(); ++i) {
    Collider* c = _colliders[i];
    // Called even for unmoved colliders, because SyncCollider compares the layer before it looks
    // at the changed flag.
    if (c->_inWorld) SyncCollider(*c, false);
  }
  for (Collider* c : _colliders)
    if (c->_inWorld) c->_transform->SetHasChanged(false);
  for (Rigidbody* b : _bodies)
    if (b->InWorld()) b->_transform->SetHasChanged(false);
  // These three stamps describe the stretch just synced; SyncForQuery skips its pass while all of
  // them still match.
  _syncedFrame = _engine ? _engine->time().frameCount : -1;
  _syncedInFixed = _engine && _engine->time().inFixedTimeStep;
  _syncedStep = _world->stepCount();
}

void PhysicsModule::SyncForQuery() {
  // The first query of each stretch between steps (per frame, fixed-step or not) pushes what
  // code moved; a full pass over every collider is too dear to repeat for each ray.
  int64_t frame = _engine ? _engine->time().frameCount : -1;
  bool inFixed = _engine && _engine->time().inFixedTimeStep;
  // Example: after a sync in frame 10 at step count 40, further queries return here, even if code
  // moved something in between. Once a step makes the count 41, the next query syncs again, though
  // the frame is the same.
  if (frame == _syncedFrame && inFixed == _syncedInFixed && _world->stepCount() == _syncedStep) return;
  SyncTransforms();
}

// Without an owner this is the collider's world pose; with one, its pose in the body's frame.
// Example: body at (5,0,0) turned 90° about y, collider at (7,0,0): the offset (2,0,0) turned back
// gives (0,0,2). The body's scale is not divided out, so offsets stay in world units.
Pose PhysicsModule::ColliderPose(const Collider& c, const Rigidbody* owner) const {
  const Transform* t = c.transform();
  Pose pose{t->position(), t->rotation()};
  if (!owner) return pose;
  const Transform* bt = owner->transform();
  Quat inv = glm::inverse(bt->rotation());
  // Normalising keeps rounding in the quaternion product from leaving a rotation that is not of
  // unit length.
  return {inv * (pose.position - bt->position()), glm::normalize(inv * pose.rotation)};
}

// Moves a collider between bodies, or to none, keeping three things in agreement: the bodies'
// collider lists, the cached owner and pose, and the world. The pose must be worked out afresh
// because it is relative to the new owner.
void PhysicsModule::Attach(Collider& c, Rigidbody* owner) {
  if (c._owner && c._owner != owner) {
    auto& list = c._owner->_colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  // The owner test keeps a collider from being listed twice when it is attached again to the same
  // body.
  if (owner && c._owner != owner) owner->_colliders.push_back(&c);
  c._owner = owner;
  c._pose = ColliderPose(c, owner);
  _world->AttachCollider(c._id, owner ? owner->_id : physics::BodyId{}, c._pose);
  // Scale is checked here too, since SyncCollider returns straight after attaching and would
  // otherwise miss a scale change made together with the move.
  Vec3 scale = c.transform()->lossyScale();
  if (scale != c._scale) {
    c._scale = scale;
    _world->SetColliderShape(c._id, c.BuildShape(scale));
  }
}

void PhysicsModule::SyncCollider(Collider& c, bool force) {
  int layer = c.gameObject()->layer();
  if (layer != c._layer) {
    c._layer = layer;
    _world->SetColliderLayer(c._id, layer);
  }
  // Nothing below is needed for an unmoved transform; force carries on regardless of the flag.
  if (!force && !c._transform->hasChanged()) return;
  Rigidbody* owner = c.FindOwner();
  if (owner != c._owner) {
    Attach(c, owner);
    return;
  }
  Pose pose = ColliderPose(c, owner);
  // The comparison is exact and uses the pose relative to the owner, so a collider whose relative
  // pose is unchanged costs the world no update.
  if (pose.position != c._pose.position || pose.rotation != c._pose.rotation) {
    c._pose = pose;
    _world->SetColliderPose(c._id, pose);
  }
  Vec3 scale = c.transform()->lossyScale();
  if (scale != c._scale) {
    c._scale = scale;
    _world->SetColliderShape(c._id, c.BuildShape(scale));
  }
}

// Copies the poses from the step to the transforms, then clears the flags so the next sync does
// not push the world's own results back as if code had moved them.
void PhysicsModule::WriteBack() {
  for (Rigidbody* b : _bodies) {
    if (!b->InWorld()) continue;
    Pose p = _world->bodyPose(b->_id);
    Transform* t = b->_transform;
    if (t->position() != p.position || t->rotation() != p.rotation) t->SetPositionAndRotation(p.position, p.rotation);
  }
  // The write-back moved the bodies' subtrees; nothing was moved by code since the sync.
  for (Rigidbody* b : _bodies)
    if (b->InWorld()) b->_transform->SetHasChanged(false);
  for (Collider* c : _colliders)
    if (c->_inWorld) c->_transform->SetHasChanged(false);
}

void PhysicsModule::Add(Rigidbody* body) { _bodies.push_back(body); }
void PhysicsModule::Remove(Rigidbody* body) { _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), body), _bodies.end()); }
void PhysicsModule::Add(Collider* collider) { _colliders.push_back(collider); }
// Erasing in place keeps the remaining colliders in the order they were added; a pointer that is
// not listed changes nothing.
void PhysicsModule::Remove(Collider* collider) {
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), collider), _colliders.end());
}

// Colliders whose owner stays the same are left alone here; if they moved, the next sync updates
// their pose.
void PhysicsModule::Rehome(GameObject& root) {
  std::vector<Collider*> list;
  root.GetComponentsInChildren<Collider>(list, true);
  for (Collider* c : list) {
    if (!c->_id.Valid() || !c->_inWorld) continue;  // disabled ones look again when enabled
    Rigidbody* owner = c->FindOwner();
    if (owner != c->_owner) Attach(*c, owner);
  }
}

// Each event is offered to both sides, A first. The refs are read again for every side, so a
// collider destroyed by an earlier handler ends that event instead of being used.
void PhysicsModule::Deliver(const std::vector<physics::ContactEvent>& events) {
  if (events.empty()) return;
  struct Item {
    physics::ContactEvent e;
    Ref<Collider> a, b;
  };
  // Handlers may change the world (even step-less: disable, destroy); work on a copy.
  std::vector<Item> items;
  items.reserve(events.size());
  for (const physics::ContactEvent& e : events)
    items.push_back({e, static_cast<Collider*>(e.userA), static_cast<Collider*>(e.userB)});

  auto send = [](Collider& receiver, Collider& other, const physics::ContactEvent& e, bool receiverIsA) {
    // A collider on a child of its body's object reports to both objects; when they are the same
    // object, the second target stays null so it is not told twice.
    Ref<GameObject> targets[2] = {receiver.gameObject(), nullptr};
    if (receiver._owner && receiver._owner->gameObject() != receiver.gameObject()) targets[1] = receiver._owner->gameObject();
    Collision collision;
    if (!e.trigger) {
      collision.collider = &other;
      collision.gameObject = other.gameObject();
      collision.rigidbody = other._owner;
      collision.rigidbodyObject = other._owner ? other._owner->gameObject() : nullptr;
      collision.point = e.point;
      // Normal and velocity are flipped to suit the receiver, with opposite signs. For an event
      // normal (0,1,0) and velocity (0,-3,0), A receives (0,1,0) and (0,3,0), B receives (0,-1,0)
      // and (0,-3,0).
      collision.normal = receiverIsA ? e.normal : -e.normal;
      collision.relativeVelocity = receiverIsA ? -e.relativeVelocity : e.relativeVelocity;
      collision.contactCount = 1;
    }
    Ref<Collider> otherRef(&other);
    for (Ref<GameObject>& target : targets) {
      GameObject* o = target.Get();
      // Tested before each target, because the first target's handler may deactivate or destroy
      // the second, or destroy the other collider.
      if (!o || !o->activeInHierarchy() || !otherRef) continue;
      using Kind = physics::ContactEvent::Kind;
      if (e.trigger) {
        if (e.kind == Kind::Enter) o->SendTriggerEnter(other);
        else if (e.kind == Kind::Stay) o->SendTriggerStay(other);
        else o->SendTriggerExit(other);
      } else {
        if (e.kind == Kind::Enter) o->SendCollisionEnter(collision);
        else if (e.kind == Kind::Stay) o->SendCollisionStay(collision);
        else o->SendCollisionExit(collision);
      }
    }
  };

  for (Item& item : items) {
    const physics::ContactEvent& e = item.e;
    // Exits bypass the touching test below, which a pair that has come apart would fail.
    bool exit = e.kind == physics::ContactEvent::Kind::Exit;
    for (int side = 0; side < 2; ++side) {
      Collider* receiver = side == 0 ? item.a.Get() : item.b.Get();
      Collider* other = side == 0 ? item.b.Get() : item.a.Get();
      if (!receiver || !other) break;
      // A pair that ended while earlier events were handled has had its exit already.
      if (!exit && !_world->AreTouching(e.a, e.b)) break;
      send(*receiver, *other, e, side == 0);
    }
  }
}

// --- facade ------------------------------------------------------------------------------------

namespace {

// An id the world no longer holds gives nullptr, so callers must check the result.
Collider* ColliderOf(physics::PhysicsWorld& world, physics::ColliderId id) {
  return world.IsValid(id) ? static_cast<Collider*>(world.colliderUser(id)) : nullptr;
}

PhysicsModule* QueryModule() {
  PhysicsModule* m = PhysicsModule::Find();
  if (m) m->SyncForQuery();
  return m;
}

}  // namespace

// On a miss the caller's hit is left untouched. A hit whose collider has no component behind it
// counts as no hit, though the fields are filled.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  PhysicsModule* m = QueryModule();
  if (!m) return false;
  physics::RayHit h;
  if (!m->world().Raycast(origin, direction, maxDistance, layerMask, h)) return false;
  hit.collider = ColliderOf(m->world(), h.collider);
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return hit.collider != nullptr;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask) {
  std::vector<RaycastHit> out;
  PhysicsModule* m = QueryModule();
  if (!m) return out;
  std::vector<physics::RayHit> hits;
  m->world().RaycastAll(origin, direction, maxDistance, layerMask, hits);
  for (const physics::RayHit& h : hits) {
    if (Collider* c = ColliderOf(m->world(), h.collider)) out.push_back({c, h.point, h.normal, h.distance});
  }
  return out;
}

void Physics::RaycastFan(const Vec3& origin, const Quat& plane, float startAngle, float step, int count, float maxDistance,
                         uint32_t layerMask, float* distances, Collider** hitColliders, physics::FanMemo* memo,
                         bool leaveWorld) {
  if (count <= 0) return;
  // Without a memo the request to leave the world alone is dropped, and the fan syncs like any
  // other query.
  leaveWorld = leaveWorld && memo != nullptr;
  PhysicsModule* m = leaveWorld ? PhysicsModule::Find() : QueryModule();
  if (!m) {
    // With no module every ray reads as a miss, so callers never see stale array contents.
    std::fill(distances, distances + count, -1.0f);
    if (hitColliders) std::fill(hitColliders, hitColliders + count, nullptr);
    return;
  }
  physics::FlatRayScan& scan = m->flatScan();
  // Turns an unlimited distance into a finite one: kInfinity becomes 1e6, while 30 stays 30.
  float range = std::min(maxDistance, 1e6f);
  // Kept between calls on each thread, so a repeated fan of the same size need not allocate.
  thread_local std::vector<physics::ColliderId> ids;
  ids.resize(static_cast<size_t>(count));
  if (memo != nullptr) {
    // The memo path needs the id buffer even when the caller wants no colliders.
    scan.CastFanRemembered(m->world(), origin, plane, range, layerMask, startAngle, step, count, range, distances,
                           ids.data(), *memo, !leaveWorld);
  } else {
    scan.Build(m->world(), origin, plane, range, layerMask);
    if (!hitColliders) {
      scan.CastFan(startAngle, step, count, range, distances);
      return;
    }
    scan.CastFan(startAngle, step, count, range, distances, ids.data());
  }
  if (!hitColliders) return;
  // Neighbouring rays mostly meet the same collider: look each one up once per run of rays.
  physics::ColliderId lastId;
  Collider* last = ColliderOf(m->world(), lastId);
  for (int i = 0; i < count; ++i) {
    const physics::ColliderId id = ids[static_cast<size_t>(i)];
    // For ids A, A, A, B, B, none this makes four lookups, counting the one before the loop,
    // instead of six.
    if (!(id == lastId)) {
      lastId = id;
      last = ColliderOf(m->world(), id);
    }
    hitColliders[i] = last;
  }
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, bool includeTriggers) {
  std::vector<Collider*> out;
  PhysicsModule* m = QueryModule();
  if (!m) return out;
  std::vector<physics::ColliderId> ids;
  m->world().OverlapSphere(center, radius, layerMask, ids, includeTriggers);
  for (physics::ColliderId id : ids)
    if (Collider* c = ColliderOf(m->world(), id)) out.push_back(c);
  return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask, bool includeTriggers) {
  std::vector<Collider*> out;
  PhysicsModule* m = QueryModule();
  if (!m) return out;
  std::vector<physics::ColliderId> ids;
  m->world().OverlapBox(center, halfExtents, rotation, layerMask, ids, includeTriggers);
  for (physics::ColliderId id : ids)
    if (Collider* c = ColliderOf(m->world(), id)) out.push_back(c);
  return out;
}

// Reading gravity does not add a module and falls back to a default; setting it goes through Get,
// which adds one if missing.
Vec3 Physics::gravity() {
  PhysicsModule* m = PhysicsModule::Find();
  return m ? m->world().gravity() : Vec3(0.0f, -9.81f, 0.0f);
}
void Physics::SetGravity(const Vec3& gravity) { PhysicsModule::Get().world().SetGravity(gravity); }
// The world stores which layers collide, the opposite sense of ignore, hence the negation here and
// in the getter.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsModule::Get().world().SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsModule* m = PhysicsModule::Find();
  return m ? !m->world().LayersCollide(a, b) : false;
}
void Physics::PrepareQueries() {
  if (PhysicsModule* m = QueryModule()) m->world().TidyTrees();
}

// Runs the full pass regardless of the stamps, so colliders moved since the last query of the same
// stretch are seen by the next one.
void Physics::SyncTransforms() {
  if (PhysicsModule* m = PhysicsModule::Find()) m->SyncTransforms();
}

}  // namespace eng
