#include "game/guards/GL_ConeOfSight.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "game/guards/GL_GuardBase.h"
#include "game/guards/GuardHooks.h"

namespace velmora {

void GL_ConeOfSight::Reflect(eng::Reflector& r) {
  r.field("_sightAngle", &GL_ConeOfSight::_sightAngle).field("_maxDistance", &GL_ConeOfSight::_maxDistance);
}

GL_GuardBase* GL_ConeOfSight::Guard() const { return static_cast<GL_GuardBase*>(_guard.Get()); }

void GL_ConeOfSight::Init(GL_GuardBase* guard) {
  _guard = guard;
  m_aDepthBuffer.assign(BUFFER_SIZE, -1.0f);
  MaterialCloner();
}

void GL_ConeOfSight::MaterialCloner() {
  eng::Renderer* renderer = GetComponentInChildren<eng::Renderer>(true);
  if (renderer == nullptr) return;
  std::vector<std::shared_ptr<eng::Material>> list = renderer->sharedMaterials();
  for (auto& material : list)
    if (material) material = std::make_shared<eng::Material>(*material);
  renderer->SetSharedMaterials(list);
  m_ConeOfSightMat = list.empty() ? nullptr : list.front();
  const float size = 2.0f * _maxDistance;
  renderer->transform()->SetLocalScale(eng::Vec3(size));
  if (m_ConeOfSightMat) m_ConeOfSightMat->SetFloat("_SightAngle", _sightAngle);
}

eng::Vec3 GL_ConeOfSight::GetVector(float angle, float dist) {
  return eng::Vec3(std::cos(angle) * dist, 0.0f, std::sin(angle) * dist);
}

void GL_ConeOfSight::Update() {
  if (IsInitialised()) UpdateViewDepthBuffer();
}

void GL_ConeOfSight::UpdateViewDepthBuffer() {
  if (!IsInitialised() || _maxDistance <= 0.0f) return;
  const float step = _sightAngle / static_cast<float>(BUFFER_SIZE);
  const float yaw = transform()->eulerAngles().y;
  // Slice i points along floor * GetVector(-(yaw - angle/2 + i * step)): one fan of rays.
  const float startAngle = -(yaw - _sightAngle * 0.5f) * eng::math::kDeg2Rad;
  eng::Physics::RaycastFan(transform()->position(), guard_world::FloorRotation(), startAngle,
                           -step * eng::math::kDeg2Rad, BUFFER_SIZE, _maxDistance, kScanMask, _fanDistances.data(),
                           _fanColliders.data());
  bool hidden = false, hiddenRead = false;
  for (int i = 0; i < BUFFER_SIZE; ++i) {
    eng::Collider* hit = _fanColliders[i];
    if (hit == nullptr || _fanDistances[i] < 0.0f) {
      m_aDepthBuffer[i] = -1.0f;
      continue;
    }
    m_aDepthBuffer[i] = _fanDistances[i] / _maxDistance;
    if (hit->gameObject()->layer() == eng::layers::Character) {
      if (!hiddenRead) {
        hidden = guard_world::CharacterHidden();
        hiddenRead = true;
      }
      if (hidden) {
        m_aDepthBuffer[i] = -1.0f;
        break;
      }
    }
  }
  if (m_ConeOfSightMat) m_ConeOfSightMat->SetFloatArray("_SightDepthBuffer", m_aDepthBuffer);
}

void MC_SpotLight::Update() {
  eng::Transform* character = guard_world::Character();
  if (character == nullptr) return;
  const eng::Quat floor = guard_world::FloorRotation();
  transform()->SetPositionAndRotation(character->position() + guard_world::FloorUp() * kHeight,
                                      floor * eng::math::AngleAxis(90.0f, eng::math::kRight));
}

void GL_MaterialCloner::Reflect(eng::Reflector& r) { r.field("_index", &GL_MaterialCloner::_index); }

void GL_MaterialCloner::Activate() {
  eng::Renderer* renderer = GetComponentInChildren<eng::Renderer>(true);
  if (renderer == nullptr) return;
  std::vector<std::shared_ptr<eng::Material>> list = renderer->sharedMaterials();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && static_cast<int32_t>(i) != _index) list[i] = std::make_shared<eng::Material>(*list[i]);
  renderer->SetSharedMaterials(list);
}

}  // namespace velmora
