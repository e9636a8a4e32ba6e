/*
 * Records where the transform has been and turns those points into a coloured strip. Step ages the
 * points and adds new ones, while Collect reads them at draw time and rebuilds the mesh. Ages are
 * measured on the trail's own `_clock`, so scaled or unscaled time is just a matter of the delta
 * passed in. Disabling takes the trail off the module's list but keeps its points, which resume
 * ageing once it is enabled again.
 */
#include "engine/particles/TrailRenderer.h"

#include "engine/particles/ParticlesModule.h"

#include <algorithm>

namespace eng {

namespace {
ParticlesModule* Module() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<ParticlesModule>() : nullptr;
}
}  // namespace

void TrailRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.field("_time", &TrailRenderer::_time)
      .field("_startWidth", &TrailRenderer::_startWidth)
      .field("_endWidth", &TrailRenderer::_endWidth)
      .field("_colorGradient", &TrailRenderer::_colorGradient)
      .field("_minVertexDistance", &TrailRenderer::_minVertexDistance)
      .field("_emitting", &TrailRenderer::_emitting)
      .field("_useUnscaledTime", &TrailRenderer::_useUnscaledTime);
}

TrailRenderer::TrailRenderer() { _castShadows = false; }

void TrailRenderer::AddPosition(const Vec3& p) { _points.push_back({p, _clock}); }

// An index out of range gives the origin, which looks the same as a point stored there.
Vec3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? _points[static_cast<size_t>(index)].position
                                               : Vec3(0.0f);
}

void TrailRenderer::Step(float dt) {
  // The clock never runs backwards while points exist, which keeps their births in ascending
  // order.
  if (dt > 0.0f) _clock += dt;
  // Points are in age order, so the old ones are a prefix.
  size_t old = 0;
  while (old < _points.size() && _clock - _points[old].birth > _time) ++old;
  // With `_time` 5 and the clock at 7, births 1 and 1.5 are dropped and 2.5 stays. A point aged
  // exactly 5 also stays.
  if (old > 0) _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(old));
  if (_points.empty()) _clock = 0.0f;  // restart the clock so it never grows coarse
  // Ageing comes before this test, so a trail that stops emitting still fades out.
  if (!_emitting || !transform()) return;
  const Vec3 p = transform()->position();
  if (_points.empty() || glm::distance(p, _points.back().position) >= _minVertexDistance) {
    _points.push_back({p, _clock});
  }
}

void TrailRenderer::BuildVertices(std::vector<Vec3>& positions, std::vector<float>& widths,
                                  std::vector<Color>& colors) const {
  positions.clear();
  widths.clear();
  colors.clear();
  auto add = [&](const Vec3& p, float age) {
    // An age of 1.25 with `_time` 5 gives u = 0.25, so widths 1 to 0 yield 0.75. A `_time` of zero
    // would divide by zero, hence the fixed 0.
    const float u = _time > 0.0f ? std::clamp(age / _time, 0.0f, 1.0f) : 0.0f;
    positions.push_back(p);
    widths.push_back(_startWidth + (_endWidth - _startWidth) * u);
    colors.push_back(_colorGradient.Evaluate(u));
  };
  for (const Point& p : _points) add(p.position, _clock - p.birth);
  if (_emitting && transform() && !_points.empty()) {
    const Vec3 head = transform()->position();
    // The object may have moved less than the minimum distance since the last stored point, so its
    // live position closes the gap. A head practically on that point is left out to avoid a
    // segment of no length.
    if (glm::distance(head, _points.back().position) > 1e-5f) add(head, 0.0f);
  }
}

void TrailRenderer::Collect(RenderContext& context) {
  BuildVertices(_scratchPositions, _scratchWidths, _scratchColors);
  if (_scratchPositions.size() < 2) return;
  BuildStripMesh(_scratchPositions, _scratchWidths, _scratchColors, context.camera.position, _mesh);
  const Material* m = _materials.empty() || !_materials[0] ? DefaultLineMaterial().get()
                                                           : _materials[0].get();
  // The points are already in world space, so the model matrix is the identity.
  context.queue.Add(Item(_mesh, *m, Mat4(1.0f)));
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  if (ParticlesModule* m = Module()) m->Add(*this);
}

void TrailRenderer::OnDisable() {
  Renderer::OnDisable();
  if (ParticlesModule* m = Module()) m->Remove(*this);
}

}  // namespace eng
