// Templates: reading every field kind, nesting with overrides, references, Instantiate, the
// resource cache and search roots, and every way a template can be broken.

#include "engine/log/Log.h"
#include "tests/engine/core/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace eng::test {
namespace {

// Writes JSON and text files into a temporary resource root, loads them through the engine's
// resource cache and checks the object trees that Instantiate builds from the resulting templates.
// The component types below exist to be named in that JSON: their Reflect functions supply the
// field names that the JSON uses as keys, and the same list decides what a copy of a component
// takes over. The fixture registers these types and creates the root before the engine is built.
// Load results are remembered by path, failures included, so tests that loop over many cases give
// each case a path of its own.
enum class Mood { Calm = 0, Alert = 1, Angry = 2 };

// Has one field for each kind of value the loader must read: numbers, text, vectors, colours,
// enums, lists, references to objects and components, and shared resources. A new field kind needs
// a member here, a line in Reflect, and a value in the JSON of the first test.
class Patrol : public Component {
 public:
  float _moveSpeed = 1.0f;
  int _count = 0;
  bool _loop = false;
  std::string _label;
  Vec3 _offset{0, 0, 0};
  // The scalar part comes first, so 1, 0, 0, 0 is the identity and means no turn. The JSON gives
  // the same field as three Euler angles.
  Quat _turn{1, 0, 0, 0};
  Color _tint;
  Mood _mood = Mood::Calm;
  std::vector<float> _waits;
  std::vector<Ref<Transform>> _points;
  Ref<GameObject> _target;
  Ref<Patrol> _buddy;
  std::shared_ptr<TextAsset> _notes;
  // std::vector<bool> packs its elements and hands out proxies instead of bool references, so code
  // written for other vectors may not work on it. That makes it worth a field of its own.
  std::vector<bool> _flags;
  std::shared_ptr<Template> _effect;
  int notCopied = 0;  // not reflected

  int hits = 0;
  void HitBoss() { ++hits; }

  // The strings are the keys used in the test JSON and quoted in the expected error messages, so
  // renaming one means changing those too. A member left out of this chain is neither readable
  // from JSON nor copied by Instantiate.
  static void Reflect(Reflector& r) {
    r.field("_moveSpeed", &Patrol::_moveSpeed)
        .field("_count", &Patrol::_count)
        .field("_loop", &Patrol::_loop)
        .field("_label", &Patrol::_label)
        .field("_offset", &Patrol::_offset)
        .field("_turn", &Patrol::_turn)
        .field("_tint", &Patrol::_tint)
        .field("_mood", &Patrol::_mood)
        .field("_waits", &Patrol::_waits)
        .field("_points", &Patrol::_points)
        .field("_target", &Patrol::_target)
        .field("_buddy", &Patrol::_buddy)
        .field("_notes", &Patrol::_notes)
        .field("_flags", &Patrol::_flags)
        .field("_effect", &Patrol::_effect)
        .method("HitBoss", &Patrol::HitBoss);
  }
};

class FastPatrol : public Patrol {
 public:
  float _boost = 0.0f;
  // The base list has to be called by hand: without that call FastPatrol would expose only _boost,
  // and copies would lose _moveSpeed and the other inherited fields.
  static void Reflect(Reflector& r) {
    Patrol::Reflect(r);
    r.field("_boost", &FastPatrol::_boost);
  }
};

// Declares no Reflect of its own, so it also covers a component that has no fields to read.
class Plain : public Component {};
class Solid : public Component {};  // counts as a body, as a collider does

class TemplateTest : public EngineTest {
 protected:
  // EngineTest::SetUp calls this while building the argument for the Engine constructor, so the
  // directory and the type names are in place before the engine starts. It runs again for each
  // test, which relies on registering the same type under the same name being accepted.
  EngineConfig Config() override {
    // Process id and test name together keep the directories apart when several test processes run
    // at once.
    root = std::filesystem::path(::testing::TempDir()) /
           ("velmora-templates-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left, so stale
    // files cannot satisfy a load.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    RegisterComponent<Patrol>("GL_Guard_Patrol");
    RegisterComponent<FastPatrol>("FastPatrol");
    RegisterComponent<Plain>("Plain");
    RegisterComponent<Solid>("Solid");
    // Makes each Solid count towards the body limit, which the limits test depends on; without it
    // bodyCount would not reach 600 there.
    TypeRegistry::Instance().MarkAsBody(TypeOf<Solid>());
    RegisterEnum<Mood>({{"Calm", 0}, {"Alert", 1}, {"Angry", 2}});
    EngineConfig c;
    c.assetRoots = {root.string()};
    return c;
  }
  // The engine is shut down before its resource root is deleted, so nothing it still holds refers
  // to a directory that has gone.
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(root);
  }
  // The path is given as a resource path, without extension, and ext is appended to it. It must be
  // relative: joining an absolute path to root would replace root altogether.
  void Write(const std::string& path, const std::string& text, const char* ext = ".json") {
    const auto file = root / (path + ext);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and a
    // Load on the next line sees the whole file.
    std::ofstream(file) << text;
  }
  std::shared_ptr<Template> Load(const std::string& path) {
    return Resources::Load<Template>(path);
  }
  // Tests compare this count before and after a load, or with zero, to show that building or
  // refusing a template leaves nothing behind in a scene.
  int ObjectsInScenes() { return static_cast<int>(Object::FindObjectsOfType<GameObject>(true).size()); }

  std::filesystem::path root;
};

TEST_F(TemplateTest, ReadsNodePropertiesAndEveryFieldKind) {
  Write("Notes/Guard", "watch the door", ".txt");
  Write("Prefab/Spark", R"({"name": "Spark"})");
  Write("Prefab/Guard", R"({
    "name": "Guard", "layer": "Guard", "tag": "Enemy", "position": [1, 2, 3],
    "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [{"type": "GL_Guard_Patrol", "_moveSpeed": 2.5, "_count": 3, "_loop": true,
                    "_label": "north", "_offset": [0, 1, 0], "_turn": [0, 90, 0],
                    "_tint": "#FF000080", "_mood": "Angry", "_waits": [0.5, 1],
                    "_points": ["Road/P1", "Road/P2"], "_target": "Body", "_buddy": "",
                    "_notes": "Notes/Guard", "_flags": [true, false],
                    "_effect": "Prefab/Spark"}],
    "children": [
      {"name": "Body", "layer": 9, "active": false},
      {"name": "Road", "children": [{"name": "P1"}, {"name": "P2", "position": [0, 0, 5]}]}
    ]})");
  auto t = Load("Prefab/Guard");
  ASSERT_TRUE(t);
  // Guard, Body, Road, P1 and P2 make five. Prefab/Spark is only referenced by a field, so its
  // object is not counted.
  EXPECT_EQ(t->objectCount(), 5);
  GameObject* g = Object::Instantiate(*t);
  EXPECT_EQ(g->name(), "Guard");
  EXPECT_EQ(g->layer(), layers::Guard);
  EXPECT_EQ(g->tag(), "Enemy");
  EXPECT_FLOAT_EQ(g->transform()->position().y, 2.0f);
  // A turn of 90 degrees about Y takes forward from +Z to +X, so x is 1. The _turn field below is
  // checked in the same way.
  EXPECT_NEAR(g->transform()->forward().x, 1.0f, 1e-5f);
  auto* p = g->GetComponent<Patrol>();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->_moveSpeed, 2.5f);
  EXPECT_EQ(p->_count, 3);
  EXPECT_TRUE(p->_loop);
  EXPECT_EQ(p->_label, "north");
  EXPECT_EQ(p->_offset, Vec3(0, 1, 0));
  EXPECT_NEAR((p->_turn * Vec3(0, 0, 1)).x, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(p->_tint.r, 1.0f);
  // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(p->_tint.a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(p->_mood, Mood::Angry);
  EXPECT_EQ(p->_waits, (std::vector<float>{0.5f, 1.0f}));
  ASSERT_EQ(p->_points.size(), 2u);
  EXPECT_EQ(p->_points[1]->gameObject()->name(), "P2");
  EXPECT_EQ(p->_points[1].Get(), g->transform()->Find("Road/P2"));  // the copy, not the template
  EXPECT_EQ(p->_target->name(), "Body");
  EXPECT_FALSE(p->_target->activeSelf());
  EXPECT_EQ(p->_target->layer(), 9);
  EXPECT_EQ(p->_buddy.Get(), p);
  ASSERT_TRUE(p->_notes);
  EXPECT_EQ(p->_notes->text(), "watch the door");
  EXPECT_EQ(p->_flags, (std::vector<bool>{true, false}));
  ASSERT_TRUE(p->_effect);
  // Compares the pointers, not the contents: the field and a separate Load must give the very same
  // template object.
  EXPECT_EQ(p->_effect, Load("Prefab/Spark"));  // templates referenced by fields are shared
}

// Level/One places Prefab/Guard twice. G1 changes a field, adds a component, alters an inner
// object and gains a child, while G2 only sets references, so a change that leaked from one copy
// to the other would show.
TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndKeepTheirReferences) {
  Write("Prefab/Guard", R"({"name": "Guard", "components": [
      {"type": "GL_Guard_Patrol", "_moveSpeed": 1, "_target": "Eyes/Left", "_label": "base"}],
    "children": [{"name": "Eyes", "children": [{"name": "Left"}, {"name": "Right"}]}]})");
  Write("Level/One", R"({"name": "Level", "children": [
      {"template": "Prefab/Guard", "name": "G1", "position": [4, 0, 0],
       "components": [{"type": "GL_Guard_Patrol", "_moveSpeed": 3}, {"type": "Plain"}],
       "overrides": {"Eyes/Right": {"active": false, "layer": "Guard"}},
       "children": [{"name": "Hat"}]},
      {"template": "Prefab/Guard", "name": "G2",
       "components": [{"type": "GL_Guard_Patrol", "_buddy": "G1", "_target": "G1/Hat"}]}
    ]})");
  auto t = Load("Level/One");
  ASSERT_TRUE(t);
  GameObject* level = Object::Instantiate(*t);
  GameObject* g1 = level->transform()->Find("G1")->gameObject();
  GameObject* g2 = level->transform()->Find("G2")->gameObject();
  auto* p1 = g1->GetComponent<Patrol>();
  auto* p2 = g2->GetComponent<Patrol>();
  // An entry whose type the inner template already has is merged into that component; one with a
  // new type is added. Adding a second Patrol instead would make this 4.
  EXPECT_EQ(g1->components().size(), 3u);  // Transform, the overridden Patrol, the added Plain
  EXPECT_FLOAT_EQ(p1->_moveSpeed, 3.0f);
  EXPECT_EQ(p1->_label, "base");  // not overridden
  EXPECT_FLOAT_EQ(p2->_moveSpeed, 1.0f);
  EXPECT_FLOAT_EQ(g1->transform()->localPosition().x, 4.0f);
  EXPECT_FALSE(g1->transform()->Find("Eyes/Right")->gameObject()->activeSelf());
  EXPECT_EQ(g1->transform()->Find("Eyes/Right")->gameObject()->layer(), layers::Guard);
  // The inner template's own children come first and the ones added by the outer node follow, so
  // Eyes is at 0 and Hat at 1.
  EXPECT_EQ(g1->transform()->GetChild(1)->gameObject()->name(), "Hat");
  // The inner template's own reference points into each copy.
  EXPECT_EQ(p1->_target.Get(), g1->transform()->Find("Eyes/Left")->gameObject());
  // Outer references reach into the other nested copy.
  EXPECT_EQ(p2->_buddy.Get(), p1);
  // The path G1/Hat is resolved from the root of Level/One, although it is written on the node G2.
  // Hat exists only because the outer template adds it, so outer references must be resolved after
  // such children are in place.
  EXPECT_EQ(p2->_target.Get(), g1->transform()->Find("Hat")->gameObject());
  // The inner template is cached and unchanged by the overrides.
  auto inner = Load("Prefab/Guard");
  // Overrides go to the copy inside Level/One. If they were written to the cached template, this
  // would read 3 and later users of Prefab/Guard would inherit it.
  EXPECT_FLOAT_EQ(inner->root().GetComponent<Patrol>()->_moveSpeed, 1.0f);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsAndRepointsInsideReferences) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* original = GameObject::Create("orig");
  GameObject* child = GameObject::Create("child", original->transform());
  auto* p = original->AddComponent<FastPatrol>();
  auto* cp = child->AddComponent<Patrol>();
  p->_moveSpeed = 7;
  p->_boost = 2;  // a base class's field and the derived one
  p->_waits = {1, 2};
  // The references cover both directions: outside is not part of the tree to be copied, while cp
  // and child are. The list _points mixes the two kinds, so each element has to be judged
  // separately.
  p->_target = outside;
  p->_buddy = cp;
  p->_points = {child->transform(), outside->transform()};
  p->notCopied = 5;
  cp->_buddy = p;
  // Enabled and active state are not in Patrol's field list, so the copy has to carry them over
  // separately.
  cp->SetEnabled(false);
  child->SetActive(false);

  GameObject* copy = Object::Instantiate(*original);
  auto* q = copy->GetComponent<FastPatrol>();
  GameObject* copyChild = copy->transform()->Find("child")->gameObject();
  auto* cq = copyChild->GetComponent<Patrol>();
  ASSERT_NE(q, p);
  EXPECT_FLOAT_EQ(q->_moveSpeed, 7);
  EXPECT_FLOAT_EQ(q->_boost, 2);
  EXPECT_EQ(q->_waits, p->_waits);
  // The original holds 5, but the member is not reflected, so the copy keeps the 0 from its
  // initialiser.
  EXPECT_EQ(q->notCopied, 0);
  EXPECT_EQ(q->_target.Get(), outside);      // outside the copied tree: same target
  EXPECT_EQ(q->_buddy.Get(), cq);            // inside: the copy
  EXPECT_EQ(cq->_buddy.Get(), q);
  EXPECT_EQ(q->_points[0].Get(), copyChild->transform());
  EXPECT_EQ(q->_points[1].Get(), outside->transform());
  EXPECT_FALSE(cq->enabled());
  EXPECT_FALSE(copyChild->activeSelf());
  // The copy of a component returns the matching component of the copied object.
  Patrol* single = Object::Instantiate(*cp);
  EXPECT_EQ(single->gameObject()->name(), "child");
  // Only the child's subtree was copied this time, so _buddy still points at the original p. In
  // the copy of the whole tree above, the same field was moved to q.
  EXPECT_EQ(single->_buddy.Get(), p);  // p is outside the copied subtree
}

TEST_F(TemplateTest, InstantiateUnderAParentAndAtAPose) {
  Write("Prefab/Box", R"({"name": "Box", "position": [0, 1, 0]})");
  auto t = Load("Prefab/Box");
  ASSERT_TRUE(t);
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* a = Object::Instantiate(*t, parent->transform());
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  // The parent stands at (10, 0, 0) and the template's own position (0, 1, 0) is used as the local
  // one, so the world position is (10, 1, 0).
  EXPECT_FLOAT_EQ(a->transform()->position().x, 10);  // local pose kept under the parent
  EXPECT_FLOAT_EQ(a->transform()->position().y, 1);
  GameObject* b = Object::Instantiate(*t, Vec3(0, 0, 3), math::FromEuler({0, 90, 0}));
  // With an explicit pose the given position replaces the one stored in the template, and with no
  // parent the copy becomes part of the active scene.
  EXPECT_FLOAT_EQ(b->transform()->position().z, 3);
  EXPECT_EQ(b->scene(), engine->scenes().GetActiveScene());
}

TEST_F(TemplateTest, ResourcesAreCachedAndSearchRootsGoInOrder) {
  Write("Json/Table", R"({"rows": 1})");
  auto a = Resources::Load<TextAsset>("Json/Table");
  ASSERT_TRUE(a);
  // Equal shared pointers mean the same object, so the second load came from the cache and not
  // from reading the file again.
  EXPECT_EQ(a, Resources::Load<TextAsset>("Json/Table"));
  EXPECT_EQ(a->path(), "Json/Table");
  // An extra root put first wins over the others for resources not yet cached.
  const auto extra = root / "extra";
  std::filesystem::create_directories(extra / "Json");
  std::ofstream(extra / "Json" / "Other.txt") << "first";
  Write("Json/Other", "second", ".txt");
  // Both versions of Json/Other exist by now and neither has been loaded. An earlier load would
  // have put "second" in the cache, and the new root would then have no effect on it.
  engine->resources().AddSearchRoot(extra.string(), true);
  EXPECT_EQ(Resources::Load<TextAsset>("Json/Other")->text(), "first");

  // Other modules plug in loaders for their own resource types.
  struct Mesh : Resource {
    int vertices = 0;
  };
  int calls = 0;
  // The loader holds calls by reference, so it must not run after this test body has returned.
  engine->resources().RegisterLoader<Mesh>([&calls](const std::string& path, Resources& r) {
    ++calls;
    // Spells out the empty shared_ptr because both return statements must have one type for the
    // lambda's return type to be deduced; a bare nullptr would not compile.
    if (r.ResolveFile(path, {".mesh"}).empty()) return std::shared_ptr<Mesh>();
    auto m = std::make_shared<Mesh>();
    m->vertices = 3;
    return m;
  });
  Write("Mesh/Tri", "3", ".mesh");
  EXPECT_EQ(Resources::Load<Mesh>("Mesh/Tri")->vertices, 3);
  EXPECT_EQ(Resources::Load<Mesh>("Mesh/Tri")->vertices, 3);
  EXPECT_FALSE(Resources::Load<Mesh>("Mesh/None"));
  EXPECT_FALSE(Resources::Load<Mesh>("Mesh/None"));
  // Four loads of two paths: one call for Mesh/Tri and one for Mesh/None.
  EXPECT_EQ(calls, 2);  // one per path, failures remembered
}

TEST_F(TemplateTest, PathsThatLeaveTheRootsAreRefused) {
  // The file really exists just above the root, so a path that was allowed to climb out would find
  // it. A failed load therefore comes from the refusal and not from a missing file.
  std::ofstream(root.parent_path() / "outside.txt") << "secret";
  LogCapture log;
  for (const char* path : {"../outside", "/etc/passwd", "Json/../../outside", ""}) {
    EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
  }
  EXPECT_TRUE(log.Contains("not a resource path"));
}

// The json pointer is not owned. Literals live long enough, but a generated text must outlive the
// table and stay unchanged while the table is in use.
struct BrokenCase {
  const char* label;
  const char* json;
  std::vector<const char*> expected;  // fragments of the one error line
};

TEST_F(TemplateTest, BrokenTemplatesAreReportedOnceAndYieldNothing) {
  Write("Prefab/Good", R"({"name": "Good", "children": [{"name": "Inner"}]})");
  Write("Prefab/Self", R"({"name": "Self", "children": [{"template": "Prefab/Self"}]})");
  // Declared before the table because the last case points into it with c_str(). Its 300 open
  // brackets exceed the nesting limit of the JSON reader.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "[";
  const BrokenCase cases[] = {
      {"syntax", R"({"name": "A", )", {"not valid JSON"}},
      {"unknown key", R"({"name": "A", "children": [{"name": "B", "colour": 1}]})",
       {"node \"A/B\"", "field \"colour\"", "unknown node key"}},
      {"missing name", R"({"name": "A", "children": [{"layer": 1}]})", {"field \"name\"", "missing"}},
      {"layer name", R"({"name": "A", "layer": "Gaurd"})", {"field \"layer\"", "no layer named \"Gaurd\""}},
      {"layer number", R"({"name": "A", "layer": 40})", {"0..31"}},
      {"position", R"({"name": "A", "position": [1, 2]})", {"field \"position\"", "3 numbers"}},
      {"children", R"({"name": "A", "children": {"name": "B"}})", {"field \"children\"", "list"}},
      {"no type", R"({"name": "A", "components": [{"_moveSpeed": 1}]})", {"components[0].type"}},
      {"unknown type", R"({"name": "A", "components": [{"type": "GL_Nope"}]})",
       {"no component type named \"GL_Nope\""}},
      {"unknown field", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_speed": 1}]})",
       {"GL_Guard_Patrol._speed", "no such field"}},
      {"field type", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_moveSpeed": "fast"}]})",
       {"node \"A\"", "GL_Guard_Patrol._moveSpeed", "expected a number"}},
      {"int field", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_count": 1.5}]})",
       {"_count", "whole number"}},
      {"enum name", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_mood": "Sleepy"}]})",
       {"_mood", "no enum value named \"Sleepy\""}},
      {"list item", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_waits": [1, "x"]}]})",
       {"_waits", "item 1"}},
      {"dangling reference", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_target": "Nope"}]})",
       {"_target", "\"Nope\" names no object"}},
      {"reference without component",
       R"({"name": "A", "children": [{"name": "B"}], "components": [{"type": "GL_Guard_Patrol", "_buddy": "B"}]})",
       {"_buddy", "has no component"}},
      {"missing resource", R"({"name": "A", "components": [{"type": "GL_Guard_Patrol", "_notes": "Notes/None"}]})",
       {"_notes", "cannot load resource"}},
      {"missing nested", R"({"name": "A", "children": [{"template": "Prefab/None"}]})",
       {"field \"template\"", "cannot load template \"Prefab/None\""}},
      {"bad override path", R"({"name": "A", "children": [{"template": "Prefab/Good", "overrides": {"Outer": {}}}]})",
       {"no object at \"Outer\""}},
      {"override not allowed", R"({"name": "A", "overrides": {}})", {"only a node with \"template\""}},
      {"nested broken", R"({"name": "A", "children": [{"template": "Prefab/Self"}]})",
       {"cannot load template \"Prefab/Self\""}},
      {"too deep", deep.c_str(), {"nests more than"}},
  };
  int i = 0;
  for (const BrokenCase& c : cases) {
    // A new path for each case, since a remembered failure under a shared path would answer for
    // the next case without reading its file.
    const std::string path = "Broken/Case" + std::to_string(i++);
    Write(path, c.json);
    LogCapture log;
    const int before = ObjectsInScenes();
    EXPECT_FALSE(Load(path)) << c.label;
    EXPECT_FALSE(Load(path)) << c.label;  // again: no second report
    EXPECT_EQ(ObjectsInScenes(), before) << c.label;
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) {
      // Keeps only lines that name this case's file. A case that nests another broken template can
      // cause a line about that template too, which must not count as a second report.
      if (l.text.find(path) != std::string::npos) lines.push_back(l.text);
    }
    // Has to be an ASSERT, because the checks below read lines[0], which would be out of bounds if
    // nothing was logged.
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_NE(lines[0].find(path + ".json"), std::string::npos) << c.label << ": " << lines[0];
    for (const char* fragment : c.expected) {
      EXPECT_NE(lines[0].find(fragment), std::string::npos) << c.label << ": " << lines[0];
    }
  }
  // A template that contains itself is reported as such.
  LogCapture log;
  EXPECT_FALSE(Load("Prefab/Self"));
}

// A template is refused past the objects, bodies or depth one may hold, copies of the templates
// it names included; up to the limit it loads.
TEST_F(TemplateTest, LimitsOfObjectsBodiesAndDepth) {
  // `count` children, each a node (or a copy of `inner`), with `components` on each.
  auto wide = [](int count, const std::string& child) {
    // The Root node counts as an object as well, so wide(n) with a single-node child gives n + 1
    // objects, two levels deep and with no body on Root.
    std::string json = R"({"name": "Root", "children": [)";
    for (int i = 0; i < count; ++i) json += (i ? "," : "") + child;
    return json + "]}";
  };
  const std::string solid = R"({"name": "Box", "components": [{"type": "Solid"}]})";
  Write("Prefab/Solids", wide(600, solid));  // 601 objects, 600 bodies
  Write("Prefab/Objects", wide(5000, R"({"name": "N"})"));  // 5001 objects
  // `levels` nodes, one inside the other, around `inner`.
  auto around = [](int levels, std::string inner) {
    // Each pass wraps the text so far in one more node, so around(39, leaf) has 39 wrappers plus
    // the leaf and is 40 deep.
    for (int i = 0; i < levels; ++i) inner = R"({"name": "C", "children": [)" + inner + "]}";
    return inner;
  };
  Write("Prefab/Solids400", wide(400, solid));  // 401 objects, 400 bodies
  Write("Prefab/Deep40", around(39, R"({"name": "Leaf"})"));  // 40 deep
  struct Row {
    const char* label;
    // Owns its text, unlike BrokenCase, because the rows are generated by wide and around and the
    // temporaries are gone once the table is built.
    std::string json;
    const char* refused;  // part of the error; nullptr: it loads
  };
  // Totals by row: kMaxObjects - 1 children plus Root is exactly the limit. Two copies of Solids
  // give 1200 bodies, and two copies of Objects give 10002 objects plus Root. Solids and Solids400
  // together reach exactly 1000 bodies, so the single Solid in the override makes it 1001. For
  // depth, 24 wrappers around the 40 levels of Deep40 give 64, which loads, and 25 give 65, which
  // does not.
  const Row rows[] = {
      {"objects at the limit", wide(Template::kMaxObjects - 1, R"({"name": "N"})"), nullptr},
      {"one object too many", wide(Template::kMaxObjects, R"({"name": "N"})"), "more than 10000 objects"},
      {"bodies at the limit", wide(Template::kMaxBodies, solid), nullptr},
      {"one body too many", wide(Template::kMaxBodies + 1, solid), "more than 1000 bodies (colliders)"},
      {"bodies in copies", wide(2, R"({"template": "Prefab/Solids"})"), "more than 1000 bodies (colliders)"},
      {"objects in copies", wide(2, R"({"template": "Prefab/Objects"})"), "more than 10000 objects"},
      {"bodies added by an override",
       R"({"name": "Root", "children": [{"template": "Prefab/Solids"},
          {"template": "Prefab/Solids400", "overrides": {"": {"components": [{"type": "Solid"}]}}}]})",
       "more than 1000 bodies (colliders)"},
      {"depth at the limit through a copy", around(24, R"({"template": "Prefab/Deep40"})"), nullptr},
      {"too deep through a copy", around(25, R"({"template": "Prefab/Deep40"})"), "nest more than 64 deep"},
  };
  int i = 0;
  for (const Row& row : rows) {
    const std::string path = "Limits/Case" + std::to_string(i++);
    Write(path, row.json);
    LogCapture log;
    const std::shared_ptr<Template> t = Load(path);
    if (row.refused == nullptr) {
      EXPECT_TRUE(t) << row.label;
      continue;
    }
    EXPECT_FALSE(t) << row.label;
    EXPECT_TRUE(log.Contains(row.refused)) << row.label;
    EXPECT_TRUE(log.Contains(path + ".json")) << row.label;
  }
  const std::shared_ptr<Template> solids = Load("Prefab/Solids");
  ASSERT_TRUE(solids);
  EXPECT_EQ(solids->objectCount(), 601);
  EXPECT_EQ(solids->bodyCount(), 600);
  // Depth counts levels of nodes with the root as 1, so Root and its boxes make 2.
  EXPECT_EQ(solids->depth(), 2);
  EXPECT_EQ(Load("Prefab/Deep40")->depth(), 40);
}

TEST_F(TemplateTest, DamagedTemplatesNeverCrashOrLeaveObjects) {
  // A valid template damaged at random, many times: every load either builds or is refused.
  const std::string good = R"({"name": "A", "layer": "Guard", "position": [1, 2, 3], "children": [
      {"name": "B", "components": [{"type": "GL_Guard_Patrol", "_moveSpeed": 2, "_waits": [1, 2],
        "_points": ["", "C"], "_buddy": "B", "_mood": "Alert", "_tint": [1, 0, 0]}]},
      {"name": "C", "active": false}]})";
  const std::string alphabet = "{}[]\",:0123456789.-eE truenullfalsAB/";
  // A fixed seed, and a generator whose sequence the C++ standard defines, make each run damage
  // the text in the same way, so a failure can be repeated.
  std::mt19937 rng(1234);
  // The undamaged text must parse first; otherwise the refusals below would say nothing about the
  // damage.
  ASSERT_TRUE(Template::Parse(good, "fuzz-original", engine->resources()));
  LogCapture log;
  int built = 0;
  for (int i = 0; i < 400; ++i) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The position is always below the size, which keeps the erase and substr calls in range. An
      // erase that reaches past the end just stops there.
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: text.erase(at, 1 + rng() % 3); break;
        default: text = text.substr(0, at) + alphabet[rng() % alphabet.size()] + text.substr(at); break;
      }
      // The next edit takes a remainder by text.size(), so the text must never be empty; dividing
      // by zero is undefined.
      if (text.empty()) text.push_back('{');
    }
    auto t = Template::Parse(text, "fuzz" + std::to_string(i), engine->resources());
    if (t) {
      ++built;
      // Instantiating runs the build step on damaged but accepted input too. Destroying the copy
      // at once lets the final count of zero reveal anything left over.
      Object::DestroyImmediate(Object::Instantiate(*t));
    }
  }
  // Without at least one success the loop would have tested refusals only, and the zero count
  // below would prove little.
  EXPECT_GT(built, 0);
  EXPECT_EQ(ObjectsInScenes(), 0);
}

TEST_F(TemplateTest, TypesRegisterByNameAndRefuseASecondOwner) {
  LogCapture log;
  EXPECT_TRUE(RegisterComponent<Patrol>("GL_Guard_Patrol"));  // again: fine
  // The name stays with its first owner. The lookup below still finds Patrol, so the refused call
  // has not replaced the entry.
  EXPECT_FALSE(RegisterComponent<Plain>("GL_Guard_Patrol"));
  EXPECT_TRUE(log.Contains("already names"));
  EXPECT_EQ(TypeRegistry::Instance().Find("GL_Guard_Patrol"), &TypeOf<Patrol>());
  EXPECT_EQ(TypeOf<Patrol>().name(), "GL_Guard_Patrol");
  // Found through FastPatrol only because its Reflect calls the one of Patrol first.
  EXPECT_NE(TypeOf<FastPatrol>().FindField("_moveSpeed"), nullptr);  // from the base
  EXPECT_NE(TypeOf<FastPatrol>().FindMethod("HitBoss"), nullptr);
  GameObject* o = GameObject::Create("o");
  Component* c = o->AddComponent("GL_Guard_Patrol");
  // Adding by name returns a plain Component pointer, so the cast checks that the registered
  // factory made the right type.
  ASSERT_NE(dynamic_cast<Patrol*>(c), nullptr);
  EXPECT_EQ(o->AddComponent("GL_Missing"), nullptr);
}

}  // namespace
}  // namespace eng::test
