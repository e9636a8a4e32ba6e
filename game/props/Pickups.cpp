/*
 * Runs the key-and-door pairs, cages, collectables and guard-releasing props through collision and
 * trigger callbacks. A door or key piece holds a reference back to its owner and talks to it
 * through IHasKey: the key piece calls GetKey, which makes HasKey true, and only then does the
 * door piece open and call CB_UseKey. The pieces do nothing until the owner's Init has handed
 * itself to them. Only the coin needs the manager's update. Glass, decorations and guard triggers
 * share one guard list and TriggerEvent. Effects on characters, UI and progression go out through
 * the props:: calls.
 */
#include "game/props/Pickups.h"

#include "engine/physics/Physics.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/data/save/GL_CoreData.h"
#include "game/player/MC_Trailing.h"

namespace velmora {

using eng::Vec3;

namespace {
bool OnLayer(const eng::GameObject* o, int layer) { return o != nullptr && o->layer() == layer; }
bool IsCharacter(const eng::GameObject* o) { return OnLayer(o, eng::layers::Character); }
// Accepts null and skips the call when the object's own flag already matches, so callers can set a
// state without checking it first.
void SetActive(eng::GameObject* o, bool active) {
  if (o != nullptr && o->activeSelf() != active) o->SetActive(active);
}
// Changes only the local y and keeps x and z. A null transform is ignored, which lets callers pass
// a parent that may not exist.
void SetLocalHeight(eng::Transform* t, float y) {
  if (t == nullptr) return;
  Vec3 p = t->localPosition();
  p.y = y;
  t->SetLocalPosition(p);
}
// IHasKey is not a Component, so the owner is stored as a Component reference and cross-cast back
// here. The result is null when the reference is empty or the component has no key interface.
IHasKey* AsHasKey(const eng::Ref<eng::Component>& c) { return c ? dynamic_cast<IHasKey*>(c.Get()) : nullptr; }
eng::Component* AsComponent(IHasKey* prop) { return dynamic_cast<eng::Component*>(prop); }
}  // namespace

// --- Door and key pieces -----------------------------------------------------------------------

void MC_LockingDoor_Door::Reflect(eng::Reflector& r) {
  r.field("_prop", &MC_LockingDoor_Door::_prop)
      .field("_animDoor", &MC_LockingDoor_Door::_animDoor)
      .field("animationName", &MC_LockingDoor_Door::animationName)
      .field("isOpen", &MC_LockingDoor_Door::isOpen);
}

// The owner calls this with itself and its own clip name, so one door class serves both locking
// doors and cages. It also closes the door logically by clearing isOpen.
void MC_LockingDoor_Door::Init(IHasKey* prop, const std::string& name) {
  animationName = name;
  _prop = AsComponent(prop);
  _animDoor = GetComponent<eng::Animator>();
  isOpen = false;
}

IHasKey* MC_LockingDoor_Door::Prop() const { return AsHasKey(_prop); }

void MC_LockingDoor_Door::OnTriggerEnter(eng::Collider& other) {
  if (!IsCharacter(other.gameObject())) return;
  IHasKey* prop = Prop();
  // isOpen is the only thing that makes opening a one-time event: the owner's HasKey stays true
  // after the key has been used.
  if (prop == nullptr || !prop->HasKey() || isOpen) return;
  prop->CB_UseKey();
  if (_animDoor) _animDoor->Play(animationName);
  // The reaction plays on whichever character touched the door, not necessarily the main one.
  if (IPropCharacter* character = props::CharacterFor(other.gameObject())) character->PlayAnimUseKey();
  isOpen = true;
}

void MC_LockingDoor_Key::Reflect(eng::Reflector& r) { r.field("_prop", &MC_LockingDoor_Key::_prop); }

void MC_LockingDoor_Key::Init(IHasKey* prop) { _prop = AsComponent(prop); }

IHasKey* MC_LockingDoor_Key::Prop() const { return AsHasKey(_prop); }

void MC_LockingDoor_Key::OnTriggerEnter(eng::Collider& other) {
  if (!IsCharacter(other.gameObject())) return;
  IHasKey* prop = Prop();
  if (prop == nullptr) return;
  // The owner hides this key object inside GetKey, so the pickup needs no "taken" flag of its own.
  prop->GetKey();
  if (IPropCharacter* character = props::CharacterFor(other.gameObject())) character->PlayAnimGetKey();
}

// --- Locking door ------------------------------------------------------------------------------

void GL_Prop_LockingDoor::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_openEffect", &GL_Prop_LockingDoor::_openEffect)
      .field("door", &GL_Prop_LockingDoor::door)
      .field("key", &GL_Prop_LockingDoor::key)
      .field("_hasKey", &GL_Prop_LockingDoor::_hasKey);
}

void GL_Prop_LockingDoor::Init() {
  door = GetComponentInChildren<MC_LockingDoor_Door>();
  key = GetComponentInChildren<MC_LockingDoor_Key>();
  // The pieces get their owner before they are activated, since their trigger callbacks return
  // early without one.
  if (door) door->Init(this, kOpenAnimation);
  if (key) key->Init(this);
  if (_openEffect) SetActive(_openEffect->gameObject(), false);
  if (door) SetActive(door->gameObject(), true);
  if (key) {
    SetActive(key->gameObject(), true);
    SetLocalHeight(key->transform(), 0.0f);
  }
}

// The effect stays on from picking up the key until CB_UseKey switches it off, so it shows while a
// key is held and unused.
void GL_Prop_LockingDoor::GetKey() {
  _hasKey = true;
  if (key) SetActive(key->gameObject(), false);
  if (_openEffect) SetActive(_openEffect->gameObject(), true);
}

void GL_Prop_LockingDoor::CB_UseKey() {
  if (_openEffect) SetActive(_openEffect->gameObject(), false);
}

// --- Cage ----------------------------------------------------------------------------------------

void GL_Prop_Cage::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_objGunEff", &GL_Prop_Cage::_objGunEff)
      .field("_objRaducerEff", &GL_Prop_Cage::_objRaducerEff)
      .field("_objPotionEff", &GL_Prop_Cage::_objPotionEff)
      .field("_objShoeEff", &GL_Prop_Cage::_objShoeEff)
      .field("_objBagEff", &GL_Prop_Cage::_objBagEff)
      .field("_traPeople", &GL_Prop_Cage::_traPeople)
      .field("door", &GL_Prop_Cage::door)
      .field("key", &GL_Prop_Cage::key)
      .field("_hasKey", &GL_Prop_Cage::_hasKey)
      .method("ShowGuide", &GL_Prop_Cage::ShowGuide);
}

void GL_Prop_Cage::Init() {
  door = GetComponentInChildren<MC_LockingDoor_Door>();
  key = GetComponentInChildren<MC_LockingDoor_Key>();
  if (door) door->Init(this, kOpenAnimation);
  if (key) key->Init(this);
  if (door) SetActive(door->gameObject(), true);
  if (key) SetActive(key->gameObject(), true);
}

void GL_Prop_Cage::GetKey() {
  _hasKey = true;
  if (key) SetActive(key->gameObject(), false);
}

void GL_Prop_Cage::CB_UseKey() {
  // At most one of the five effects matches the chapter's skill, and the others are switched off.
  // With ESkillType::None, none matches and all five end up off.
  const ESkillType skill = props::CurChapterSkillType();
  const std::pair<eng::Ref<eng::GameObject>*, ESkillType> effects[] = {
      {&_objGunEff, ESkillType::Gun},
      {&_objRaducerEff, ESkillType::Reducer},
      {&_objPotionEff, ESkillType::Potion},
      {&_objShoeEff, ESkillType::Shoe},
      {&_objBagEff, ESkillType::Briefcase}};
  for (const auto& [effect, type] : effects) {
    if (*effect) SetActive(effect->Get(), type == skill);
  }
  // Off a guide floor the cage is finished here. On one, the guide gets its start position first,
  // then the game pauses, and the form follows after kGuideDelay.
  if (!props::IsGuideFloor()) return;
  if (_traPeople) props::GuideItemStartPosition(_traPeople->position());
  props::GamePause(true);
  // The method is named by string, so this must stay in step with the name registered in Reflect.
  Invoke("ShowGuide", kGuideDelay);
}

void GL_Prop_Cage::ShowGuide() { props::ShowUI("Guide"); }

// --- Coin ----------------------------------------------------------------------------------------

void GL_Prop_Coin::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("isMove", &GL_Prop_Coin::isMove).field("timer", &GL_Prop_Coin::timer).field("goldObj", &GL_Prop_Coin::goldObj);
}

void GL_Prop_Coin::Init() {
  isMove = false;
  timer = 0.0f;
  goldObj = GetComponent<GL_GoldObject>();
  SetLocalHeight(transform(), 0.0f);
}

// Works in two phases: while isMove is false it looks for the main character, and once it is true
// it flies towards the character's current position, which is read again on each update. Without a
// character body the coin waits.
void GL_Prop_Coin::DoUpdate(float dt) {
  IPropCharacter* character = props::MainCharacter();
  eng::GameObject* body = character != nullptr ? character->CharacterObject() : nullptr;
  if (body == nullptr) return;
  const Vec3 target = body->transform()->position();
  if (!isMove) {
    const float range = character->CoinRange();
    const Vec3 position = transform()->position();
    // The cheap distance test comes before the raycast. A coin exactly at the range does not
    // start.
    if (glm::length(target - position) >= range) return;
    // The ray starts above the coin along its up axis, and the first thing it hits must be on the
    // Character layer, so a wall in between keeps the coin still.
    const Vec3 origin = position + transform()->up();
    const Vec3 direction = eng::math::SafeNormalize(target - origin);
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(origin, direction, hit, range, eng::Physics::kDefaultRaycastLayers) &&
        IsCharacter(hit.gameObject()))
      isMove = true;
    // Flight begins on the next update, even when the ray has just succeeded.
    return;
  }
  if (timer >= kFlyTime) return;
  const Vec3 position = transform()->position();
  // Covers a growing share of the remaining distance: timer * 2 runs from 0 towards 1 as timer
  // nears kFlyTime (0.5). With dt = 0.125 the shares are 0, 0.25, 0.5 and 0.75, leaving about 9%
  // of the way to a still target; then timer is 0.5 and movement stops. Changing kFlyTime means
  // changing the factor 2 as well.
  transform()->SetPosition(position + (target - position) * (timer * 2.0f));
  timer += dt;
}

void GL_Prop_Coin::OnTriggerEnter(eng::Collider& other) {
  IPropCharacter* character = props::MainCharacter();
  // Compares with the main character's own object, so the second character does not collect coins.
  if (character == nullptr || other.gameObject() != character->CharacterObject()) return;
  // A coin without a GL_GoldObject is worth 1.
  GL_CoreData::instance().AddGold(goldObj ? goldObj->_goldValue : 1);
  props::RefreshShowMoneyText(false);
  character->PlayAnimGetCoin();
  // Leaves the manager's list before being destroyed, so the manager does not go on updating a
  // coin that is gone.
  if (auto* manager = GetComponentInParent<GL_PropManager>(true)) manager->RemoveProp(this);
  eng::Object::Destroy(gameObject());
}

// --- Money box -----------------------------------------------------------------------------------

void MC_Prop_MoneyBox::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_effIdle", &MC_Prop_MoneyBox::_effIdle)
      .field("_effOpen", &MC_Prop_MoneyBox::_effOpen)
      .field("_anim", &MC_Prop_MoneyBox::_anim)
      .field("isOpen", &MC_Prop_MoneyBox::isOpen);
}

void MC_Prop_MoneyBox::Init() {
  _anim = GetComponent<eng::Animator>();
  if (_effIdle) SetActive(_effIdle->gameObject(), true);
  if (_effOpen) SetActive(_effOpen->gameObject(), false);
  // The parent is lowered, not the box itself; a box without a parent keeps its height.
  SetLocalHeight(transform()->parent(), 0.0f);
}

void MC_Prop_MoneyBox::OnCollisionEnter(const eng::Collision& collision) {
  if (!IsCharacter(collision.gameObject) || isOpen || !gameObject()->activeInHierarchy()) return;
  // Set before the reward is added, so further contacts cannot pay out again.
  isOpen = true;
  props::AddMoneyBoxPrice();
  if (_anim) _anim->Play(kOpenAnimation);
  if (_effIdle) SetActive(_effIdle->gameObject(), false);
  if (_effOpen) SetActive(_effOpen->gameObject(), true);
}

// --- Reward key, camouflage, trail try-out -------------------------------------------------------

void GL_Prop_RewardKey::Init() {
  if (eng::Transform* parent = transform()->parent()) {
    SetLocalHeight(parent, 0.0f);
    // With the scalar part first, as in glm, this is the identity rotation, so the key's parent
    // stands unrotated.
    parent->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  }
}

void GL_Prop_RewardKey::OnTriggerEnter(eng::Collider& other) {
  if (!IsCharacter(other.gameObject()) || !gameObject()->activeInHierarchy()) return;
  // The card is counted before the change is announced, so a listener that reads the count sees
  // the new one.
  props::AddCard();
  props::KeyNumberChanged();
  gameObject()->SetActive(false);
  if (IPropCharacter* character = props::CharacterFor(other.gameObject())) character->PlayAnimGetCard();
}

void GL_Prop_Camouflage::Init() { SetLocalHeight(transform(), 0.0f); }

void GL_Prop_Camouflage::OnTriggerEnter(eng::Collider& other) {
  if (!IsCharacter(other.gameObject()) || !gameObject()->activeInHierarchy()) return;
  // The main character is asked whichever one touched the pickup, because StartCamouflage covers
  // both.
  if (IPropCharacter* character = props::MainCharacter()) character->StartCamouflage();
  gameObject()->SetActive(false);
}

void GL_Prop_TryTrailing::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_eff", &GL_Prop_TryTrailing::_eff);
}

void GL_Prop_TryTrailing::Init() { SetLocalHeight(transform()->parent(), 0.0f); }

void GL_Prop_TryTrailing::OnTriggerEnter(eng::Collider& other) {
  if (!IsCharacter(other.gameObject()) || !gameObject()->activeInHierarchy()) return;
  // The try-out starts and the pickup disappears even when there is no main character; only the
  // effect needs a body to play on.
  props::TryOutTrailing();
  gameObject()->SetActive(false);
  IPropCharacter* character = props::MainCharacter();
  eng::GameObject* body = character != nullptr ? character->CharacterObject() : nullptr;
  if (_eff && body != nullptr)
    Gl_EffectManager::instance().PlayEffect(_eff, body->transform(), body->transform()->position());
}

// --- waitEvent sources ---------------------------------------------------------------------------

void GL_PropEventSource::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("guardList", &GL_PropEventSource::guardList);
}

// Duplicates are not filtered: a guard registered twice is told twice per event.
void GL_PropEventSource::RegisterEventTarget(eng::Component* guard) { guardList.emplace_back(guard); }

void GL_PropEventSource::TriggerEvent() {
  for (size_t i = 0; i < guardList.size(); ++i) {
    // Entries that are null or do not implement IPropGuard are skipped. Each guard receives this
    // prop's transform as its destination.
    if (auto* guard = dynamic_cast<IPropGuard*>(guardList[i].Get())) guard->TriggerEventToMove(transform());
  }
}

void GL_Prop_Decorate::Start() {
  // A meter already on the object is kept, so there is never a second one added here. Glass looks
  // for this component on whatever enters it.
  if (GetComponent<MC_GetCurSpeed>() == nullptr) gameObject()->AddComponent<MC_GetCurSpeed>();
}

void GL_Prop_Decorate::OnCollisionEnter(const eng::Collision& collision) {
  if (IsCharacter(collision.gameObject)) TriggerEvent();
}

void GL_Prop_Glass::Reflect(eng::Reflector& r) {
  GL_PropEventSource::Reflect(r);
  r.field("wall", &GL_Prop_Glass::wall)
      .field("BrokenWall", &GL_Prop_Glass::BrokenWall)
      .field("_coll", &GL_Prop_Glass::_coll)
      .field("breakingSpeed", &GL_Prop_Glass::breakingSpeed);
}

void GL_Prop_Glass::Init() {
  eng::Transform* w = transform()->Find("Wall");
  eng::Transform* b = transform()->Find("BrokenWall");
  wall = w != nullptr ? w->gameObject() : nullptr;
  BrokenWall = b != nullptr ? b->gameObject() : nullptr;
  _coll = GetComponent<eng::Collider>();
}

void GL_Prop_Glass::OnTriggerEnter(eng::Collider& other) {
  // The broken pane's active flag doubles as the "already broken" state. Without a BrokenWall
  // child the glass cannot break.
  if (!BrokenWall || BrokenWall->activeSelf()) return;
  auto* meter = other.gameObject()->GetComponent<MC_GetCurSpeed>();
  // The meter must sit on the entering collider's own object, and the speed must exceed the limit:
  // at the default 6.0, a body at exactly 6.0 does not break the pane but one at 6.1 does.
  if (meter == nullptr || meter->curSpeed <= breakingSpeed) return;
  if (wall) SetActive(wall.Get(), false);
  SetActive(BrokenWall.Get(), true);
  if (_coll) _coll->SetEnabled(false);
  TriggerEvent();
}

void GL_Prop_GuardTrigger::OnTriggerEnter(eng::Collider& other) {
  const eng::GameObject* o = other.gameObject();
  // There is no "already fired" flag, so each matching entry tells the guards again.
  if (OnLayer(o, eng::layers::Character) || OnLayer(o, eng::layers::Decorate) || OnLayer(o, eng::layers::Guard) ||
      OnLayer(o, eng::layers::Prop))
    TriggerEvent();
}

}  // namespace velmora
