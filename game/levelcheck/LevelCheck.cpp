#include "game/levelcheck/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/Core.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/guards/GL_GuardBase.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/level/GL_FloorData.h"
#include "game/props/Beams.h"
#include "game/props/GL_PropBase.h"

namespace velmora {

namespace {

constexpr const char* kFormal = "Level/Formal/";
constexpr const char* kTableLevel = "assets/Json/TableLevel.json";
constexpr const char* kTableLevelOrder = "assets/Json/TableLevelOrder.json";
constexpr const char* kTablePacks = "assets/Json/TablePlotPackage_Foreign.json";

// Builds the path shown in messages; loading uses kFormal plus the bare name instead.
std::string TemplateFile(const std::string& name) { return "assets/" + std::string(kFormal) + name + ".json"; }

// The boss figure over a chapter's last exit stands on kBossLocalPosition and is about 2.7 tall
// (1.5 times a figure). The fixed camera sits at (0, 22, -16), pitched 55 degrees down with a
// vertical field of view of 40, so the top edge of the screen falls 35 degrees below level: a
// point at height y and depth z is on screen while 22 - y >= tan(35) * (z + 16).
constexpr float kBossHeight = 2.7f;
constexpr float kCameraHeight = 22.0f;
constexpr float kCameraZ = -16.0f;
constexpr float kTopEdgeSlope = 0.7002f;

// With y = 6 the left side is 16: at z = 6 the right side is about 15.4 and the point is on
// screen, at z = 7 it is about 16.1 and the point is cut off.
bool BelowTopEdge(const eng::Vec3& p) { return kCameraHeight - p.y >= kTopEdgeSlope * (p.z - kCameraZ); }

bool IsExitTriggerName(const std::string& name) { return name == "Forward" || name == "Right" || name == "Left"; }

// An active object of a template with the path that names it from the root.
struct Named {
  const eng::GameObject* object;
  std::string path;
};

// What one walk over a template's active objects found.
struct TemplateScan {
  LevelKinds used;
  std::vector<const eng::GameObject*> exits;  // objects with GL_EndGame, hierarchy order
  int guardManagers = 0;
  int propManagers = 0;
  std::vector<Named> sleepers;  // roots of sleep guards
  std::vector<Named> bodies;    // objects with a Rigidbody
  std::vector<const eng::BoxCollider*> blocks;  // solid boxes on "Ground" and "Wall": floor slabs, walls
  std::vector<Named> posts;     // "PostStart" and "PostEnd" of every beam and power grid
  std::vector<std::string> problems;
};

// A segment with a radius around it (a sphere when both ends meet), in world space.
struct Capsule {
  eng::Vec3 a, b;
  float radius;
};

float DistanceToSegment(const eng::Vec3& p, const eng::Vec3& a, const eng::Vec3& b) {
  const eng::Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

float MaxScale(const eng::Transform& t) {
  const eng::Vec3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

// How far a solid collider's surface is from point p (0 or less: p is inside); mesh colliders
// and triggers do not count (nothing).
std::optional<float> DistanceFrom(const eng::Collider& collider, const eng::Vec3& p) {
  if (collider.isTrigger()) return std::nullopt;
  const eng::Transform& t = *collider.transform();
  if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&collider)) {
    const eng::Vec3 half = box->size() * 0.5f;
    const eng::Vec3 local = glm::clamp(t.InverseTransformPoint(p) - box->center(), -half, half);
    return glm::length(p - t.TransformPoint(box->center() + local));
  }
  if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&collider))
    return glm::length(p - t.TransformPoint(sphere->center())) - sphere->radius() * MaxScale(t);
  if (const auto* capsule = dynamic_cast<const eng::CapsuleCollider*>(&collider)) {
    eng::Vec3 axis(0.0f);
    axis[std::clamp(capsule->direction(), 0, 2)] = std::max(0.0f, capsule->height() / 2.0f - capsule->radius());
    const Capsule c{t.TransformPoint(capsule->center() - axis), t.TransformPoint(capsule->center() + axis),
                    capsule->radius() * MaxScale(t)};
    return DistanceToSegment(p, c.a, c.b) - c.radius;
  }
  return std::nullopt;
}

// The solid colliders that make up a body: on its object and below it, down to another body.
void BodyColliders(const eng::GameObject& object, bool top, std::vector<const eng::Collider*>& out) {
  if (!object.activeSelf() || (!top && object.GetComponent<eng::Rigidbody>() != nullptr)) return;
  for (const eng::Component* c : object.components())
    if (auto* collider = dynamic_cast<const eng::Collider*>(c)) out.push_back(collider);
  for (const eng::Transform* child : object.transform()->children()) BodyColliders(*child->gameObject(), false, out);
}

bool Below(const eng::GameObject& object, const eng::GameObject& root) {
  for (const eng::Transform* t = object.transform(); t != nullptr; t = t->parent())
    if (t->gameObject() == &root) return true;
  return false;
}

// Bodies and the figures' spawn places that start inside a sleep guard's wake-up trigger. The
// trigger reports them in the first physics step: in a level that goes straight into play (a
// pack level, its retry, the developer console's jump) that wakes the guard and the level is
// lost before the player moves.
void CheckSleepers(const GL_FloorData& floor, const TemplateScan& scan, std::vector<std::string>& problems) {
  // The figure's capsule: 2 high, radius 0.4, standing on its spawn point.
  std::vector<std::pair<std::string, Capsule>> figures;
  for (const auto& [spawn, name] : {std::pair{floor.SpwanPos.Get(), "SpwanPos"}, std::pair{floor.SpwanPos2.Get(), "SpwanPos2"}})
    if (spawn) figures.push_back({name, {spawn->position() + eng::Vec3(0, 0.4f, 0), spawn->position() + eng::Vec3(0, 1.6f, 0), 0.4f}});
  for (const Named& sleeper : scan.sleepers) {
    const eng::SphereCollider* trigger = sleeper.object->GetComponent<eng::SphereCollider>();
    if (trigger == nullptr || !trigger->isTrigger() || !trigger->enabled()) continue;
    const eng::Transform& t = *sleeper.object->transform();
    const eng::Vec3 centre = t.TransformPoint(trigger->center());
    const float radius = trigger->radius() * MaxScale(t);
    const std::string tail = " starts inside the wake-up trigger of sleep guard '" + sleeper.path +
                             "': a level that goes straight into play (a pack level, its retry, the console's jump) is lost in its first frame";
    for (const Named& body : scan.bodies) {
      if (Below(*body.object, *sleeper.object)) continue;  // the guard's own body
      std::vector<const eng::Collider*> colliders;
      BodyColliders(*body.object, true, colliders);
      for (const eng::Collider* collider : colliders) {
        std::optional<float> d = DistanceFrom(*collider, centre);
        if (d && *d < radius) {
          problems.push_back("body '" + body.path + "'" + tail);
          break;
        }
      }
    }
    for (const auto& [name, figure] : figures)
      if (DistanceToSegment(centre, figure.a, figure.b) - figure.radius < radius)
        problems.push_back("the figure on " + std::string(name) + tail);
  }
}

// Walks the active objects in hierarchy order; `path` names the object from the root.
void Scan(const eng::GameObject& object, const std::string& path, bool belowGuardManager, bool belowPropManager,
          TemplateScan& scan) {
  if (!object.activeSelf()) return;
  for (const eng::Component* c : object.components()) {
    if (dynamic_cast<const GL_GuardManager*>(c)) {
      ++scan.guardManagers;
      belowGuardManager = true;
    }
    if (dynamic_cast<const GL_PropManager*>(c)) {
      ++scan.propManagers;
      belowPropManager = true;
    }
    if (dynamic_cast<const GL_EndGame*>(c)) scan.exits.push_back(&object);
    if (dynamic_cast<const GL_Guard_Sleep*>(c)) scan.sleepers.push_back({&object, path});
    if (dynamic_cast<const eng::Rigidbody*>(c)) scan.bodies.push_back({&object, path});
    if (auto* box = dynamic_cast<const eng::BoxCollider*>(c);
        box && !box->isTrigger() && (object.layer() == eng::layers::Ground || object.layer() == eng::layers::Wall))
      scan.blocks.push_back(box);
  }
  for (const eng::Component* c : object.components()) {
    const std::string& type = c->type().name();
    if (dynamic_cast<const GL_GuardBase*>(c)) {
      scan.used.guards.insert(type);
      if (!belowGuardManager) scan.problems.push_back("guard '" + path + "' (" + type + ") is not below a GL_GuardManager: it never moves or sees");
    } else if (dynamic_cast<const MC_RoadPointBase*>(c)) {
      scan.used.roadPoints.insert(type);
    } else if (dynamic_cast<const GL_PropBase*>(c)) {
      scan.used.props.insert(type);
      if (!belowPropManager) scan.problems.push_back("prop '" + path + "' (" + type + ") is not below a GL_PropManager: it is never initialised");
    }
  }
  const bool beam = object.GetComponent<GL_Prop_Infrared>() != nullptr || object.GetComponent<GL_Prop_PowerGrid>() != nullptr;
  for (const eng::Transform* child : object.transform()->children()) {
    const eng::GameObject& go = *child->gameObject();
    const std::string childPath = path.empty() ? go.name() : path + "/" + go.name();
    if (beam && go.activeSelf() && (go.name() == "PostStart" || go.name() == "PostEnd")) scan.posts.push_back({&go, childPath});
    Scan(go, childPath, belowGuardManager, belowPropManager, scan);
  }
}

// The exit's triggers that work; each one that is named as a trigger but cannot fire is a
// problem, and so is an exit without any child named as a trigger.
int GoodTriggers(const eng::GameObject& exit, std::vector<std::string>& problems) {
  // named counts the active children with a trigger name, good those that passed the checks. A
  // broken trigger raises named too, so it gets its own message and not the "no active trigger
  // child" one.
  int good = 0, named = 0;
  for (const eng::Transform* child : exit.transform()->children()) {
    const eng::GameObject& go = *child->gameObject();
    if (!IsExitTriggerName(go.name()) || !go.activeSelf()) continue;
    ++named;
    const std::string what = "exit trigger '" + exit.name() + "/" + go.name() + "'";
    const eng::Collider* trigger = nullptr;
    // Takes the first collider but lets a later one replace it if that one is a trigger. An object
    // with a solid collider and a trigger therefore passes, in either order.
    for (const eng::Component* c : go.components())
      if (auto* col = dynamic_cast<const eng::Collider*>(c); col && (!trigger || col->isTrigger())) trigger = col;
    // The layer and the collider are tested independently, so one child can report both faults in
    // a single run.
    bool ok = true;
    if (go.layer() != eng::layers::EndGame) {
      problems.push_back(what + " is on layer '" + std::string(eng::LayerMask::LayerToName(go.layer())) +
                         "', not 'EndGame'");
      ok = false;
    }
    if (trigger == nullptr) {
      problems.push_back(what + " has no collider");
      ok = false;
    } else if (!trigger->isTrigger()) {
      problems.push_back(what + " has a collider without isTrigger: the character bumps into it");
      ok = false;
    }
    if (ok) ++good;
  }
  if (named == 0) problems.push_back("exit '" + exit.name() + "' has no active trigger child named Forward, Right or Left");
  return good;
}

// A post stands on the floor or inside a wall: each corner of its foot lies over a slab or a wall.
// One that reaches past both is seen sticking out of the level into the void. Space levels are
// platforms floating in space, where posts may float beside a bridge too.
void CheckPosts(const TemplateScan& scan, std::vector<std::string>& problems) {
  auto covered = [&](const eng::Vec3& point) {
    for (const eng::BoxCollider* box : scan.blocks) {
      const eng::Vec3 p = box->transform()->InverseTransformPoint(point) - box->center();
      const eng::Vec3 half = box->size() * 0.5f + eng::Vec3(1e-3f);
      if (std::abs(p.x) <= half.x && std::abs(p.z) <= half.z) return true;
    }
    return false;
  };
  for (const Named& post : scan.posts) {
    for (const eng::Vec3 corner : {eng::Vec3(-0.5f, -0.5f, -0.5f), eng::Vec3(0.5f, -0.5f, -0.5f),
                                   eng::Vec3(-0.5f, -0.5f, 0.5f), eng::Vec3(0.5f, -0.5f, 0.5f)}) {
      const eng::Vec3 at = post.object->transform()->TransformPoint(corner);
      if (covered(at)) continue;
      std::ostringstream what;
      what << "post '" << post.path << "' sticks out past the floor and the walls (its foot reaches x " << at.x << ", z "
           << at.z << "): move the beam so that its posts stand on the floor or inside a wall";
      problems.push_back(what.str());
      break;
    }
  }
}

void CheckTemplate(const eng::Template& tmpl, const std::set<ELevelType>& types,
                   TemplateScan& scan) {
  const eng::GameObject& root = tmpl.root();
  Scan(root, "", false, false, scan);
  std::vector<std::string>& problems = scan.problems;
  const GL_FloorData* floor = root.GetComponent<GL_FloorData>();
  if (floor == nullptr) {
    problems.insert(problems.begin(), "the root '" + root.name() + "' has no GL_FloorData (the game treats it as missing)");
    return;
  }
  if (!floor->SpwanPos) problems.push_back("GL_FloorData has no SpwanPos (the character's spawn object)");
  const bool mirror = types.count(ELevelType::Mirror) != 0;
  if (mirror && !floor->SpwanPos2) problems.push_back("a Mirror level needs SpwanPos2 (the second character's spawn)");

  int good = 0;
  if (scan.exits.empty()) problems.push_back("no active object with GL_EndGame (the exit)");
  for (const eng::GameObject* exit : scan.exits) {
    good += GoodTriggers(*exit, problems);
  }
  if (mirror && !scan.exits.empty() && good < 2)
    problems.push_back("a Mirror level needs two exit triggers (one per character), found " + std::to_string(good));
  if (scan.guardManagers > 1)
    problems.push_back(std::to_string(scan.guardManagers) + " GL_GuardManager objects: only the first one runs");
  if (scan.propManagers > 1)
    problems.push_back(std::to_string(scan.propManagers) + " GL_PropManager objects: only the first one runs");
  if (!types.count(ELevelType::Space)) CheckPosts(scan, problems);
  CheckSleepers(*floor, scan, problems);
}

void CheckCoverage(const char* what, const std::set<std::string>& registered, const std::set<std::string>& used,
                   std::vector<LevelProblem>& out) {
  // Reports registered kinds missing from the used ones; the set yields them in name order.
  for (const std::string& kind : registered)
    if (!used.count(kind)) out.push_back({"assets/Level/Formal", std::string("no played level uses the ") + what + " " + kind});
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const LevelProblem& problem) {
  return out << problem.file << ": " << problem.what;
}

LevelKinds RegisteredLevelKinds() {
  LevelKinds kinds;
  // Tests the kinds in the same order as Scan and records the same type names, since CheckCoverage
  // matches the two sets by string.
  for (const eng::TypeInfo* type : eng::TypeRegistry::Instance().RegisteredTypes()) {
    // A bare instance, never attached to an object: no hook runs, it only answers the casts.
    std::unique_ptr<eng::Component> probe(type->Create());
    // A type that yields no instance cannot be classified and is left out.
    if (!probe) continue;
    if (dynamic_cast<GL_GuardBase*>(probe.get())) kinds.guards.insert(type->name());
    else if (dynamic_cast<MC_RoadPointBase*>(probe.get())) kinds.roadPoints.insert(type->name());
    else if (dynamic_cast<GL_PropBase*>(probe.get())) kinds.props.insert(type->name());
  }
  return kinds;
}

std::vector<std::string> ListLevelTemplates(const std::string& assetsDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(assetsDir) / kFormal, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the reports in the same order between runs.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<LevelProblem> TableLoadProblems(const DataModule::TableLoadResult& result) {
  std::vector<LevelProblem> out;
  for (const DataModule::TableLoadError& e : result.errors) {
    // The message starts with where the table was read ("<folder>/Json/TableSkin.json: ...").
    const size_t at = e.message.find(".json: ");
    if (at != std::string::npos) {
      out.push_back({e.message.substr(0, at + 5), e.message.substr(at + 7)});
    } else {
      out.push_back({"assets/Json/" + e.file + ".json", e.message});
    }
  }
  return out;
}

std::vector<LevelProblem> CheckLevels(const LevelCheckInput& input, eng::Resources& resources) {
  std::vector<LevelProblem> out;
  const LevelTableData& tables = input.tables;
  const std::set<std::string> files(input.templates.begin(), input.templates.end());

  // Which templates the tables play, and as which level types.
  std::map<std::string, std::set<ELevelType>> played;
  std::vector<LevelProblem> tableProblems;
  auto reach = [&](int32_t id, ELevelType type, const std::string& file, const std::string& row) {
    auto it = tables.levelPrefab.find(id);
    if (it == tables.levelPrefab.end()) {
      tableProblems.push_back({file, row + ": level id " + std::to_string(id) + " is not in TableLevel"});
      return;
    }
    played[it->second].insert(type);
  };
  for (size_t i = 0; i < tables.levelOrder.size(); ++i)
    reach(tables.levelOrder[i].LevelID, ELevelType::Normal, kTableLevelOrder, "row " + std::to_string(i + 1));
  for (const auto& pack : tables.plotPackages)
    for (int32_t id : pack.LevelList)
      reach(id, static_cast<ELevelType>(pack.LevelType), kTablePacks, "pack " + std::to_string(pack.ID));

  std::vector<std::pair<int32_t, std::string>> rows(tables.levelPrefab.begin(), tables.levelPrefab.end());
  std::sort(rows.begin(), rows.end());
  for (const auto& [id, prefab] : rows)
    if (!files.count(prefab))
      tableProblems.push_back({kTableLevel, "row " + std::to_string(id) + ": no template " + TemplateFile(prefab)});

  LevelKinds used;
  std::map<std::string, std::set<std::string>> propsOf;  // template -> the prop kinds it holds
  std::map<std::string, std::pair<std::string, eng::Vec3>> bossHeadOf;  // template -> first exit, boss head
  for (const std::string& name : input.templates) {
    const std::string file = TemplateFile(name);
    auto at = played.find(name);
    const bool untabled = at == played.end() && input.untabled.count(name) != 0;
    if (at == played.end() && !untabled)
      out.push_back({file, "no TableLevelOrder row or pack LevelList plays it (add it to a table or remove it)"});
    std::shared_ptr<eng::Template> tmpl;
    std::vector<std::string> errors;
    {
      eng::LogCapture log;
      tmpl = resources.LoadResource<eng::Template>(kFormal + name);
      for (const auto& line : log.Lines())
        if (line.level == eng::LogLevel::Error) errors.push_back(line.text);
    }
    if (!tmpl) {
      std::string why = errors.empty() ? std::string("unknown reason") : errors.front();
      out.push_back({file, "does not load: " + why});
      continue;
    }
    for (const std::string& e : errors) out.push_back({file, "loads with an error: " + e});
    const GL_FloorData* floor = tmpl->root().GetComponent<GL_FloorData>();
    const ELevelType declared = floor ? floor->_levelType : ELevelType::Normal;
    std::set<ELevelType> types;
    if (at != played.end()) types = at->second;
    else if (untabled) types = {declared};
    if (at != played.end() && declared != ELevelType::Normal && !at->second.count(declared)) {
      std::string as;
      for (ELevelType t : at->second) as += std::string(as.empty() ? "" : ", ") + LevelTypeName(t);
      out.push_back({file, std::string("names the level type ") + LevelTypeName(declared) +
                               " (_levelType), but the tables play it as " + as});
    }
    TemplateScan scan;
    CheckTemplate(*tmpl, types, scan);
    for (std::string& p : scan.problems) out.push_back({file, std::move(p)});
    propsOf[name] = scan.used.props;
    if (!scan.exits.empty()) {
      const eng::GameObject* exit = scan.exits.front();  // the one the floor uses
      const eng::Vec3 head = GL_FloorData::kBossLocalPosition + eng::Vec3(0.0f, kBossHeight, 0.0f);
      bossHeadOf[name] = {exit->name(), exit->transform()->TransformPoint(head)};
    }
    if (at != played.end()) {
      used.guards.insert(scan.used.guards.begin(), scan.used.guards.end());
      used.roadPoints.insert(scan.used.roadPoints.begin(), scan.used.roadPoints.end());
      used.props.insert(scan.used.props.begin(), scan.used.props.end());
    }
  }
  // A level whose order row shows a key or a money box must hold one, or the player never sees it.
  for (size_t i = 0; i < tables.levelOrder.size(); ++i) {
    const auto& row = tables.levelOrder[i];
    auto prefab = tables.levelPrefab.find(row.LevelID);
    if (prefab == tables.levelPrefab.end()) continue;
    auto props = propsOf.find(prefab->second);
    if (props == propsOf.end()) continue;  // missing or broken: said above
    const std::string where = "row " + std::to_string(i + 1) + ": " + TemplateFile(prefab->second);
    if (row.IsShowCard && !props->second.count("GL_Prop_RewardKey"))
      tableProblems.push_back({kTableLevelOrder, where + " shows a key but holds no GL_Prop_RewardKey"});
    if (row.IsShowMoneyBox && !props->second.count("MC_Prop_MoneyBox"))
      tableProblems.push_back({kTableLevelOrder, where + " shows a money box but holds no MC_Prop_MoneyBox"});
  }
  // The last level of a chapter with a boss shows the boss figure over its exit: all of it must be
  // on screen, or only its legs show under the top edge.
  size_t chapterEnd = 0;
  for (const LevelTableData::ChapterRow& chapter : tables.chapters) {
    if (chapter.LevelNumber <= 0) continue;
    chapterEnd += static_cast<size_t>(chapter.LevelNumber);
    if (!tables.skinUids.count(chapter.BossSkinID) || chapterEnd > tables.levelOrder.size()) continue;
    auto prefab = tables.levelPrefab.find(tables.levelOrder[chapterEnd - 1].LevelID);
    if (prefab == tables.levelPrefab.end()) continue;
    auto head = bossHeadOf.find(prefab->second);
    if (head == bossHeadOf.end() || BelowTopEdge(head->second.second)) continue;
    std::ostringstream what;
    what << "the boss figure over exit '" << head->second.first << "' reaches above the top of the screen (its head at z "
         << head->second.second.z << ", height " << head->second.second.y
         << "): keep this chapter's last exit at z <= 6.5 on the floor";
    tableProblems.push_back({TemplateFile(prefab->second), what.str()});
  }
  out.insert(out.end(), tableProblems.begin(), tableProblems.end());

  if (input.checkCoverage) {
    const LevelKinds kinds = RegisteredLevelKinds();
    CheckCoverage("guard kind", kinds.guards, used.guards, out);
    CheckCoverage("road-point kind", kinds.roadPoints, used.roadPoints, out);
    CheckCoverage("prop kind", kinds.props, used.props, out);
  }
  return out;
}

}  // namespace velmora
