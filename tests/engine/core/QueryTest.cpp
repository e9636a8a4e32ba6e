// Component queries in hierarchy order, with and without inactive objects, and across scenes.

#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

// The id lets a query result be compared as a plain list of numbers. Because SubMarker derives
// from this class, a query for Marker returns it as well.
class Marker : public Component {
 public:
  int id = 0;
};
class SubMarker : public Marker {};

// Game code looks components up by interface too.
class IHasKey {
 public:
  virtual ~IHasKey() = default;
  virtual int Key() const = 0;
};
class Door : public Component, public IHasKey {
 public:
  int Key() const override { return 42; }
};

class QueryTest : public EngineTest {
 protected:
  // root(1) -> [a(2) -> [a1(3), a2(4, inactive) -> [a21(5)]], b(6, SubMarker), c(7)]
  void SetUp() override {
    EngineTest::SetUp();
    root = Make("root", nullptr, 1);
    a = Make("a", root, 2);
    Make("a1", a, 3);
    a2 = Make("a2", a, 4);
    Make("a21", a2, 5);
    // Built by hand rather than through Make, so that b carries a SubMarker and no plain Marker
    // beside it. With both, id lists would gain an extra entry.
    b = GameObject::Create("b", root->transform());
    b->AddComponent<SubMarker>()->id = 6;
    Make("c", root, 7);
    // This clears only a2's own flag. The object a21 below it becomes inactive through its parent,
    // which is why ids 4 and 5 both drop out of the default queries.
    a2->SetActive(false);
  }
  GameObject* Make(const char* name, GameObject* parent, int id) {
    GameObject* o = GameObject::Create(name, parent ? parent->transform() : nullptr);
    o->AddComponent<Marker>()->id = id;
    return o;
  }
  static std::vector<int> Ids(const std::vector<Marker*>& list) {
    std::vector<int> ids;
    for (Marker* m : list) ids.push_back(m->id);
    return ids;
  }
  GameObject *root = nullptr, *a = nullptr, *a2 = nullptr, *b = nullptr;
};

TEST_F(QueryTest, ChildrenComeDepthFirstInChildOrder) {
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 3, 6, 7}));
  EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(root->GetComponentsInChildren<SubMarker>().size(), 1u);
  EXPECT_EQ(root->GetComponentInChildren<SubMarker>()->id, 6);
  EXPECT_EQ(a2->GetComponentInChildren<Marker>(), nullptr);  // itself inactive
  EXPECT_EQ(a2->GetComponentInChildren<Marker>(true)->id, 4);
  // Disabled components are still found.
  b->GetComponent<SubMarker>()->SetEnabled(false);
  EXPECT_EQ(root->GetComponentInChildren<SubMarker>()->id, 6);
}

TEST_F(QueryTest, InterfacesAreFoundLikeComponentTypes) {
  GameObject* door = GameObject::Create("door", b->transform());
  door->AddComponent<Door>();
  ASSERT_NE(root->GetComponentInChildren<IHasKey>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<IHasKey>()->Key(), 42);
  // Door has two bases, so the comparison first converts the Door pointer to IHasKey. Equality
  // therefore proves that the query returned the IHasKey part of the object, not its raw start
  // address.
  EXPECT_EQ(door->GetComponent<IHasKey>(), door->GetComponent<Door>());
  EXPECT_EQ(Object::FindObjectsOfType<IHasKey>().size(), 1u);
  EXPECT_EQ(a->GetComponent<IHasKey>(), nullptr);
}

TEST_F(QueryTest, ParentsAreSearchedUpwards) {
  // Transform::Find still reaches an object under an inactive parent, whereas GameObject::Find
  // skips it, as the last test shows.
  GameObject* a21 = a2->transform()->Find("a21")->gameObject();
  EXPECT_EQ(a21->GetComponentInParent<Marker>(true)->id, 5);
  EXPECT_EQ(a21->GetComponentInParent<Marker>()->id, 2);  // a21 and a2 are inactive: skipped
  // Only ancestors are searched: b holds a SubMarker but is a sibling of a, so even including
  // inactive objects does not find it.
  EXPECT_EQ(a21->GetComponentInParent<SubMarker>(true), nullptr);
  EXPECT_EQ(b->GetComponentInParent<Marker>()->id, 6);  // itself first
}

TEST_F(QueryTest, FindObjectOfTypeSearchesLoadedScenesAndSkipsDying) {
  EXPECT_EQ(Object::FindObjectOfType<Marker>()->id, 1);
  EXPECT_EQ(Ids(Object::FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 3, 6, 7}));
  EXPECT_EQ(Object::FindObjectsOfType<Marker>(true).size(), 7u);
  EXPECT_EQ(Object::FindObjectOfType<SubMarker>()->id, 6);
  // No frame runs before the next query, so b has to be hidden from the moment it is marked.
  Object::Destroy(b);
  EXPECT_EQ(Object::FindObjectOfType<SubMarker>(), nullptr);  // on its way out
  // Persistent objects are found too.
  GameObject* keep = Make("keep", nullptr, 9);
  Object::DontDestroyOnLoad(keep);
  EXPECT_EQ(keep->scene(), engine->scenes().persistentScene());
  // The last place in the list shows that persistent objects come after those of the loaded scene.
  EXPECT_EQ(Object::FindObjectsOfType<Marker>().back()->id, 9);
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(GameObject::Find("a21"), nullptr);  // inactive
}

}  // namespace
}  // namespace eng::test
