#pragma once
// CPU-side builders for geometry that faces the camera: lines and trails (strips of quads
// turned towards the viewer) and particle batches (one quad per particle). They write
// world-space vertices into a dynamic Mesh, which is drawn with an identity model matrix.

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <span>
#include <vector>

namespace eng {

struct LineStyle {
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool loop = false;
};

// A strip through `points` with the width and colour interpolated along its length.
// Fewer than two points clear the mesh.
void BuildLineMesh(std::span<const Vec3> points, const LineStyle& style, const Vec3& cameraPosition,
                   Mesh& out);
// Separate segments (points[2i] to points[2i + 1]), each a quad `width` wide turned towards the
// camera, coloured colors[i] (debug lines: collider shapes). An odd last point is ignored; with
// fewer colours than segments the last colour repeats (none: white).
void BuildSegmentsMesh(std::span<const Vec3> points, std::span<const Color> colors, float width,
                       const Vec3& cameraPosition, Mesh& out);
// A strip with a width and colour per point (trails). `widths` and `colors` must be as long as
// `points`.
void BuildStripMesh(std::span<const Vec3> points, std::span<const float> widths,
                    std::span<const Color> colors, const Vec3& cameraPosition, Mesh& out);

// A quad for a sprite: in the XY plane facing -Z (towards a camera looking along +Z), sized by
// the sprite's pixels per unit, with the pivot at the origin and the sprite's texture rectangle.
void BuildSpriteMesh(const Sprite& sprite, Mesh& out, bool flipX = false, bool flipY = false);

struct Particle {
  Vec3 position{0, 0, 0};
  float size = 1.0f;        // world units, full width
  float rotation = 0.0f;    // degrees, about the view axis
  Color color = Color::White();
  Vec4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1
};

// Camera-facing quads for a list of particles. Fill `particles` each frame, then Build.
class ParticleBatch {
 public:
  std::vector<Particle> particles;

  // `cameraRotation` turns the quads to face the camera (their normal is the camera's back).
  void Build(const Quat& cameraRotation);
  const Mesh& GetMesh() const { return _mesh; }
  Mesh& GetMesh() { return _mesh; }

 private:
  Mesh _mesh;
};

}  // namespace eng
