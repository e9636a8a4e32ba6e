/*
 * Turns points, sprites and particles into the vertex and index arrays of a Mesh. The line builder
 * works out a width and colour per point and hands them to the strip builder, which joins
 * neighbouring points by shared vertices; the segment, sprite and particle builders give each quad
 * four vertices of its own. Strips and segments turn towards a camera position, particles take the
 * camera's rotation, and sprites ignore the camera. Each build refills the arrays in place, drops
 * old sub-meshes and ends with MarkChanged.
 */
#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Point i yields vertices 2i (minus side) and 2i + 1 (plus side), so n points give 2n vertices and
// n - 1 quads. Arrays of unequal length leave the mesh empty.
void BuildStripMesh(std::span<const Vec3> points, std::span<const float> widths,
                    std::span<const Color> colors, const Vec3& cameraPosition, Mesh& out) {
  out.dynamic = true;
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.colors.clear();
  out.indices.clear();
  out.submeshes.clear();
  const size_t n = points.size();
  if (n < 2 || widths.size() != n || colors.size() != n) {
    // The arrays were emptied above, so this exit has to report a change as well.
    out.MarkChanged();
    return;
  }
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += glm::length(points[i] - points[i - 1]);
  float run = 0;
  // Used until some point has a usable side vector of its own.
  Vec3 lastSide(1, 0, 0);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) run += glm::length(points[i] - points[i - 1]);
    // Direction of the strip here: average of the neighbouring segments.
    const Vec3 prev = points[i > 0 ? i - 1 : i];
    // At either end the point stands in for its missing neighbour, so the direction there is that
    // of the single adjoining segment.
    const Vec3 next = points[i + 1 < n ? i + 1 : i];
    const Vec3 along = math::SafeNormalize(next - prev);
    const Vec3 toCamera = math::SafeNormalize(cameraPosition - points[i]);
    Vec3 side = glm::cross(along, toCamera);
    // The cross product vanishes where the line runs straight at the camera, and normalizing it
    // would divide by zero. Reusing the previous side keeps the strip's width there.
    if (glm::length(side) < 1e-6f) {
      side = lastSide;
    } else {
      side = glm::normalize(side);
    }
    lastSide = side;
    const float half = widths[i] * 0.5f;
    // u follows distance, not index: points at 0, 1 and 4 along a line get 0, 0.25 and 1. If all
    // points coincide it stays 0.
    const float u = total > 0 ? run / total : 0;
    out.positions.push_back(points[i] - side * half);
    out.positions.push_back(points[i] + side * half);
    out.normals.push_back(toCamera);
    out.normals.push_back(toCamera);
    out.uvs.push_back({u, 0});
    out.uvs.push_back({u, 1});
    out.colors.push_back(colors[i]);
    out.colors.push_back(colors[i]);
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // For i = 1 the quad uses vertices 2 to 5, as triangles 2, 4, 3 and 3, 4, 5.
    const uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
    out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
  }
  out.MarkChanged();
}

void BuildLineMesh(std::span<const Vec3> points, const LineStyle& style, const Vec3& cameraPosition,
                   Mesh& out) {
  std::vector<Vec3> pts(points.begin(), points.end());
  // Repeating the first point closes the loop: three points become four. The repeat lies at t = 1,
  // so it carries the end width and colour while the first point keeps the start ones.
  if (style.loop && pts.size() > 2) pts.push_back(pts.front());
  std::vector<float> widths(pts.size());
  std::vector<Color> colors(pts.size());
  float total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += glm::length(pts[i] - pts[i - 1]);
  float run = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) run += glm::length(pts[i] - pts[i - 1]);
    // With zero total length t falls back to the index, so three coinciding points get 0, 0.5 and
    // 1.
    const float t = total > 0 ? run / total : (pts.size() > 1 ? float(i) / (pts.size() - 1) : 0);
    widths[i] = style.startWidth + (style.endWidth - style.startWidth) * t;
    colors[i] = Lerp(style.startColor, style.endColor, t);
  }
  BuildStripMesh(pts, widths, colors, cameraPosition, out);
}

void BuildSegmentsMesh(std::span<const Vec3> points, std::span<const Color> colors, float width,
                       const Vec3& cameraPosition, Mesh& out) {
  out.dynamic = true;
  // Integer division drops an odd last point: five points make two segments, 8 vertices and 12
  // indices.
  const size_t count = points.size() / 2;
  out.positions.resize(count * 4);
  out.normals.resize(count * 4);
  out.uvs.resize(count * 4);
  out.colors.resize(count * 4);
  out.indices.resize(count * 6);
  out.submeshes.clear();
  const float half = width * 0.5f;
  for (size_t i = 0; i < count; ++i) {
    const Vec3 a = points[2 * i], b = points[2 * i + 1];
    const Vec3 mid = (a + b) * 0.5f;
    // Both ends share the view direction taken at the midpoint, which keeps the quad flat.
    const Vec3 toCamera = math::SafeNormalize(cameraPosition - mid);
    Vec3 side = glm::cross(math::SafeNormalize(b - a), toCamera);
    // From here side already includes half the width; a segment seen end-on is widened along world
    // X instead.
    side = glm::length(side) < 1e-6f ? Vec3(half, 0, 0) : glm::normalize(side) * half;
    // The empty test must come first, since size() - 1 would wrap around. With two colours,
    // segments 1 and up all take colors[1].
    const Color c = colors.empty() ? Color::White() : colors[std::min(i, colors.size() - 1)];
    const size_t v = i * 4;
    out.positions[v] = a - side;
    out.positions[v + 1] = a + side;
    out.positions[v + 2] = b - side;
    out.positions[v + 3] = b + side;
    for (size_t k = 0; k < 4; ++k) {
      out.normals[v + k] = toCamera;
      out.colors[v + k] = c;
    }
    out.uvs[v] = {0, 0};
    out.uvs[v + 1] = {0, 1};
    out.uvs[v + 2] = {1, 0};
    out.uvs[v + 3] = {1, 1};
    const uint32_t q = static_cast<uint32_t>(v);
    const uint32_t idx[6] = {q, q + 2, q + 1, q + 1, q + 2, q + 3};
    std::copy(idx, idx + 6, out.indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
  }
  out.MarkChanged();
}

void BuildSpriteMesh(const Sprite& sprite, Mesh& out, bool flipX, bool flipY) {
  const Vec2 size = sprite.WorldSize();
  // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) spans (-1, -0.5) to
  // (1, 0.5).
  const Vec2 lo = -sprite.pivot * size;
  const Vec2 hi = lo + size;
  Vec4 uv = sprite.UvRect();
  // Flipping swaps texture edges only. Corners and winding stay put, so the sprite neither shifts
  // around its pivot nor turns its face away.
  if (flipX) std::swap(uv.x, uv.z);
  if (flipY) std::swap(uv.y, uv.w);
  out.positions = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
  out.normals.assign(4, math::kBack);
  out.uvs = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  out.colors.clear();
  out.indices = {0, 1, 2, 0, 2, 3};
  out.submeshes.clear();
  out.MarkChanged();
}

// The quads' axes are computed once from the rotation, so all particles lie parallel to the
// camera's plane wherever they are. An empty list gives an empty mesh.
void ParticleBatch::Build(const Quat& cameraRotation) {
  Mesh& m = _mesh;
  m.dynamic = true;
  m.positions.resize(particles.size() * 4);
  m.normals.resize(particles.size() * 4);
  m.uvs.resize(particles.size() * 4);
  m.colors.resize(particles.size() * 4);
  m.indices.resize(particles.size() * 6);
  m.submeshes.clear();
  const Vec3 right = cameraRotation * math::kRight;
  const Vec3 up = cameraRotation * math::kUp;
  const Vec3 back = cameraRotation * math::kBack;
  for (size_t i = 0; i < particles.size(); ++i) {
    const Particle& p = particles[i];
    const float half = p.size * 0.5f;
    const float a = p.rotation * math::kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    // r and u are the camera's axes turned by the particle's angle and scaled to half its size. At
    // 90 degrees r points along up and u along minus right.
    const Vec3 r = (right * c + up * s) * half;
    const Vec3 u = (up * c - right * s) * half;
    const size_t v = i * 4;
    m.positions[v + 0] = p.position - r - u;
    m.positions[v + 1] = p.position + r - u;
    m.positions[v + 2] = p.position + r + u;
    m.positions[v + 3] = p.position - r + u;
    m.uvs[v + 0] = {p.uvRect.x, p.uvRect.y};
    m.uvs[v + 1] = {p.uvRect.z, p.uvRect.y};
    m.uvs[v + 2] = {p.uvRect.z, p.uvRect.w};
    m.uvs[v + 3] = {p.uvRect.x, p.uvRect.w};
    for (int k = 0; k < 4; ++k) {
      m.normals[v + k] = back;
      m.colors[v + k] = p.color;
    }
    const uint32_t b = static_cast<uint32_t>(v);
    const uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(idx, idx + 6, m.indices.begin() + i * 6);
  }
  m.MarkChanged();
}

}  // namespace eng
