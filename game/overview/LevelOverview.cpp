/*
 * Turns a floor's object tree into a top-down picture and a text legend. One walk over the active
 * objects collects collider shadows, guards, props and exits into a Scan, and the drawing passes
 * then read from it. Plan converts world x and z to pixels, so it can be built only after the
 * bounds are known. Nothing is depth-tested: what is painted later covers what came before, so the
 * order of the passes decides what stays visible. Legend lines are added as the labels are drawn:
 * road points, guards, props, exits, then spawns.
 */
#include "game/overview/LevelOverview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/guards/GL_Guard_Stand.h"
#include "game/level/GL_FloorData.h"
#include "game/overview/PlanCanvas.h"
#include "game/props/GL_PropBase.h"
#include "game/props/Switches.h"

namespace velmora {

namespace {

using eng::Vec2;
using eng::Vec3;

// Triangles per sight fan. A fan has one more ray than slices, 65 here, and Fan sizes its distance
// buffer from this value.
constexpr int kConeSlices = 64;
// One bit per layer, as the physics layer mask expects. Walls and props cut a fan short; a
// collider on another layer, such as a guard, does not.
constexpr uint32_t kSightBlockers = (1u << eng::layers::Wall) | (1u << eng::layers::Prop);

// The tab behind the grid labels in DrawGrid repeats these three numbers, so change both together.
const PlanColor kBackground{246, 245, 240};
const PlanColor kGround{222, 218, 204};
const PlanColor kWall{66, 72, 88};
const PlanColor kProp{150, 108, 66};
const PlanColor kOther{130, 130, 130};
const PlanColor kDecorate{190, 186, 170, 140};
const PlanColor kGuardBody{196, 44, 44};
const PlanColor kTrigger{226, 140, 30};
const PlanColor kExit{40, 160, 70};
const PlanColor kCone{255, 196, 40, 96};
const PlanColor kShoutCone{170, 80, 220, 80};
const PlanColor kSleepRing{196, 44, 44, 200};
const PlanColor kRoad{50, 110, 220};
const PlanColor kSpawn{40, 90, 220};
const PlanColor kInk{30, 30, 30};
const PlanColor kWhite{255, 255, 255};
const PlanColor kCoin{240, 196, 20};

// Prop labels by registered type.
const std::map<std::string, std::string>& PropLabels() {
  // Built on the first call and then shared by reference. A type that is not listed still gets a
  // label: DrawLevelOverview falls back to "P" for switches and "?" for the rest.
  static const std::map<std::string, std::string> labels = {
      {"GL_Prop_RewardKey", "K"},   {"MC_Prop_MoneyBox", "$"},     {"GL_Prop_TryTrailing", "TR"},
      {"GL_Prop_Cage", "C"},        {"GL_Prop_Camouflage", "D"},   {"GL_Prop_HouseTop", "R"},
      {"GL_Prop_GuardTrigger", "G"}, {"GL_Prop_Infrared", "IR"},   {"GL_Prop_PowerGrid", "PG"},
      {"GL_Prop_LockingDoor", "LD"}, {"MC_LockingDoor_Key", "DK"}, {"GL_Prop_WoodenDoor", "WD"},
      {"GL_Prop_RevolvingDoor", "RD"}, {"GL_Prop_BoardTrap", "BT"}, {"GL_Prop_EjectionBox", "EB"},
      {"GL_Prop_Blower", "F"},      {"GL_Prop_Glass", "#"},        {"GL_Prop_Decorate", "+"}};
  return labels;
}

const char* PointLabel(RoadPointType t) {
  switch (t) {
    case RoadPointType::normal: return "N";
    case RoadPointType::stand: return "S";
    case RoadPointType::waitTime: return "T";
    case RoadPointType::waitEvent: return "E";
  }
  // Reached only by a value outside the enumerators above. With no default case, compilers can
  // warn when a new point type is added but not handled.
  return "?";
}

const char* PointName(RoadPointType t) {
  switch (t) {
    case RoadPointType::normal: return "normal";
    case RoadPointType::stand: return "stand";
    case RoadPointType::waitTime: return "waitTime";
    case RoadPointType::waitEvent: return "waitEvent";
  }
  return "?";
}

// Paint order of solid shapes, low ranks first. Rank 0 must stay reserved for the ground, because
// DrawLevelOverview paints that rank, then the grid, then everything else. Unlisted layers land at
// 2, above decoration and below props.
int LayerRank(int layer) {
  switch (layer) {
    case eng::layers::Ground: return 0;
    case eng::layers::Decorate: return 1;
    case eng::layers::Prop: return 3;
    case eng::layers::Wall: return 4;
    case eng::layers::Guard: return 5;
    case eng::layers::EndGame: return 6;
    default: return 2;
  }
}

PlanColor LayerColor(int layer) {
  switch (layer) {
    case eng::layers::Ground: return kGround;
    case eng::layers::Decorate: return kDecorate;
    case eng::layers::Prop: return kProp;
    case eng::layers::Wall: return kWall;
    case eng::layers::Guard: return kGuardBody;
    case eng::layers::EndGame: return kExit;
    default: return kOther;
  }
}

std::string Format(const char* fmt, float a, float b) {
  // snprintf cuts longer text at 63 characters instead of overrunning the buffer. The format must
  // consume exactly two floating-point values.
  char text[64];
  std::snprintf(text, sizeof text, fmt, static_cast<double>(a), static_cast<double>(b));
  return text;
}

// Gives x and z only; the height is dropped because the plan is seen from above.
std::string At(const Vec3& p) { return Format("at %.2f %.2f", p.x, p.z); }

// Climbs from the object to the root and puts each parent's name in front, so B under A under the
// root gives "A/B". The root's own name is left out, and the root itself gives an empty string. If
// root is not an ancestor, the climb ends at the top of the hierarchy.
std::string PathBelow(const eng::Transform* t, const eng::Transform* root) {
  std::string path;
  for (; t != nullptr && t != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// Convex hull of points (monotone chain), counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  // The chain method needs the points ordered by x, then y; the two passes below rely on it.
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  // Room for both chains before the repeated point is cut off.
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // Lower chain, left to right. A cross product of zero or less means the last point is inside, on
  // the line or a duplicate, so it is dropped. An upright box casts 8 corners onto 4 places, and
  // this leaves each place once.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Upper chain, right to left. The limit t keeps this pass from removing points of the finished
  // lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the point the lower one began with, so the last entry is cut.
  h.resize(k - 1);
  return h;
}

// A collider's shadow on the floor plane, in world x and z.
struct Footprint {
  std::vector<Vec2> polygon;           // boxes
  Vec2 centre{0.0f}, end{0.0f};        // spheres (centre only) and capsules (centre to end)
  float radius = 0.0f;
  bool round = false;
};

// Tests the collider's kind by cast and works in world space, so the object's position, rotation
// and scale are already in the result. An empty result tells the caller to leave the shape out.
std::optional<Footprint> FootprintOf(const eng::Collider& c) {
  const eng::Transform& t = *c.transform();
  // Absolute values, so a mirrored object with a negative scale doesn't end up with a negative
  // radius.
  const Vec3 scale = glm::abs(t.lossyScale());
  Footprint f;
  if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&c)) {
    std::vector<Vec2> corners;
    // The three low bits of i pick the side on x, y and z: i = 5 (binary 101) is +x, -y, +z. All 8
    // corners are needed because a tilted box can cast any of them onto the outline.
    for (int i = 0; i < 8; ++i) {
      const Vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const Vec3 w = t.TransformPoint(box->center() + sign * box->size());
      corners.emplace_back(w.x, w.z);
    }
    f.polygon = Hull(corners);
    return f;
  }
  if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&c)) {
    const Vec3 w = t.TransformPoint(sphere->center());
    f.round = true;
    f.centre = f.end = Vec2(w.x, w.z);
    // A sphere stays round under uneven scale, so the largest axis sets its radius.
    f.radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    return f;
  }
  if (const auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&c)) {
    Vec3 axis(0.0f);
    axis[std::clamp(capsule->direction(), 0, 2)] = 1.0f;
    const float r = capsule->radius() * std::max({scale.x, scale.y, scale.z});
    // Distance from the middle to a cap's centre. The height includes both caps: height 2 and
    // radius 0.5 at scale 1 give 1 - 0.5 = 0.5. A capsule shorter than its two caps is held at 0
    // and becomes a sphere.
    const float half = std::max(0.0f, capsule->height() * 0.5f * scale[std::clamp(capsule->direction(), 0, 2)] - r);
    // The difference of two transformed points carries the rotation, and normalising takes the
    // scale out again, since half is already in world units.
    const Vec3 worldAxis = glm::normalize(t.TransformPoint(capsule->center() + axis) - t.TransformPoint(capsule->center()));
    const Vec3 mid = t.TransformPoint(capsule->center());
    const Vec3 a = mid - worldAxis * half, b = mid + worldAxis * half;
    f.round = true;
    // An upright capsule has both ends over the same spot, so its shadow is close to a plain disc.
    f.centre = Vec2(a.x, a.z);
    f.end = Vec2(b.x, b.z);
    f.radius = r;
    return f;
  }
  return std::nullopt;  // mesh colliders are not drawn
}

// One collider ready to paint. The rank is the sort key; trigger and layer are kept because they
// choose the colour, fill or outline, and whether the shape counts as ground.
struct Shape {
  int rank;
  bool trigger;
  int layer;
  Footprint footprint;
};

// Everything the walk over the floor's active objects found.
struct Scan {
  std::vector<Shape> shapes;
  std::vector<const GL_GuardBase*> guards;
  std::vector<const eng::Component*> props;  // props, switches and door keys, hierarchy order
  std::vector<const eng::Transform*> exits;
};

void Walk(const eng::GameObject& o, Scan& scan) {
  // Returning here skips the children too, so a switched-off parent hides its whole subtree. The
  // next test does the same for characters and bosses.
  if (!o.activeSelf()) return;
  if (o.layer() == eng::layers::Character || o.layer() == eng::layers::Boss) return;
  for (const eng::Component* c : o.components()) {
    // Triggers get rank 10, above all LayerRank values, so their outlines come after the solids.
    // Disabled colliders and kinds without a footprint add nothing.
    if (const auto* col = dynamic_cast<const eng::Collider*>(c); col && col->enabled()) {
      if (auto f = FootprintOf(*col))
        scan.shapes.push_back({col->isTrigger() ? 10 : LayerRank(o.layer()), col->isTrigger(), o.layer(), *f});
    }
    if (const auto* g = dynamic_cast<const GL_GuardBase*>(c)) scan.guards.push_back(g);
    // These tests are independent, so one object can add a shape, a guard and a prop. The door key
    // is matched by its registered type name, not by a cast.
    if (dynamic_cast<const GL_PropBase*>(c) || dynamic_cast<const MC_SwitchBase*>(c) ||
        c->type().name() == "MC_LockingDoor_Key")
      scan.props.push_back(c);
    if (dynamic_cast<const GL_EndGame*>(c)) scan.exits.push_back(o.transform());
  }
  for (const eng::Transform* child : o.transform()->children()) Walk(*child->gameObject(), scan);
}

// Road points below a guard, active and enabled, in hierarchy order.
void RoadPoints(const eng::GameObject& o, std::vector<const MC_RoadPointBase*>& out) {
  // An inactive object ends the search for its whole branch, as in Walk. The order of the output
  // matters, because the road is drawn from point to point in it.
  if (!o.activeSelf()) return;
  for (const eng::Component* c : o.components())
    if (const auto* p = dynamic_cast<const MC_RoadPointBase*>(c); p && p->enabled()) out.push_back(p);
  for (const eng::Transform* child : o.transform()->children()) RoadPoints(*child->gameObject(), out);
}

// The guard's drawn cone: the one it initialised, else the first active one below it.
const GL_ConeOfSight* ConeOf(const GL_GuardBase& g) {
  if (const auto* p = dynamic_cast<const GL_Guard_Patrol*>(&g); p && p->Cone()) return p->Cone();
  if (const auto* st = dynamic_cast<const GL_Guard_Stand*>(&g); st && st->_cone.Get()) return st->_cone.Get();
  // Guards that are neither patrol nor stand have no cone to look for. The others reach the search
  // below when their own cone is not set.
  if (dynamic_cast<const GL_Guard_Patrol*>(&g) == nullptr && dynamic_cast<const GL_Guard_Stand*>(&g) == nullptr)
    return nullptr;
  const std::vector<GL_ConeOfSight*> cones = g.GetComponentsInChildren<GL_ConeOfSight>(false);
  return cones.empty() ? nullptr : cones.front();
}

// Maps world x and z to canvas pixels as (world - min) * scale, without flipping an axis: with
// minX = -10 and a scale of 20, x = -9.5 falls on pixel 10. It keeps a reference to the canvas,
// which must outlive it.
class Plan {
 public:
  Plan(float minX, float minZ, float s, PlanCanvas& canvas) : _minX(minX), _minZ(minZ), _s(s), _c(canvas) {}
  Vec2 P(Vec2 w) const { return Vec2((w.x - _minX) * _s, (w.y - _minZ) * _s); }
  Vec2 P(const Vec3& w) const { return P(Vec2(w.x, w.z)); }
  float S(float units) const { return units * _s; }
  PlanCanvas& canvas() { return _c; }

  void Fill(const Footprint& f, PlanColor color) {
    if (f.round) {
      // A capsule is a line as thick as its diameter with a disc on both ends. For a sphere the
      // ends are equal, so the second disc is skipped.
      _c.Line(P(f.centre), P(f.end), S(2.0f * f.radius), color);
      _c.FillDisc(P(f.centre), S(f.radius), color);
      if (f.end != f.centre) _c.FillDisc(P(f.end), S(f.radius), color);
      return;
    }
    std::vector<Vec2> p;
    for (Vec2 w : f.polygon) p.push_back(P(w));
    _c.FillPolygon(p, color);
  }
  void Outline(const Footprint& f, float width, PlanColor color) {
    // A capsule's outline is just the two end rings; its sides are not joined.
    if (f.round) {
      _c.Ring(P(f.centre), S(f.radius), width, color);
      if (f.end != f.centre) _c.Ring(P(f.end), S(f.radius), width, color);
      return;
    }
    std::vector<Vec2> p;
    for (Vec2 w : f.polygon) p.push_back(P(w));
    _c.Outline(p, width, color);
  }
  // A fan from `origin`: ray i at angle start + i * step (radians, world x-z plane), cut by walls.
  void Fan(const Vec3& origin, const eng::Quat& plane, float start, float step, float range, PlanColor color) {
    float d[kConeSlices + 1];
    eng::Physics::RaycastFan(origin, plane, start, step, kConeSlices + 1, range, kSightBlockers, d);
    // Outer end of ray i. A negative distance means the ray hit nothing, so the full range is
    // used. The angle must follow the same start and step as the raycast above, or the cuts would
    // show up in the wrong directions.
    auto end = [&](int i) {
      const float a = start + step * float(i);
      const float r = d[i] < 0.0f ? range : d[i];
      const Vec3 w = origin + plane * Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
      return P(w);
    };
    // Neighbouring slices share a ray, so the fan has no gaps. With a 90 degree cone a slice is
    // about 1.4 degrees wide, and a corner between two rays is drawn as a straight edge.
    for (int i = 0; i < kConeSlices; ++i) _c.FillPolygon({P(origin), end(i), end(i + 1)}, color);
  }
  // The text must not be empty: size() - 1 is unsigned and would wrap to a huge disc.
  void Label(const Vec3& w, const std::string& text, PlanColor back, PlanColor ink) {
    // Lettering grows with the picture's scale but never below 1: 28 pixels per unit gives 2. The
    // disc then has radius 8 for one letter and 23 for "EXIT".
    const float size = std::max(1.0f, std::round(_s / 14.0f));
    const Vec2 at = P(w);
    _c.FillDisc(at, size * (3.0f + 2.5f * float(text.size() - 1)) + size, back);
    _c.Text(at, text, size, ink);
  }

 private:
  float _minX, _minZ, _s;
  PlanCanvas& _c;
};

// The grid's lines (over the ground) and, drawn last so no wall hides them, its labels.
void DrawGrid(Plan& plan, float minX, float minZ, float maxX, float maxZ, bool labels) {
  PlanCanvas& c = plan.canvas();
  // Text size from the pixels per world unit, at least 1: 32 pixels give 2.
  const float size = std::max(1.0f, std::round(plan.S(1.0f) / 16.0f));
  const PlanColor ink{70, 70, 70};
  // A pale tab behind a label, so it reads over walls too.
  auto label = [&](Vec2 at, const std::string& text) {
    // Half the tab's width and height, counting 6 columns a character plus 1. "10" at size 2 gives
    // 13 by 9.
    const float w = (6.0f * float(text.size()) + 1.0f) * size * 0.5f, h = 4.5f * size;
    c.FillPolygon({at + Vec2(-w, -h), at + Vec2(w, -h), at + Vec2(w, h), at + Vec2(-w, h)}, PlanColor{246, 245, 240, 220});
    c.Text(at, text, size, ink);
  };
  // Rounding inwards keeps the lines on whole units inside the picture: a minimum of -10.5 starts
  // at -10.
  for (int x = int(std::ceil(minX)); x <= int(std::floor(maxX)); ++x) {
    // Multiples of 5 get a stronger line and a label. The remainder is 0 for negative multiples
    // too, so -5 counts.
    const bool major = x % 5 == 0;
    if (!labels) c.Line(plan.P(Vec2(x, minZ)), plan.P(Vec2(x, maxZ)), major ? 1.5f : 1.0f, PlanColor{0, 0, 0, uint8_t(major ? 46 : 16)});
    else if (major) label(plan.P(Vec2(x, minZ)) + Vec2(0.0f, 6.0f * size), std::to_string(x));
  }
  for (int z = int(std::ceil(minZ)); z <= int(std::floor(maxZ)); ++z) {
    const bool major = z % 5 == 0;
    if (!labels) c.Line(plan.P(Vec2(minX, z)), plan.P(Vec2(maxX, z)), major ? 1.5f : 1.0f, PlanColor{0, 0, 0, uint8_t(major ? 46 : 16)});
    else if (major) label(plan.P(Vec2(minX, z)) + Vec2(12.0f * size, 0.0f), std::to_string(z));
  }
}

}  // namespace

LevelOverview DrawLevelOverview(const eng::GameObject& floor, const LevelOverviewOptions& options) {
  LevelOverview view;
  Scan scan;
  Walk(floor, scan);
  // A stable sort keeps hierarchy order among shapes of equal rank, so which of two overlapping
  // walls is on top doesn't change between runs.
  std::stable_sort(scan.shapes.begin(), scan.shapes.end(), [](const Shape& a, const Shape& b) { return a.rank < b.rank; });

  // The picture covers the ground (everything, when there is none) and a margin.
  float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
  // Grows the bounds by a disc around p; a radius of 0 adds just the point. Here y of the 2D point
  // is world z.
  auto extend = [&](Vec2 p, float r) {
    minX = std::min(minX, p.x - r), maxX = std::max(maxX, p.x + r);
    minZ = std::min(minZ, p.y - r), maxZ = std::max(maxZ, p.y + r);
  };
  const bool hasGround = std::any_of(scan.shapes.begin(), scan.shapes.end(),
                                     [](const Shape& s) { return s.layer == eng::layers::Ground && !s.trigger; });
  for (const Shape& s : scan.shapes) {
    // With ground present, nothing else widens the picture, so objects beyond the ground and its
    // margin fall outside it.
    if (hasGround && (s.layer != eng::layers::Ground || s.trigger)) continue;
    for (Vec2 p : s.footprint.polygon) extend(p, 0.0f);
    if (s.footprint.round) extend(s.footprint.centre, s.footprint.radius), extend(s.footprint.end, s.footprint.radius);
  }
  // The bounds are still inverted when no shape was counted. A 20 by 20 area around the origin
  // then keeps the canvas size valid.
  if (minX > maxX) minX = minZ = -10.0f, maxX = maxZ = 10.0f;
  // The margin is in world units, so it has to be added before the size is turned into pixels.
  minX -= options.margin, minZ -= options.margin, maxX += options.margin, maxZ += options.margin;
  const float s = options.pixelsPerUnit;
  // Rounded up so that a fraction of a pixel at the far edge is kept: 20.5 units at 15 pixels are
  // 307.5, giving 308.
  PlanCanvas canvas(int(std::ceil((maxX - minX) * s)), int(std::ceil((maxZ - minZ) * s)), kBackground);
  Plan plan(minX, minZ, s, canvas);
  // Handed back so that a caller can convert between pixels and world positions.
  view.minX = minX, view.minZ = minZ, view.pixelsPerUnit = s;

  // Solids by layer (ground first), the grid over the ground, then triggers as outlines.
  size_t i = 0;
  // Stops at the first shape above the ground; i carries on into the loop after the grid.
  for (; i < scan.shapes.size() && scan.shapes[i].rank == 0; ++i) plan.Fill(scan.shapes[i].footprint, LayerColor(scan.shapes[i].layer));
  DrawGrid(plan, minX, minZ, maxX, maxZ, false);
  for (; i < scan.shapes.size(); ++i) {
    const Shape& sh = scan.shapes[i];
    if (!sh.trigger) {
      plan.Fill(sh.footprint, LayerColor(sh.layer));
    } else if (sh.layer == eng::layers::EndGame) {
      // An exit's area is filled as well as outlined, in a fainter shade of the exit colour, so it
      // stands out from other triggers.
      plan.Fill(sh.footprint, PlanColor{kExit.r, kExit.g, kExit.b, 90});
      plan.Outline(sh.footprint, 2.0f, kExit);
    } else {
      plan.Outline(sh.footprint, 1.5f, kTrigger);
    }
  }

  const eng::Transform* root = floor.transform();
  const eng::Quat plane = root->rotation();
  // Cones and sight sectors, then the roads, then the guards' letters over them.
  for (const GL_GuardBase* g : scan.guards) {
    // The body, when the guard has one, gives position and facing; otherwise the guard's own
    // transform does.
    const eng::Transform* body = g->Body() ? g->Body() : g->transform();
    const GL_ConeOfSight* cone = ConeOf(*g);
    if (cone != nullptr && cone->gameObject()->activeInHierarchy() && cone->_maxDistance > 0.0f) {
      // As the cone itself scans: slice i along -(yaw - angle / 2 + i * step).
      const float angle = cone->_sightAngle * eng::math::kDeg2Rad;
      // The fan runs from one side to the other: yaw 0 and a 90 degree angle start at +45 and,
      // with the negative step, end at -45.
      const float start = -(cone->transform()->eulerAngles().y * eng::math::kDeg2Rad - angle * 0.5f);
      plan.Fan(cone->transform()->position(), plane, start, -angle / kConeSlices, cone->_maxDistance, kCone);
    }
    if (const auto* sh = dynamic_cast<const GL_Guard_Shout*>(g); sh && sh->_attackDis > 0.0f) {
      const Vec3 f = body->forward();
      // The angle runs from +x towards +z, as Fan's cosine and sine expect. Facing +z is 90
      // degrees, so a 60 degree attack angle covers 60 to 120. It is already a world angle, hence
      // the identity rotation passed below.
      const float facing = std::atan2(f.z, f.x), angle = sh->_attackAngle * eng::math::kDeg2Rad;
      plan.Fan(body->position() + body->up() * 0.5f, eng::Quat(1, 0, 0, 0), facing - angle * 0.5f, angle / kConeSlices,
               sh->_attackDis, kShoutCone);
    }
  }
  // A loop of its own, so that no guard's cone is painted over another guard's road.
  for (const GL_GuardBase* g : scan.guards) {
    std::vector<const MC_RoadPointBase*> points;
    RoadPoints(*g->gameObject(), points);
    // Written as k + 1 < size because size - 1 would wrap for a guard without points.
    for (size_t k = 0; k + 1 < points.size(); ++k)
      canvas.Line(plan.P(points[k]->transform()->position()), plan.P(points[k + 1]->transform()->position()), 2.0f, kRoad);
    // A thinner line closes the loop from the last point to the first. With two points it would
    // just retrace the segment already drawn.
    if (points.size() > 2)
      canvas.Line(plan.P(points.back()->transform()->position()), plan.P(points.front()->transform()->position()), 1.0f, kRoad);
    for (const MC_RoadPointBase* p : points) {
      const Vec3 w = p->transform()->position();
      // Points of these two types get a short tick showing the way they face.
      if (p->_pointType == RoadPointType::stand || p->_pointType == RoadPointType::waitTime)
        canvas.Line(plan.P(w), plan.P(w + p->transform()->forward() * 0.8f), 2.0f, kRoad);
      plan.Label(w, PointLabel(p->_pointType), kRoad, kWhite);
      view.legend.push_back("road point " + PathBelow(p->transform(), root) + " " + PointName(p->_pointType) + " " + At(w));
    }
  }
  for (const GL_GuardBase* g : scan.guards) {
    const eng::Transform* body = g->Body() ? g->Body() : g->transform();
    const Vec3 w = body->position();
    // The first matching cast wins, so a class derived from another one tested here must come
    // before it. "P" is what remains, not a tested type.
    const char* letter = dynamic_cast<const GL_Guard_Shout*>(g)   ? "H"
                         : dynamic_cast<const GL_Guard_Sleep*>(g) ? "Z"
                         : dynamic_cast<const GL_Guard_Stand*>(g) ? "S"
                                                                  : "P";
    // The ring follows the footprint of the sleeper's trigger; an unset trigger or one without a
    // footprint draws nothing.
    if (const auto* sl = dynamic_cast<const GL_Guard_Sleep*>(g); sl && sl->_Trigger.Get()) {
      if (auto f = FootprintOf(*sl->_Trigger.Get())) plan.Outline(*f, 2.5f, kSleepRing);
    }
    // Drawn before the label, whose disc then covers the line's start and leaves a pointer
    // sticking out.
    canvas.Line(plan.P(w), plan.P(w + body->forward() * 0.9f), 3.0f, kGuardBody);
    plan.Label(w, letter, kGuardBody, kWhite);
    std::string line = "guard " + PathBelow(g->transform(), root) + " " + g->type().name() + " " + letter + " " + At(w);
    // The legend gives angle and range even for a cone that was not painted because it is inactive
    // or has no range.
    if (const GL_ConeOfSight* cone = ConeOf(*g))
      line += Format(" cone %.0f deg %.2f", cone->_sightAngle, cone->_maxDistance);
    view.legend.push_back(line);
  }

  for (const eng::Component* c : scan.props) {
    const std::string& type = c->type().name();
    const Vec3 w = c->transform()->position();
    if (w.y < -1.0f) continue;  // put out of reach under the floor (a beam's unused plate)
    // Coins become small dots without a label or legend line, and skip the rest of the loop.
    if (type == "GL_Prop_Coin") {
      canvas.FillDisc(plan.P(w), plan.S(0.18f), kCoin);
      continue;
    }
    const auto it = PropLabels().find(type);
    // The table comes first, so a switch type listed there keeps its own label. The legend line
    // also carries the type name, which tells apart props that share "P" or "?".
    const std::string label = it != PropLabels().end() ? it->second
                              : dynamic_cast<const MC_SwitchBase*>(c) ? "P"
                                                                       : "?";
    plan.Label(w, label, kWhite, kInk);
    view.legend.push_back("prop " + label + " " + type + " " + PathBelow(c->transform(), root) + " " + At(w));
  }

  for (const eng::Transform* exit : scan.exits) {
    plan.Label(exit->position(), "EXIT", kExit, kWhite);
    view.legend.push_back("exit " + PathBelow(exit, root) + " " + At(exit->position()));
  }
  // A floor without this component simply has no spawn marks.
  if (const GL_FloorData* data = floor.GetComponent<GL_FloorData>()) {
    const eng::Transform* spawns[] = {data->SpwanPos.Get(), data->SpwanPos2.Get()};
    for (int k = 0; k < 2; ++k) {
      // An unset spawn is skipped without renumbering: if just the second is set, it is still
      // marked 2.
      if (spawns[k] == nullptr) continue;
      plan.Label(spawns[k]->position(), std::to_string(k + 1), kSpawn, kWhite);
      view.legend.push_back("spawn " + std::to_string(k + 1) + " " + At(spawns[k]->position()));
    }
  }
  DrawGrid(plan, minX, minZ, maxX, maxZ, true);
  // Taken after the last drawing pass, so the grid labels are part of the image.
  view.image = canvas.Result();
  return view;
}

}  // namespace velmora
