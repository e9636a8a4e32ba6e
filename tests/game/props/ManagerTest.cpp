// The prop manager: active props in hierarchy order, updates in list order, removal (also
// during the update pass), and the floor driving it by its registered name.

#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "game/props/Pickups.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

// A prop that records its calls in a shared log; it may take another prop off the list.
std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}
class LoggingProp : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropBase::Reflect(r); }
  void Init() override { CallLog().push_back("Init " + gameObject()->name()); }
  void DoUpdate(float) override {
    CallLog().push_back("Update " + gameObject()->name());
    if (removeOnUpdate) GetComponentInParent<GL_PropManager>(true)->RemoveProp(removeOnUpdate.Get());
  }
  eng::Ref<GL_PropBase> removeOnUpdate;
};

class Manager : public PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    eng::RegisterComponent<LoggingProp>("LoggingProp");
    CallLog().clear();
  }
  LoggingProp* Add(const std::string& name, eng::Transform* parent) {
    eng::GameObject* o = eng::GameObject::Create(name, parent);
    return o->AddComponent<LoggingProp>();
  }
};

TEST_F(Manager, InitialisesActivePropsInHierarchyOrderAndRemovesThem) {
  eng::GameObject* root = eng::GameObject::Create("Props");
  auto* manager = root->AddComponent<GL_PropManager>();
  LoggingProp* a = Add("A", root->transform());
  LoggingProp* a1 = Add("A1", a->transform());
  LoggingProp* hidden = Add("Hidden", root->transform());
  Add("HiddenChild", hidden->transform());
  hidden->gameObject()->SetActive(false);
  LoggingProp* b = Add("B", root->transform());
  manager->Init();
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Init A", "Init A1", "Init B"}));

  // A prop removed while the list is being updated: the others are still updated once each.
  a1->removeOnUpdate = a;
  CallLog().clear();
  manager->DoUpdate(0.025f);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Update A", "Update A1", "Update B"}));
  ASSERT_EQ(manager->_propList.size(), 2u);
  a1->removeOnUpdate = nullptr;
  manager->RemoveProp(hidden);  // not on the list: nothing
  manager->RemoveProp(b);
  CallLog().clear();
  manager->DoUpdate(0.025f);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"Update A1"}));
}

TEST_F(Manager, TheFloorFindsAndInitialisesIt) {
  RegisterLevelComponents();
  auto floorTemplate = eng::Template::Parse(
      R"({"name": "Level", "components": [{"type": "GL_FloorData"}],
          "children": [{"name": "Props", "components": [{"type": "GL_PropManager"}],
                        "children": [{"template": "Prefab/Prop/Coin", "name": "Coin1", "position": [2, 0.7, 0]},
                                     {"template": "Prefab/Prop/RewardKey", "name": "Key"}]}]})",
      "Level/Formal/PropsTest", engine->resources());
  ASSERT_NE(floorTemplate, nullptr);
  eng::GameObject* level = eng::Object::Instantiate(*floorTemplate);
  auto* floor = level->GetComponent<GL_FloorData>();
  SLevelInfo info;
  info._isShowCard = false;
  floor->Init(info, FloorContext{});
  auto* manager = dynamic_cast<GL_PropManager*>(floor->PropManager());
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->_propList.size(), 1u);  // the hidden key is neither initialised nor updated
  auto* coin = level->GetComponentInChildren<GL_Prop_Coin>();
  EXPECT_EQ(manager->_propList[0].Get(), coin);
  EXPECT_EQ(coin->transform()->localPosition().y, 0.0f);  // set on the floor by its Init
  EXPECT_TRUE(coin->goldObj);
}

}  // namespace
}  // namespace velmora::test
