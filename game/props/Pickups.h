#pragma once
// Doors opened with keys, cages, pickups (coins, money box, reward key, camouflage, trail
// try-out), the waitEvent sources that release guards (decoration, glass, guard trigger) and
// the wooden door. None of them kills.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/props/GL_PropBase.h"
#include "game/props/PropHooks.h"

namespace velmora {

// The door (or cage door) piece: opens once, when a character touches it while its owner
// holds the key.
class MC_LockingDoor_Door : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(IHasKey* prop, const std::string& name);
  IHasKey* Prop() const;

  eng::Ref<eng::Component> _prop;  // the owner, implementing IHasKey
  eng::Ref<eng::Animator> _animDoor;
  std::string animationName;
  bool isOpen = false;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

// The key piece: a character touching it hands the key to its owner.
class MC_LockingDoor_Key : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(IHasKey* prop);
  IHasKey* Prop() const;

  eng::Ref<eng::Component> _prop;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

class GL_Prop_LockingDoor : public GL_PropBase, public IHasKey {
 public:
  static constexpr const char* kOpenAnimation = "Door_Open";
  static void Reflect(eng::Reflector& r);
  void Init() override;
  bool HasKey() override { return _hasKey; }
  void GetKey() override;
  void CB_UseKey() override;

  eng::Ref<eng::Transform> _openEffect;
  eng::Ref<MC_LockingDoor_Door> door;
  eng::Ref<MC_LockingDoor_Key> key;
  bool _hasKey = false;
};

class GL_Prop_Cage : public GL_PropBase, public IHasKey {
 public:
  static constexpr const char* kOpenAnimation = "Cage_Open";
  static constexpr float kGuideDelay = 2.0f;
  static void Reflect(eng::Reflector& r);
  void Init() override;
  bool HasKey() override { return _hasKey; }
  void GetKey() override;
  void CB_UseKey() override;
  // Opens the newbie guide form (2 s after the cage opened on a guide floor).
  void ShowGuide();

  eng::Ref<eng::GameObject> _objGunEff, _objRaducerEff, _objPotionEff, _objShoeEff, _objBagEff;
  eng::Ref<eng::Transform> _traPeople;
  eng::Ref<MC_LockingDoor_Door> door;
  eng::Ref<MC_LockingDoor_Key> key;
  bool _hasKey = false;
};

class GL_GoldObject : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r) { r.field("_goldValue", &GL_GoldObject::_goldValue); }
  int32_t _goldValue = 1;
};

// A coin: flies to the main character when it comes within its coin range in plain sight,
// and is collected by touching it.
class GL_Prop_Coin : public GL_PropBase {
 public:
  static constexpr float kFlyTime = 0.5f;
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void DoUpdate(float dt) override;

  bool isMove = false;
  float timer = 0.0f;
  eng::Ref<GL_GoldObject> goldObj;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

class MC_Prop_MoneyBox : public GL_PropBase {
 public:
  static constexpr const char* kOpenAnimation = "M_SA_case_01open";
  static void Reflect(eng::Reflector& r);
  void Init() override;

  eng::Ref<eng::Transform> _effIdle, _effOpen;
  eng::Ref<eng::Animator> _anim;
  bool isOpen = false;

 protected:
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnDestroy() override { CancelInvoke(); }
};

// A chest key, counted as a card.
class GL_Prop_RewardKey : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropBase::Reflect(r); }
  void Init() override;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

class GL_Prop_Camouflage : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropBase::Reflect(r); }
  void Init() override;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

class GL_Prop_TryTrailing : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init() override;

  std::shared_ptr<eng::Template> _eff;  // played on the main character

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

// Shared by the three waitEvent sources: the guards registered with the prop, told in
// registration order to move towards it.
class GL_PropEventSource : public GL_PropBase, public IPropEventSource {
 public:
  static void Reflect(eng::Reflector& r);
  void RegisterEventTarget(eng::Component* guard) override;
  void TriggerEvent();

  std::vector<eng::Ref<eng::Component>> guardList;
};

// A decoration: bumping it releases its guards; it carries a speed meter so that, pushed
// into glass, it can break it.
class GL_Prop_Decorate : public GL_PropEventSource {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropEventSource::Reflect(r); }

 protected:
  void Start() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
};

// A glass pane, broken once by a body faster than `breakingSpeed`.
class GL_Prop_Glass : public GL_PropEventSource {
 public:
  static void Reflect(eng::Reflector& r);
  void Init() override;

  eng::Ref<eng::GameObject> wall;
  eng::Ref<eng::GameObject> BrokenWall;
  eng::Ref<eng::Collider> _coll;
  float breakingSpeed = 6.0f;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

// A zone that releases its guards every time a character, decoration, guard or prop enters.
class GL_Prop_GuardTrigger : public GL_PropEventSource {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropEventSource::Reflect(r); }

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

class GL_Prop_WoodenDoor : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r) { GL_PropBase::Reflect(r); }
};

}  // namespace velmora
