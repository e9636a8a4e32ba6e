/*
 * Recolours a mesh on each update from the time since Start and a distance. Update obtains the
 * private mesh through OwnMesh, lets the virtual Recolor fill its colours and then marks it
 * changed.
 */
#include "game/ui/widgets/ColorChanger.h"

#include <cmath>

#include "engine/render/Components.h"
#include "engine/render/Mesh.h"

namespace velmora {

eng::Color ColorChanger::ColorAt(float t, float d) {
  return {std::abs(std::sin(t + d)), std::abs(std::sin(d + 0.45f * t)), std::abs(std::sin(d + 1.2f * t)), 1.0f};
}

void ColorChanger::Start() { _levelStart = eng::Time::time(); }

// Copying keeps other users of the shared mesh unchanged. Without a renderer or mesh it returns
// null and tries again on the next update.
eng::Mesh* ColorChanger::OwnMesh() {
  if (!_mesh) {
    auto* renderer = GetComponent<eng::MeshRenderer>();
    if (renderer == nullptr || !renderer->mesh()) return nullptr;
    _mesh = std::make_shared<eng::Mesh>(*renderer->mesh());
    renderer->SetMesh(_mesh);
  }
  return _mesh.get();
}

void ColorChanger::Update() {
  if (eng::Mesh* mesh = OwnMesh()) {
    Recolor(*mesh, eng::Time::time() - _levelStart);
    mesh->MarkChanged();
  }
}

void ColorChanger::Recolor(eng::Mesh& mesh, float t) {
  // One colour serves the whole mesh: an object 6 units from the origin gets d = 2.
  const float d = glm::length(transform()->position()) / 3.0f;
  mesh.colors.assign(mesh.positions.size(), ColorAt(t, d));
}

void ColorChangerVertex::Recolor(eng::Mesh& mesh, float t) {
  mesh.colors.resize(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) mesh.colors[i] = ColorAt(t, glm::length(mesh.positions[i]));
}

}  // namespace velmora
