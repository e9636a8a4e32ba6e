// Queries: rays over a flat tree of the static colliders' bounds (rebuilt when they come or go,
// refitted when they move) and over the bodies one by one, Bullet's own ray test to check
// against, sphere and box overlaps, and the solid shapes within a box.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/ShapeQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace eng::physics {

// Moves the ray into the shape's own space and tests it there. The transform only rotates and
// shifts, so t means the same distance in both spaces and just the normal has to be turned back.
// normal is written only on a hit.
bool PhysicsWorld::Impl::RayVsCollider(uint32_t ci, const btTransform& shapeWorld, const Vec3& o, const Vec3& d, float maxT,
                   float& t, Vec3& normal) const {
  const ColliderRec& c = colliders[ci];
  const btMatrix3x3& basis = shapeWorld.getBasis();
  glm::mat3 r = FromBt(basis);
  // For a rotation matrix the transpose is the inverse, so the basis must carry no scale.
  glm::mat3 rt = glm::transpose(r);
  Vec3 lo = rt * (o - FromBt(shapeWorld.getOrigin()));
  Vec3 ld = rt * d;
  Vec3 ln;
  bool hit = false;
  const ShapeDesc& s = c.desc.shape;
  switch (s.type) {
    case ShapeType::Box:
      // The lower bound keeps a flat or zero-sized box thick enough to be hit, and abs accepts
      // negative extents.
      hit = shapes::RayBox(lo, ld, glm::max(glm::abs(s.halfExtents), Vec3(kMinHalfExtent)), maxT, t, ln);
      break;
    case ShapeType::Sphere: hit = shapes::RaySphere(lo, ld, std::fabs(s.radius), maxT, t, ln); break;
    case ShapeType::Capsule: {
      float rad = std::fabs(s.radius);
      // height includes both caps, so the straight part is what remains. Height 2 with radius 0.5
      // gives half = 0.5; height 0.6 gives 0.3 - 0.5, which is clamped to 0 and leaves a sphere.
      float half = std::max(0.0f, std::fabs(s.height) * 0.5f - rad);
      hit = shapes::RayCapsule(lo, ld, s.axis, half, rad, maxT, t, ln);
      break;
    }
    case ShapeType::Mesh: hit = c.mesh->Raycast(lo, ld, maxT, t, ln); break;
  }
  if (!hit) return false;
  normal = r * ln;
  return true;
}

// Tells whether the ray starts inside the solid, with the same sizes as RayVsCollider so that both
// agree on the shape. The ray queries use it to leave out solids that surround their origin.
bool PhysicsWorld::Impl::ContainsOrigin(uint32_t ci, const btTransform& shapeWorld, const Vec3& o) const {
  const ColliderRec& c = colliders[ci];
  glm::mat3 rt = glm::transpose(FromBt(shapeWorld.getBasis()));
  Vec3 lo = rt * (o - FromBt(shapeWorld.getOrigin()));
  const ShapeDesc& s = c.desc.shape;
  switch (s.type) {
    case ShapeType::Box: return shapes::BoxContains(lo, glm::max(glm::abs(s.halfExtents), Vec3(kMinHalfExtent)));
    // Squaring makes the sign of the radius irrelevant; a point on the surface counts as inside.
    case ShapeType::Sphere: return glm::dot(lo, lo) <= s.radius * s.radius;
    case ShapeType::Capsule: {
      float rad = std::fabs(s.radius);
      return shapes::CapsuleContains(lo, s.axis, std::max(0.0f, std::fabs(s.height) * 0.5f - rad), rad);
    }
    // A mesh is treated as a surface without an inside, so it is not skipped for containing the
    // origin.
    case ShapeType::Mesh: return false;
  }
  return false;
}

// Calls fn with a collider index and its world transform for the solids of an object that pass the
// mask. Objects of another owner are skipped.
template <typename Fn>
void PhysicsWorld::Impl::ForEachSolid(const btCollisionObject* obj, uint32_t mask, Fn&& fn) const {
  if (obj->getUserPointer() != this) return;
  int index = obj->getUserIndex();
  if (obj->getUserIndex2() == kColliderObject) {
    const ColliderRec& c = colliders[static_cast<size_t>(index)];
    if (c.desc.isTrigger || !((mask >> c.desc.layer) & 1u)) return;
    fn(static_cast<uint32_t>(index), obj->getWorldTransform());
    return;
  }
  const BodyRec& b = bodies[static_cast<size_t>(index)];
  // The body's combined bits give a quick way out. They may match through a single child, so the
  // loop still tests each child's own layer.
  if (!(b.layerBits & mask)) return;
  const btTransform& bt = b.rb->getWorldTransform();
  for (size_t k = 0; k < b.children.size(); ++k) {
    uint32_t ci = b.children[k];
    if (!((mask >> colliders[ci].desc.layer) & 1u)) continue;
    // Child k of the compound must belong to b.children[k]; its transform is relative to the body.
    fn(ci, bt * b.compound->getChildTransform(static_cast<int>(k)));
  }
}

// Reads the bounds from the broadphase proxy, so the collider's object must be in the world and
// its proxy up to date.
void PhysicsWorld::Impl::ItemBounds(const ColliderRec& c, RayItem& item) {
  const btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
  item.mn = FromBt(proxy->m_aabbMin);
  item.mx = FromBt(proxy->m_aabbMax);
}

// Builds the node for the half-open range [begin, end), which must not be empty, and returns its
// index. The node takes its place before its children do, which the refit in UpdateRayTree relies
// on.
int32_t PhysicsWorld::Impl::BuildRayNode(int32_t begin, int32_t end) const {
  int32_t index = static_cast<int32_t>(rayNodes.size());
  rayNodes.emplace_back();
  Vec3 mn(1e30f), mx(-1e30f), cmn(1e30f), cmx(-1e30f);
  for (int32_t i = begin; i < end; ++i) {
    const RayItem& it = rayItems[static_cast<size_t>(i)];
    mn = glm::min(mn, it.mn);
    mx = glm::max(mx, it.mx);
    Vec3 c = (it.mn + it.mx) * 0.5f;
    cmn = glm::min(cmn, c);
    cmx = glm::max(cmx, c);
  }
  // Nodes are reached by index here because the recursive calls grow rayNodes and can move it in
  // memory.
  rayNodes[static_cast<size_t>(index)].mn = mn;
  rayNodes[static_cast<size_t>(index)].mx = mx;
  // A leaf points to one or two neighbouring items. Readers know a leaf by its positive count, so
  // inner nodes must not set one.
  if (end - begin <= 2) {
    rayNodes[static_cast<size_t>(index)].a = begin;
    rayNodes[static_cast<size_t>(index)].count = end - begin;
    return index;
  }
  Vec3 ext = cmx - cmn;
  // Splits along the axis where the box centres spread most. An extent of (5, 2, 9) picks axis 2.
  int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
  // Halving by number of items keeps the tree shallow even when boxes share one spot: five items
  // split into 2 and 3.
  int32_t mid = (begin + end) / 2;
  std::nth_element(rayItems.begin() + begin, rayItems.begin() + mid, rayItems.begin() + end,
                   [axis](const RayItem& x, const RayItem& y) {
                     // The sum of both bounds is twice the centre, which orders the same. Equal
                     // centres fall back to the collider index, so the comparison has no ties.
                     float cx = x.mn[axis] + x.mx[axis], cy = y.mn[axis] + y.mx[axis];
                     return cx != cy ? cx < cy : x.collider < y.collider;
                   });
  int32_t left = BuildRayNode(begin, mid);
  int32_t right = BuildRayNode(mid, end);
  rayNodes[static_cast<size_t>(index)].a = left;
  rayNodes[static_cast<size_t>(index)].b = right;
  return index;
}

// Brings the tree up to date on demand, so changes made between two queries cost one update. A
// rebuild also covers moved bounds; if colliders only moved, the node layout stays and just the
// boxes are refitted.
void PhysicsWorld::Impl::UpdateRayTree() const {
  if (rayTreeDirty) {
    rayItems.clear();
    rayLarge.clear();
    Vec3 mn(1e30f), mx(-1e30f);
    for (uint32_t ci = 0; ci < colliders.size(); ++ci) {
      const ColliderRec& c = colliders[ci];
      // The tree holds static solids only. Body colliders are tested through their bodies in
      // WalkRay, and triggers are not hit by rays.
      if (!c.alive || !c.objectInWorld || c.desc.body.Valid() || c.desc.isTrigger) continue;
      RayItem item;
      item.collider = ci;
      ItemBounds(c, item);
      rayItems.push_back(item);
      mn = glm::min(mn, item.mn);
      mx = glm::max(mx, item.mx);
    }
    if (rayItems.size() > 8) {
      Vec3 scene = mx - mn;
      // Boxes longer than a quarter of the scene's longest side go to a separate list, as they
      // would swell the bounds of nodes above them. In a scene of 200 by 20 by 100 the limit is
      // 50: a floor 200 wide moves out, a crate of 2 stays.
      float limit = 0.25f * std::max({scene.x, scene.y, scene.z});
      auto large = [limit](const RayItem& it) {
        Vec3 e = it.mx - it.mn;
        return std::max({e.x, e.y, e.z}) > limit;
      };
      for (const RayItem& it : rayItems)
        if (large(it)) rayLarge.push_back(it);
      rayItems.erase(std::remove_if(rayItems.begin(), rayItems.end(), large), rayItems.end());
    }
    rayNodes.clear();
    // There may be no items left once the large ones are out; WalkRay checks for an empty node
    // list.
    if (!rayItems.empty()) BuildRayNode(0, static_cast<int32_t>(rayItems.size()));
    rayTreeDirty = rayBoundsDirty = false;
  } else if (rayBoundsDirty) {
    // Items keep their places, so the ranges stored in the leaves remain right. Which items count
    // as large is not decided again until the next rebuild.
    for (RayItem& item : rayItems) ItemBounds(colliders[item.collider], item);
    for (RayItem& item : rayLarge) ItemBounds(colliders[item.collider], item);
    // Children follow their parent in the array: refit from the back.
    for (size_t k = rayNodes.size(); k-- > 0;) {
      RayNode& n = rayNodes[k];
      if (n.count > 0) {
        n.mn = Vec3(1e30f);
        n.mx = Vec3(-1e30f);
        for (int32_t i = 0; i < n.count; ++i) {
          n.mn = glm::min(n.mn, rayItems[static_cast<size_t>(n.a + i)].mn);
          n.mx = glm::max(n.mx, rayItems[static_cast<size_t>(n.a + i)].mx);
        }
      } else {
        n.mn = glm::min(rayNodes[static_cast<size_t>(n.a)].mn, rayNodes[static_cast<size_t>(n.b)].mn);
        n.mx = glm::max(rayNodes[static_cast<size_t>(n.a)].mx, rayNodes[static_cast<size_t>(n.b)].mx);
      }
    }
    rayBoundsDirty = false;
  }
}

namespace {

// Entry distance of the ray into a box, or a miss (beyond `limit`).
[[gnu::always_inline]] static inline bool RayAabb(const Vec3& o, const Vec3& inv, const Vec3& mn, const Vec3& mx, float limit, float& tEnter) {
  // Starting the interval at 0 rejects boxes behind the origin and gives an entry distance of 0
  // when the origin is inside.
  float t0 = 0.0f, t1 = limit;
  tEnter = 0.0f;
  for (int k = 0; k < 3; ++k) {
    float a = (mn[k] - o[k]) * inv[k], b = (mx[k] - o[k]) * inv[k];
    // A negative direction meets the far face first. With inv = -1, origin 0 and a slab from -4 to
    // -2, a = 4 and b = 2 swap to 2 and 4.
    if (a > b) std::swap(a, b);
    if (!(a <= b)) {  // NaN from a zero direction on a slab face: inside if within the slab
      if (o[k] < mn[k] || o[k] > mx[k]) return false;
      continue;
    }
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    // The strict comparison keeps a box entered exactly at the limit, so a hit as near as the
    // current best can still be compared.
    if (t0 > t1) return false;
  }
  tEnter = t0;
  return true;
}

}  // namespace

// Feeds the collector the solids whose bounds the ray enters: first the tree, then the large
// items, then the bodies. The collector supplies o, d, mask, Limit() and Test(). Since Limit() may
// shrink after a hit, it is asked again at each box.
template <typename Collector>
void PhysicsWorld::Impl::WalkRay(Collector& cb) const {
  UpdateRayTree();
  Vec3 inv;
  // A zero component gets a huge inverse. With origin 0, the slab from -1 to 1 then spans -1e30 to
  // 1e30 and does not restrict the ray, while one from 2 to 3 begins at 2e30, far past the limit.
  for (int k = 0; k < 3; ++k) inv[k] = cb.d[k] == 0.0f ? 1e30f : 1.0f / cb.d[k];
  if (!rayNodes.empty()) {
    int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const RayNode& n = rayNodes[static_cast<size_t>(stack[--top])];
      float t;
      // The box was already tested when pushed, but a hit found since then may have moved the
      // limit in front of it.
      if (!RayAabb(cb.o, inv, n.mn, n.mx, cb.Limit(), t)) continue;
      if (n.count > 0) {
        for (int32_t i = 0; i < n.count; ++i) {
          uint32_t ci = rayItems[static_cast<size_t>(n.a + i)].collider;
          const ColliderRec& c = colliders[ci];
          if ((cb.mask >> c.desc.layer) & 1u) cb.Test(ci, c.object->getWorldTransform());
        }
        continue;
      }
      // Nearer child on top, so it is walked first and prunes the other.
      const RayNode& l = rayNodes[static_cast<size_t>(n.a)];
      float tl = 0.0f, tr = 0.0f;
      bool hl = RayAabb(cb.o, inv, l.mn, l.mx, cb.Limit(), tl);
      bool hr = RayAabb(cb.o, inv, rayNodes[static_cast<size_t>(n.b)].mn, rayNodes[static_cast<size_t>(n.b)].mx, cb.Limit(), tr);
      // A descent leaves at most one waiting sibling per level, and halving keeps the levels near
      // log2 of the item count, so the stack of 64 has ample room.
      if (hl && hr && top + 2 <= 64) {
        if (tl <= tr) {
          stack[top++] = n.b;
          stack[top++] = n.a;
        } else {
          stack[top++] = n.a;
          stack[top++] = n.b;
        }
      } else if (hl && top < 64) {
        stack[top++] = n.a;
      } else if (hr && top < 64) {
        stack[top++] = n.b;
      }
    }
  }
  for (const RayItem& item : rayLarge) {
    const ColliderRec& c = colliders[item.collider];
    float t;
    if ((cb.mask >> c.desc.layer) & 1u && RayAabb(cb.o, inv, item.mn, item.mx, cb.Limit(), t))
      cb.Test(item.collider, c.object->getWorldTransform());
  }
  // Bodies are not in the tree, so moving them does not cost a refit. They are tried one by one,
  // with the mask test ahead of the dearer box test.
  for (uint32_t bi = 0; bi < bodies.size(); ++bi) {
    const BodyRec& b = bodies[bi];
    if (!b.alive || !b.inWorld || !(b.layerBits & cb.mask)) continue;
    const btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
    float t;
    if (!proxy || !RayAabb(cb.o, inv, FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax), cb.Limit(), t)) continue;
    ForEachSolid(b.rb.get(), cb.mask, [&](uint32_t ci, const btTransform& xf) { cb.Test(ci, xf); });
  }
}

namespace {

// Gathers hits in one of two ways: the nearest only, or with all set, one entry for each solid
// hit. In the second case hits must point to a list before the walk begins.
struct RayCollector : btBroadphaseRayCallback {
  const PhysicsWorld::Impl* impl;
  Vec3 o, d;
  float maxT;
  uint32_t mask;
  bool all = false;
  std::vector<RayHit>* hits = nullptr;
  RayHit best;
  bool found = false;

  RayCollector(const PhysicsWorld::Impl* i, const Vec3& origin, const Vec3& dir, float maxDist, uint32_t layerMask)
      : impl(i), o(origin), d(dir), maxT(maxDist), mask(layerMask) {
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
    }
    m_lambda_max = maxDist;
  }

  // In nearest mode the best hit so far shortens the ray, which prunes further boxes. When
  // gathering all hits, the full length has to stay.
  float Limit() const { return all || !found ? maxT : best.distance; }

  void Test(uint32_t ci, const btTransform& xf) {
    float t;
    Vec3 n;
    if (!impl->RayVsCollider(ci, xf, o, d, Limit(), t, n)) return;
    // This runs after the hit test so that only solids actually hit pay for it. A solid around the
    // origin is dropped altogether, its far side included.
    if (impl->ContainsOrigin(ci, xf, o)) return;
    RayHit h{impl->CId(ci), o + d * t, n, t};
    if (all) {
      hits->push_back(h);
    } else if (!found || t < best.distance || (t == best.distance && ci < best.collider.index)) {
      // At equal distance a hit gets here only with a lower collider index, so the order of the
      // walk does not decide.
      best = h;
      found = true;
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    impl->ForEachSolid(obj, mask, [&](uint32_t ci, const btTransform& xf) { Test(ci, xf); });
    return true;
  }
};

}  // namespace

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask, RayHit& hit) const {
  const_cast<Impl*>(this)->OptimizeTreesIfNeeded();
  // With a unit direction, the ray parameter t is the distance in world units.
  Vec3 d = math::SafeNormalize(direction);
  // Written as a negation so that a NaN distance is refused along with zero and negative ones. hit
  // stays untouched whenever false is returned.
  if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
  // Caps very long or infinite rays at 1e6, far below the 1e30 that WalkRay uses for zero
  // directions.
  float len = std::min(maxDistance, 1e6f);
  RayCollector cb(this, origin, d, len, mask);
  WalkRay(cb);
  if (!cb.found) return false;
  hit = cb.best;
  return true;
}

void PhysicsWorld::Impl::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask, std::vector<RayHit>& hits) const {
  // Cleared before the early return, so a refused ray leaves an empty list and not old hits.
  hits.clear();
  const_cast<Impl*>(this)->OptimizeTreesIfNeeded();
  Vec3 d = math::SafeNormalize(direction);
  if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return;
  float len = std::min(maxDistance, 1e6f);
  RayCollector cb(this, origin, d, len, mask);
  cb.all = true;
  cb.hits = &hits;
  WalkRay(cb);
  // Hits arrive in walk order. Sorting by distance, then by collider index, gives the same list
  // whatever the shape of the tree.
  std::sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.collider.index < y.collider.index;
  });
}

// ===============================================================================================

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RayHit& hit) const {
  return _impl->Raycast(origin, direction, maxDistance, layerMask, hit);
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                              std::vector<RayHit>& hits) const {
  _impl->RaycastAll(origin, direction, maxDistance, layerMask, hits);
}

// Finds the nearest hit through Bullet's own ray test under the same rules as Raycast: no
// triggers, layers per child, and no solids around the origin.
bool PhysicsWorld::RaycastBullet(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                 RayHit& hit) const {
  _impl->OptimizeTreesIfNeeded();
  const Impl& w = *_impl;
  Vec3 d = math::SafeNormalize(direction);
  if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDistance);

  struct Cb : btCollisionWorld::ClosestRayResultCallback {
    const Impl* impl;
    uint32_t mask;
    Vec3 o;
    int collider = -1;
    Cb(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      Owner owner = impl->OwnerOf(obj);
      // Tests the body's combined layers only; addSingleResult checks the layer of the child that
      // was hit.
      return !owner.trigger && (owner.layerBits & mask) != 0;
    }
    using Owner = Impl::Owner;
    // Returning the current closest fraction unchanged ignores a hit and lets the search go on at
    // the same length. The base class records accepted hits and shortens the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const btCollisionObject* obj = r.m_collisionObject;
      // For a compound shape, Bullet passes the child's index in m_triangleIndex. For a lone mesh
      // the field is a real triangle number, so it is not used as a part there.
      int part = obj->getUserIndex2() == kBodyObject && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      int ci = impl->ColliderFor(obj, part);
      if (ci < 0) return m_closestHitFraction;
      const ColliderRec& c = impl->colliders[static_cast<size_t>(ci)];
      if (!((mask >> c.desc.layer) & 1u)) return m_closestHitFraction;
      btTransform xf = obj->getWorldTransform();
      if (obj->getUserIndex2() == kBodyObject) {
        const BodyRec& b = impl->bodies[static_cast<size_t>(obj->getUserIndex())];
        // ContainsOrigin needs the child's own world transform, not the one of the whole body.
        xf = xf * b.compound->getChildTransform(c.childIndex);
      }
      if (impl->ContainsOrigin(static_cast<uint32_t>(ci), xf, o)) return m_closestHitFraction;
      collider = ci;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } cb(from, to);
  cb.impl = &w;
  cb.mask = layerMask;
  cb.o = origin;
  // Triangles are hit from their front side only and keep their own normal, and convex shapes go
  // through the GJK cast.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_KeepUnflippedNormal |
               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w.world.rayTest(from, to, cb);
  if (!cb.hasHit() || cb.collider < 0) return false;
  hit.collider = w.CId(static_cast<uint32_t>(cb.collider));
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  // The fraction runs along from to to, so 0.25 of a 40 unit ray is 10 units.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

namespace {

// Tests a temporary object against the world without adding it. out receives a collider once, in
// index order, however many contact points it has.
void OverlapTest(const PhysicsWorld::Impl& w, btCollisionShape* shape, const btTransform& xf, uint32_t mask,
                 bool includeTriggers, std::vector<ColliderId>& out) {
  out.clear();
  const_cast<PhysicsWorld::Impl&>(w).OptimizeTreesIfNeeded();
  btCollisionObject probe;
  probe.setCollisionShape(shape);
  probe.setWorldTransform(xf);
  struct Cb : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<uint32_t> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto owner = impl->OwnerOf(obj);
      if (owner.trigger && !triggers) return false;
      return (owner.layerBits & mask) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points that are merely close; a positive distance means the shapes do
      // not touch yet.
      if (cp.getDistance() > 0.0f) return 0;
      // Bullet may hand over the two objects in either order, so the side and its child index are
      // chosen by comparing with the probe.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = firstIsProbe ? index1 : index0;
      int ci = impl->ColliderFor(other, index);
      if (ci < 0) return 0;
      // needsCollision passed the whole body if one child matched, so the touched child is checked
      // for itself.
      if (!((mask >> impl->colliders[static_cast<size_t>(ci)].desc.layer) & 1u)) return 0;
      found.push_back(static_cast<uint32_t>(ci));
      return 0;
    }
  } cb;
  cb.impl = &w;
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = includeTriggers;
  const_cast<btDiscreteDynamicsWorld&>(w.world).contactTest(&probe, cb);
  // unique removes only neighbours, so the sort has to come first.
  std::sort(cb.found.begin(), cb.found.end());
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (uint32_t ci : cb.found) out.push_back(w.CId(ci));
}

}  // namespace

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                                 bool includeTriggers) const {
  // A zero or negative radius becomes kMinHalfExtent, which makes the query nearly a point test.
  btSphereShape sphere(std::max(radius, kMinHalfExtent));
  OverlapTest(*_impl, &sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, includeTriggers, out);
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                              std::vector<ColliderId>& out, bool includeTriggers) const {
  btBoxShape box(btVector3(1, 1, 1));
  PhysicsWorld::Impl::SizeBox(box, halfExtents);
  // The rotation is normalized here, so it need not have unit length but must not be zero.
  OverlapTest(*_impl, &box, btTransform(ToBt(glm::normalize(rotation)), ToBt(center)), layerMask, includeTriggers, out);
}

// Lets a caller tidy once and then run several CollectShapes calls with tidyTrees false.
void PhysicsWorld::TidyTrees() { _impl->OptimizeTreesIfNeeded(); }

// Gathers solids by broadphase bounds alone, without an exact shape test. For a body, the box of
// the whole body decides, so children outside the asked box can be listed too.
void PhysicsWorld::CollectShapes(const Vec3& aabbMin, const Vec3& aabbMax, uint32_t layerMask,
                                 std::vector<ShapeInstance>& out, bool tidyTrees) const {
  out.clear();
  if (tidyTrees) _impl->OptimizeTreesIfNeeded();
  const Impl& w = *_impl;
  struct Cb : btBroadphaseAabbCallback {
    const Impl* impl;
    uint32_t mask;
    std::vector<ShapeInstance>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      impl->ForEachSolid(obj, mask, [&](uint32_t ci, const btTransform& xf) {
        const ColliderRec& c = impl->colliders[ci];
        ShapeInstance s;
        s.collider = impl->CId(ci);
        // shape and mesh point into the collider's record and are not copies, so use the list
        // before colliders are added or removed.
        s.shape = &c.desc.shape;
        s.mesh = c.mesh.get();
        s.position = FromBt(xf.getOrigin());
        s.rotation = FromBt(xf.getBasis());
        out->push_back(s);
      });
      return true;
    }
  } cb;
  cb.impl = &w;
  cb.mask = layerMask;
  cb.out = &out;
  const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(ToBt(aabbMin), ToBt(aabbMax), cb);
  // Index order makes the result independent of how the broadphase tree happens to be arranged.
  std::sort(out.begin(), out.end(), [](const ShapeInstance& x, const ShapeInstance& y) { return x.collider.index < y.collider.index; });
}


}  // namespace eng::physics
