// Contacts: the pair filter (layers and their collision matrix, parts of one body, static
// against static), and the touching pairs found after each step, compared with the step
// before to give enter, stay and exit events in pair order.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/log/Log.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace eng::physics {

// --- filtering ---------------------------------------------------------------------------------

PhysicsWorld::Impl::Owner PhysicsWorld::Impl::OwnerOf(const btCollisionObject* obj) const {
  // An object whose user pointer is not this world keeps the default Owner. For the rest, the user
  // index is a position in colliders or bodies, and user index 2 says which.
  Owner o;
  if (obj->getUserPointer() != this) return o;
  int index = obj->getUserIndex();
  if (obj->getUserIndex2() == kColliderObject) {
    const ColliderRec& c = colliders[static_cast<size_t>(index)];
    // A static collider reports body -1. One attached to a body reports that body's index, so the
    // filter can tell that both belong together.
    o.body = c.desc.body.Valid() ? static_cast<int>(c.desc.body.index) : -1;
    o.layerBits = 1u << c.desc.layer;
    o.collideBits = matrix[c.desc.layer];
    o.trigger = c.desc.isTrigger;
  } else {
    const BodyRec& b = bodies[static_cast<size_t>(index)];
    o.body = index;
    o.layerBits = b.layerBits;
    o.collideBits = b.collideBits;
  }
  return o;
}

// Bullet asks this before it keeps a broadphase pair. The tests run from cheap to dear, and a
// body's masks cover its children together, so a pass here is coarse and ShapesCollide settles the
// single child pairs.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  Owner a = OwnerOf(o0), b = OwnerOf(o1);
  if (a.body < 0 && b.body < 0) return false;  // two static colliders never pair
  if (a.body == b.body) return false;          // parts of one body
  // One direction is enough, because SetLayerCollision writes both halves of the matrix and keeps
  // it symmetric.
  if ((a.collideBits & b.layerBits) == 0) return false;
  btOverlappingPairCache* cache = const_cast<btDbvtBroadphase&>(broadphase).getOverlappingPairCache();
  // At the limit only pairs the cache holds already pass (the broadphase asks again for them).
  if (cache->getNumOverlappingPairs() >= pairLimit && cache->findPair(p0, p1) == nullptr) {
    // The flag limits the log to one line per limit; SetPairLimit clears it again.
    if (!pairLimitReported) {
      eng::Log::Error("Physics: more than ", pairLimit, " overlapping pairs; further pairs are ignored");
      pairLimitReported = true;
    }
    return false;
  }
  return true;
}

// Child shapes carry their collider index as user index. A negative index marks a shape without a
// collider, which is let through. With matrix[2] = 0b1011, a shape on layer 3 gives 0b1011 >> 3 =
// 1 and collides, while one on layer 2 gives 0b10 and does not.
bool PhysicsWorld::Impl::ShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) const {
  int i0 = s0->getUserIndex(), i1 = s1->getUserIndex();
  if (i0 < 0 || i1 < 0) return true;
  return (matrix[colliders[static_cast<size_t>(i0)].desc.layer] >> colliders[static_cast<size_t>(i1)].desc.layer) & 1u;
}

// Builds both masks anew as the union over the children, since a bit lost by one child may still
// be held by another. A body without children ends with zero masks and so passes no pair filter.
void PhysicsWorld::Impl::RefreshLayerBits(BodyRec& b) {
  b.layerBits = 0;
  b.collideBits = 0;
  for (uint32_t ci : b.children) {
    int layer = colliders[ci].desc.layer;
    b.layerBits |= 1u << layer;
    b.collideBits |= matrix[layer];
  }
}

// Turns one side of a contact into a collider index, or -1 if there is none. For a body, part is
// the child's place in the compound, which must match the order of b.children; for a lone collider
// object it is ignored.
int PhysicsWorld::Impl::ColliderFor(const btCollisionObject* obj, int part) const {
  if (obj->getUserPointer() != this) return -1;
  int kind = obj->getUserIndex2();
  int index = obj->getUserIndex();
  if (kind == kColliderObject) return index;
  if (kind == kBodyObject) {
    const BodyRec& b = bodies[static_cast<size_t>(index)];
    // A contact without a child index counts for the first child.
    if (part < 0) part = 0;
    if (static_cast<size_t>(part) < b.children.size()) return static_cast<int>(b.children[static_cast<size_t>(part)]);
  }
  return -1;
}

namespace {

bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
  // Bullet's hook is a plain function pointer with no context, so the world is found through the
  // shape's user pointer. Shapes without one, or from two different worlds, are not filtered.
  auto* impl = static_cast<const PhysicsWorld::Impl*>(s0->getUserPointer());
  if (!impl || impl != s1->getUserPointer()) return true;
  return impl->ShapesCollide(s0, s1);
}

}  // namespace

// These hooks are global to the process. Several worlds can share the child pair callback because
// it looks up its world from the shapes.
void PhysicsWorld::Impl::InstallGlobalCallbacks() {
  gCompoundChildShapePairCallback = &ChildPairCallback;
  gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
  gContactAddedCallback = &CombineContactMaterials;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  // Leaving early when nothing changes spares the proxy refresh below, which touches the whole
  // world.
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    // Both directions change together; the pair filter and ShapesCollide read just one of them and
    // would otherwise depend on the order of the objects.
    _impl->matrix[a] |= 1u << b;
    _impl->matrix[b] |= 1u << a;
  } else {
    _impl->matrix[a] &= ~(1u << b);
    _impl->matrix[b] &= ~(1u << a);
  }
  // Bodies cache their masks, so even those outside the world need new ones before they are added
  // again.
  for (BodyRec& body : _impl->bodies) {
    if (!body.alive) continue;
    _impl->RefreshLayerBits(body);
    if (body.inWorld) {
      // Dropping the cached collision algorithms also drops their contacts, so child pairs that
      // were accepted under the old matrix do not live on.
      _impl->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.rb->getBroadphaseHandle(), &_impl->dispatcher);
      _impl->RefreshProxy(body.rb.get());
    }
  }
  // Lone colliders have no cached masks, as OwnerOf reads the matrix directly. Their pairs with
  // bodies were already cleaned from the body's side.
  for (ColliderRec& c : _impl->colliders)
    if (c.alive && c.objectInWorld) _impl->RefreshProxy(c.object.get());
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (_impl->matrix[a] >> b) & 1u;
}

// --- touching pairs ----------------------------------------------------------------------------

void PhysicsWorld::Impl::EndPairsOf(uint32_t index, std::vector<ContactEvent>* ended) {
  // Removal keeps the remaining pairs in key order, which DiffPairs and AreTouching need. The exit
  // events read the collider records, so call this while those still hold their data; a null list
  // drops the pairs silently.
  auto it = std::remove_if(pairs.begin(), pairs.end(), [&](const PairState& p) {
    if (p.a != index && p.b != index) return false;
    if (ended) ended->push_back(MakeEvent(p, ContactEvent::Kind::Exit));
    return true;
  });
  pairs.erase(it, pairs.end());
}

// For an exit, point, normal and velocity are those stored when the pair last touched.
ContactEvent PhysicsWorld::Impl::MakeEvent(const PairState& p, ContactEvent::Kind kind) const {
  ContactEvent e;
  e.kind = kind;
  e.trigger = p.trigger;
  e.a = CId(p.a);
  e.b = CId(p.b);
  e.point = p.point;
  e.normal = p.normal;
  e.relativeVelocity = p.relativeVelocity;
  e.userA = colliders[p.a].desc.user;
  e.userB = colliders[p.b].desc.user;
  return e;
}

Vec3 PhysicsWorld::Impl::ObjectVelocityAt(const btCollisionObject* obj, const btVector3& point) const {
  const BodyRec* b = nullptr;
  if (obj->getUserIndex2() == kBodyObject) {
    b = &bodies[static_cast<size_t>(obj->getUserIndex())];
  } else {
    const ColliderRec& c = colliders[static_cast<size_t>(obj->getUserIndex())];
    if (c.desc.body.Valid()) b = &bodies[c.desc.body.index];
  }
  if (!b) return Vec3(0.0f);
  // Velocity of a point on a turning body: linear part plus angular cross offset. With preAngular
  // (0, 0, 2) and an offset of (1, 0, 0), the turning adds (0, 2, 0).
  return FromBt(b->preLinear + b->preAngular.cross(point - b->preCenter));
}

// Takes the first point of a manifold that counts as touching and turns it into one PairState,
// then sorts these by key and removes duplicates. DiffPairs must run afterwards to compare them
// with pairs.
void PhysicsWorld::Impl::CollectPairs() {
  nextPairs.clear();
  int count = dispatcher.getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      int c0 = ColliderFor(o0, pt.m_index0);
      int c1 = ColliderFor(o1, pt.m_index1);
      if (c0 < 0 || c1 < 0 || c0 == c1) break;
      bool trigger = colliders[static_cast<size_t>(c0)].desc.isTrigger || colliders[static_cast<size_t>(c1)].desc.isTrigger;
      // A positive distance is a gap. Solid pairs may be up to kTouchSlop apart and still touch,
      // whereas triggers need contact or overlap.
      if (pt.getDistance() > (trigger ? 0.0f : kTouchSlop)) continue;
      PairState s;
      Vec3 rel = ObjectVelocityAt(o0, pt.getPositionWorldOnB()) - ObjectVelocityAt(o1, pt.getPositionWorldOnB());
      Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from o1 towards o0
      // The lower collider index becomes a, whichever way Bullet ordered the objects. For c0 = 7
      // and c1 = 3 the pair is (3, 7), and both vectors flip, so velocity is a relative to b and
      // the normal points from b towards a.
      if (c0 < c1) {
        s.a = static_cast<uint32_t>(c0);
        s.b = static_cast<uint32_t>(c1);
      } else {
        s.a = static_cast<uint32_t>(c1);
        s.b = static_cast<uint32_t>(c0);
        rel = -rel;
        normal = -normal;
      }
      // Sorting by this key sorts by a, then by b. The pair (3, 7) gives 3 * 2^32 + 7.
      s.key = (static_cast<uint64_t>(s.a) << 32) | s.b;
      s.trigger = trigger;
      s.point = FromBt(pt.getPositionWorldOnB());
      s.normal = normal;
      s.relativeVelocity = rel;
      nextPairs.push_back(s);
      break;
    }
  }
  // Two colliders can share several manifolds. The stable sort keeps these in manifold order, so
  // unique leaves the first one's data.
  std::stable_sort(nextPairs.begin(), nextPairs.end(), [](const PairState& x, const PairState& y) { return x.key < y.key; });
  nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(), [](const PairState& x, const PairState& y) { return x.key == y.key; }),
                  nextPairs.end());
}

// Merges two lists that must be sorted and free of duplicates. Old keys {1, 2} against new keys
// {2, 3} give Exit for 1, Stay for 2 and Enter for 3.
void PhysicsWorld::Impl::DiffPairs() {
  events.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < nextPairs.size()) {
    if (j == nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
      events.push_back(MakeEvent(pairs[i], ContactEvent::Kind::Exit));
      ++i;
    } else if (i == pairs.size() || nextPairs[j].key < pairs[i].key) {
      events.push_back(MakeEvent(nextPairs[j], ContactEvent::Kind::Enter));
      ++j;
    } else {
      events.push_back(MakeEvent(nextPairs[j], ContactEvent::Kind::Stay));
      ++i;
      ++j;
    }
  }
  // The old list becomes scratch space, which CollectPairs clears before use.
  pairs.swap(nextPairs);
}

// The reference shows the world's own list, which the next DiffPairs overwrites; copy events that
// must last longer.
const std::vector<ContactEvent>& PhysicsWorld::stepEvents() const { return _impl->events; }
size_t PhysicsWorld::touchingPairCount() const { return _impl->pairs.size(); }
size_t PhysicsWorld::overlappingPairCount() const {
  return static_cast<size_t>(_impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}
int PhysicsWorld::pairLimit() const { return _impl->pairLimit; }
void PhysicsWorld::SetPairLimit(int limit) {
  // Zero or negative limits become 1.
  _impl->pairLimit = std::max(1, limit);
  _impl->pairLimitReported = false;
}
// Builds the same low-then-high key as CollectPairs, so the argument order does not matter.
// Trigger pairs count too, and a collider paired with itself is not found.
bool PhysicsWorld::AreTouching(ColliderId a, ColliderId b) const {
  if (!IsValid(a) || !IsValid(b)) return false;
  uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  uint64_t key = (static_cast<uint64_t>(lo) << 32) | hi;
  const auto& pairs = _impl->pairs;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
  return it != pairs.end() && it->key == key;
}

}  // namespace eng::physics
