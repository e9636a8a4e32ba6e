#include "game/level/LevelItems.h"

#include "engine/render/Components.h"

namespace velmora {

void LevelItemMove::Reflect(eng::Reflector& r) {
  r.field("startDelay", &LevelItemMove::startDelay)
      .field("listLevelItemData", &LevelItemMove::listLevelItemData)
      .field("_dataIndex", &LevelItemMove::_dataIndex)
      .method("StartMove", &LevelItemMove::StartMove);
}

void LevelItemMove::OnEnable() { Invoke("StartMove", startDelay); }

void LevelItemMove::OnDisable() {
  // Routines end with the deactivation; a start still pending must not fire while inactive.
  CancelInvoke("StartMove");
}

void LevelItemMove::StartMove() {
  if (!isActiveAndEnabled() || listLevelItemData.empty()) return;
  StopAllRoutines();
  StartRoutine(Move());
}

eng::Routine LevelItemMove::Move() {
  int32_t instantSegments = 0;  // segments in a row that took no frame
  for (;;) {
    const auto count = static_cast<int32_t>(listLevelItemData.size());
    if (count == 0) co_return;
    if (_dataIndex < 0 || _dataIndex >= count) _dataIndex = 0;
    const LevelItemMoveData segment = listLevelItemData[static_cast<size_t>(_dataIndex)];
    const eng::Vec3 start = transform()->position();
    const eng::Vec3 end = start + segment.moveDir;
    float t = 0.0f;
    bool waited = false;
    while (t < segment.timer) {
      transform()->SetPosition(glm::mix(start, end, t / segment.timer));
      t += eng::Time::deltaTime();
      co_await eng::NextFrame{};
      waited = true;
    }
    transform()->SetPosition(end);
    _dataIndex = (_dataIndex + 1) % count;
    // Segments without duration follow at once, but a list made only of them must not spin
    // inside one frame forever: after a whole round of them, wait a frame.
    instantSegments = waited ? 0 : instantSegments + 1;
    if (instantSegments >= count) {
      instantSegments = 0;
      co_await eng::NextFrame{};
    }
  }
}

void LevelItemRotate::Start() { _rig = GetComponent<eng::Rigidbody>(); }

void LevelItemRotate::Update() {
  eng::Transform* target = _rig ? _rig->transform() : transform();
  target->Rotate(RotateVector, eng::Space::Self);
}

void MC_RotationWithMainCamera::Update() {
  if (eng::Camera* camera = eng::Camera::main()) transform()->SetRotation(camera->transform()->rotation());
}

}  // namespace velmora
