/*
 * Collects a frame's draw items, orders them for drawing and builds the matrix for planar
 * reflections. Items go in through Add, which filters out undrawable ones, so Sort can use mesh,
 * material and shader without null checks. Sort writes each depth and reorders the same list;
 * items added later stay unsorted until it runs again.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace eng {

Mat4 ReflectionMatrix(const Vec3& point, const Vec3& normal) {
  const Vec3 n = math::SafeNormalize(normal);
  const float d = -glm::dot(n, point);
  Mat4 m(1.0f);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) m[c][r] = (c == r ? 1.0f : 0.0f) - 2.0f * n[c] * n[r];
  }
  // Moves the mirror off the origin: for the plane y = 2, d is -2 and the translation is +4, so y
  // = 5 lands at -5 + 4 = -1.
  m[3] = Vec4(-2.0f * d * n, 1.0f);
  return m;
}

void RenderQueue::Add(const DrawItem& item) {
  if (item.mesh == nullptr || item.material == nullptr || !item.material->GetShader()) return;
  if (item.mesh->GetSubMesh(item.subMesh).indexCount == 0) return;
  _items.push_back(item);
}

void RenderQueue::Add(const Mesh& mesh, const Material& material, const Mat4& model, int subMesh) {
  DrawItem item;
  item.mesh = &mesh;
  item.material = &material;
  item.model = model;
  item.subMesh = subMesh;
  Add(item);
}

void RenderQueue::Sort(const Vec3& cameraPosition, const Vec3& cameraForward) {
  for (DrawItem& item : _items) {
    const Vec3 center = Vec3(item.model * Vec4(item.mesh->GetBounds().Center(), 1.0f));
    item.depth = glm::dot(center - cameraPosition, cameraForward);
  }
  // A stable sort keeps full ties in the order they were added.
  std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
    const bool ta = qa >= kQueueTransparent, tb = qb >= kQueueTransparent;
    if (ta != tb) return tb;  // opaque first
    if (qa != qb) return qa < qb;
    if (ta) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.depth > b.depth;
    }
    const Shader* sa = a.material->GetShader().get();
    const Shader* sb = b.material->GetShader().get();
    // Addresses only bring equal shaders together; their order means nothing.
    if (sa != sb) return sa < sb;
    if (a.material != b.material) return a.material < b.material;
    return a.depth < b.depth;
  });
}

}  // namespace eng
