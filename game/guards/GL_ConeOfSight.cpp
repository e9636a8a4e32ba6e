/*
 * Scans the sector in front of a guard, turns the hits into per-slice cuts and hands these to the
 * cone's own material. Update only refreshes the physics world, marks the scan as old and fades
 * the alert; the renderer's callback then scans if needed, derives the outline from that scan and
 * writes the alert. Init has to come first, since scanning and drawing return early while the
 * depth buffer is empty. Two flags carry the order: one says the scan belongs to this frame, the
 * other that the outline lags behind the scan.
 */
#include "game/guards/GL_ConeOfSight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "game/core/DarkQueues.h"
#include "game/guards/GL_GuardBase.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_FloorData.h"

namespace velmora {

void GL_ConeOfSight::Reflect(eng::Reflector& r) {
  r.field("_sightAngle", &GL_ConeOfSight::_sightAngle).field("_maxDistance", &GL_ConeOfSight::_maxDistance);
}

GL_GuardBase* GL_ConeOfSight::Guard() const { return static_cast<GL_GuardBase*>(_guard.Get()); }

void GL_ConeOfSight::Init(GL_GuardBase* guard) {
  _guard = guard;
  m_aDepthBuffer.assign(BUFFER_SIZE, -1.0f);
  _drawLimit.fill(-1.0f);
  _alert = 0.0f;
  // The alert stays within 0 to 1, so -1 differs from it and forces the first WriteAlert to reach
  // the new material.
  _alertWritten = -1.0f;
  _scanFresh = false;
  _outlineStale = false;
  MaterialCloner();
  CollectFloorBoxes();
}

// Climbs to the nearest ancestor with GL_FloorData, or to the topmost parent when there is none,
// and searches from there.
void GL_ConeOfSight::CollectFloorBoxes() {
  _floorColliders.clear();
  eng::Transform* root = transform();
  for (eng::Transform* t = transform(); t != nullptr; t = t->parent()) {
    root = t;
    if (t->GetComponent<GL_FloorData>() != nullptr) break;
  }
  // Inactive slabs are collected too, because UpdateDrawLimit checks at each outline whether a
  // slab is active.
  for (eng::BoxCollider* box : root->GetComponentsInChildren<eng::BoxCollider>(true))
    if (!box->isTrigger() && box->gameObject()->layer() == eng::layers::Ground) _floorColliders.emplace_back(box);
}

void GL_ConeOfSight::MaterialCloner() {
  eng::Renderer* renderer = GetComponentInChildren<eng::Renderer>(true);
  if (renderer == nullptr) return;
  std::vector<std::shared_ptr<eng::Material>> list = renderer->sharedMaterials();
  // Without copies, the depth buffer and alert of one guard would show on every cone sharing the
  // material. Empty slots stay empty to keep the slot order.
  for (auto& material : list)
    if (material) material = std::make_shared<eng::Material>(*material);
  renderer->SetSharedMaterials(list);
  m_ConeOfSightMat = list.empty() ? nullptr : list.front();
  // The renderer may call this after the cone is gone, so it holds a Ref and checks it instead of
  // keeping a bare pointer.
  renderer->SetBeforeDraw([cone = eng::Ref<GL_ConeOfSight>(this)] {
    if (GL_ConeOfSight* c = cone.Get()) c->PrepareDrawing();
  });
  // With a range of 5 the scale is 10, which brings the mesh's radius of 0.5 to 5.
  const float size = 2.0f * _maxDistance;
  renderer->transform()->SetLocalScale(eng::Vec3(size));
  if (m_ConeOfSightMat) {
    m_ConeOfSightMat->SetFloat("_SightAngle", _sightAngle);
    if (guard_world::LevelType() == ELevelType::Dark) UseDarkColours(*m_ConeOfSightMat);
  }
}

void GL_ConeOfSight::UseDarkColours(eng::Material& material) {
  for (const char* name : {"_Color", "_RimColor", "_AlertColor", "_AlertRimColor"}) {
    // Adding 1 skips the underscore: "_Color" becomes "_DarkColor".
    const std::string dark = std::string("_Dark") + (name + 1);
    if (material.HasProperty(dark)) material.SetColor(name, material.GetColor(dark));
  }
  material.SetRenderQueue(kQueueLitThroughDark);  // over the darkness, not under it
}

eng::Vec3 GL_ConeOfSight::GetVector(float angle, float dist) {
  return eng::Vec3(std::cos(angle) * dist, 0.0f, std::sin(angle) * dist);
}

void GL_ConeOfSight::Update() {
  if (!IsInitialised() || _maxDistance <= 0.0f) return;
  // The scan waits for the drawing, but the world is brought up to date here, where the scan
  // used to query it: the simulation sees the same world at the same moments either way.
  eng::Physics::PrepareQueries();
  // Makes the next drawing scan again; further drawings in the same frame reuse that scan.
  _scanFresh = false;
  FadeAlert();
}

void GL_ConeOfSight::Scan() {
  if (!IsInitialised() || _maxDistance <= 0.0f) return;
  ScanNow(false);
  WriteAlert();
}

void GL_ConeOfSight::PrepareDrawing() {
  if (!IsInitialised() || _maxDistance <= 0.0f) return;
  if (!_scanFresh) ScanNow(true);
  UpdateDrawLimit();
  WriteAlert();
}

// With 90 degrees and 256 slices a step is about 0.35 degrees. At yaw 0 slice 0 lies at +45
// degrees and slice 255 at about -44.65, so the far edge itself gets no ray. The signs are negated
// because GetVector's angle runs against the yaw.
void GL_ConeOfSight::ScanNow(bool leaveWorld) {
  const float step = _sightAngle / static_cast<float>(BUFFER_SIZE);
  const float yaw = transform()->eulerAngles().y;
  // Slice i points along floor * GetVector(-(yaw - angle/2 + i * step)): one fan of rays. Where
  // it stood and looked is kept for the outline.
  _scanOrigin = transform()->position();
  _scanFloor = guard_world::FloorRotation();
  _scanStart = -(yaw - _sightAngle * 0.5f) * eng::math::kDeg2Rad;
  _scanStep = -step * eng::math::kDeg2Rad;
  eng::Physics::RaycastFan(_scanOrigin, _scanFloor, _scanStart, _scanStep, BUFFER_SIZE, _maxDistance, kScanMask,
                           _fanDistances.data(), _fanColliders.data(), &_fanMemo, leaveWorld);
  bool hidden = false, hiddenRead = false, seen = false;
  eng::Collider* last = nullptr;  // neighbouring slices mostly meet the same collider
  bool lastIsCharacter = false;
  for (int i = 0; i < BUFFER_SIZE; ++i) {
    eng::Collider* hit = _fanColliders[i];
    if (hit == nullptr || _fanDistances[i] < 0.0f) {
      m_aDepthBuffer[i] = -1.0f;
      continue;
    }
    // A hit at 2 units with a range of 5 is stored as 0.4.
    m_aDepthBuffer[i] = _fanDistances[i] / _maxDistance;
    if (hit != last) {
      last = hit;
      lastIsCharacter = hit->gameObject()->layer() == eng::layers::Character;
    }
    if (lastIsCharacter) {
      // Asked at most once per scan, and only when a ray meets a character.
      if (!hiddenRead) {
        hidden = guard_world::CharacterHidden();
        hiddenRead = true;
      }
      // The first character slice decides, so a hidden character ends the loop before `seen` can
      // be set and does not raise the alert.
      if (hidden) {
        m_aDepthBuffer[i] = -1.0f;
        break;
      }
      seen = true;
    }
  }
  if (m_ConeOfSightMat) m_ConeOfSightMat->SetFloatArray("_SightDepthBuffer", m_aDepthBuffer);
  _scanFresh = true;
  _outlineStale = true;
  if (seen) _alert = 1.0f;
}

std::span<const float> GL_ConeOfSight::DrawLimit() {
  PrepareDrawing();
  return _drawLimit;
}

// Works from the stored origin and angles, not the current transform, so the outline matches the
// scan even if the guard has moved since.
void GL_ConeOfSight::UpdateDrawLimit() {
  if (!_outlineStale) return;
  _outlineStale = false;
  const eng::Vec3 origin = _scanOrigin;
  const eng::Quat floor = _scanFloor;
  const float startAngle = _scanStart, stepAngle = _scanStep;
  _floorBoxes.clear();
  for (const eng::Ref<eng::Collider>& ref : _floorColliders) {
    auto* box = static_cast<eng::BoxCollider*>(ref.Get());
    if (box == nullptr || !box->enabled() || !box->gameObject()->activeInHierarchy()) continue;
    // Maps the unit cube to the collider's size, then its centre, then the world; the inverse
    // takes world points back into that cube, as FloorBox expects.
    const eng::Mat4 world = box->transform()->localToWorldMatrix() * glm::translate(eng::Mat4(1.0f), box->center()) *
                            glm::scale(eng::Mat4(1.0f), box->size());
    _floorBoxes.push_back({glm::inverse(world)});
  }
  for (int i = 0; i < BUFFER_SIZE; ++i) {
    const eng::Vec3 direction = floor * GetVector(startAngle + stepAngle * static_cast<float>(i), 1.0f);
    const float reach = cone_outline::FloorReach(origin, direction, _maxDistance, _floorBoxes);
    // A floor that ends at 3 of 5 units gives 0.6; one that reaches the full range gives -1, no
    // limit.
    _drawLimit[i] = reach < _maxDistance ? reach / _maxDistance : -1.0f;
  }
  // Runs after the floor limits because it only tightens them. A slice reaching 0.9 between
  // neighbours at 0.4 and 0.5 is limited to 0.5, but a floor limit of 0.45 there stays.
  cone_outline::LimitJointLeaks(m_aDepthBuffer, _drawLimit);
  if (m_ConeOfSightMat) m_ConeOfSightMat->SetFloatArray("_SightLimit", _drawLimit);
}

void GL_ConeOfSight::FadeAlert() {
  const GL_GuardBase* guard = Guard();
  if (guard != nullptr && guard->GuardState() == EGuardState::Alert) {
    _alert = 1.0f;
  } else {
    // A frame of 0.25 seconds takes 0.25 off, stopping at 0.
    _alert = std::max(0.0f, _alert - eng::Time::deltaTime() / kAlertFadeSeconds);
  }
}

void GL_ConeOfSight::WriteAlert() {
  // Skips the material write while the value is unchanged, as it is for a calm guard at 0.
  if (m_ConeOfSightMat && _alert != _alertWritten) {
    m_ConeOfSightMat->SetFloat("_Alert", _alert);
    _alertWritten = _alert;
  }
}

void MC_SpotLight::Update() {
  eng::Transform* character = guard_world::Character();
  // Without a character the light stays where it was.
  if (character == nullptr) return;
  const eng::Quat floor = guard_world::FloorRotation();
  // The offset and the tilt both follow the floor's rotation, so the light keeps its place above
  // the character on a turned floor.
  transform()->SetPositionAndRotation(character->position() + guard_world::FloorUp() * kHeight,
                                      floor * eng::math::AngleAxis(90.0f, eng::math::kRight));
}

void GL_MaterialCloner::Reflect(eng::Reflector& r) { r.field("_index", &GL_MaterialCloner::_index); }

// Each call copies again from the materials in use at that time. An `_index` outside the list
// matches no slot, so every material becomes private.
void GL_MaterialCloner::Activate() {
  eng::Renderer* renderer = GetComponentInChildren<eng::Renderer>(true);
  if (renderer == nullptr) return;
  std::vector<std::shared_ptr<eng::Material>> list = renderer->sharedMaterials();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && static_cast<int32_t>(i) != _index) list[i] = std::make_shared<eng::Material>(*list[i]);
  renderer->SetSharedMaterials(list);
}

}  // namespace velmora
