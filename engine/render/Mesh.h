#pragma once
// Triangle meshes on the CPU side: vertex streams, index list, sub-meshes (one per material
// slot), the built-in primitives and a JSON mesh file reader. The GL back end uploads a mesh the
// first time it draws it and again whenever its version changes.

#include "engine/core/Resources.h"
#include "engine/math/Math.h"
#include "engine/render/GpuResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
};

// The vertex streams of a mesh. Front faces wind counter-clockwise as seen from outside by a
// viewer in this left-handed world; the per-vertex normals point outwards.
struct MeshStreams {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // empty or one per vertex
  std::vector<Vec2> uvs;      // empty or one per vertex; (0,0) is the texture's bottom-left
  std::vector<Color> colors;  // empty (white) or one per vertex
  std::vector<uint32_t> indices;
  // Empty means one sub-mesh covering every index.
  std::vector<SubMesh> submeshes;
  // A hint for the back end: the mesh is refilled often (particles, lines, trails).
  bool dynamic = false;
};

// A mesh resource ("Mesh/..." files, or "Primitive/Cube" and the other built-in shapes).
// Copies are new resources with their own GPU upload.
class Mesh : public Resource, public MeshStreams {
 public:
  Mesh() = default;
  Mesh(const Mesh& other) : Resource(), MeshStreams(other), _version(other._version) {}
  Mesh& operator=(const Mesh& other) {
    MeshStreams::operator=(other);
    MarkChanged();
    return *this;
  }

  // Call after editing the streams so the back end uploads the new data.
  void MarkChanged() { ++_version; }
  uint64_t Version() const { return _version; }

  void Clear();
  size_t VertexCount() const { return positions.size(); }
  int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh GetSubMesh(int index) const;
  Bounds ComputeBounds() const;
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Empty when every stream and index is consistent, else what is wrong.
  std::string Validate() const;

  // Bounds of the positions, cached until the next MarkChanged.
  const Bounds& GetBounds() const;

  // Back-end data, owned by whichever renderer uploaded the mesh.
  mutable GpuSlot gpu;

 private:
  uint64_t _version = 1;
  mutable Bounds _bounds;
  mutable uint64_t _boundsVersion = 0;
};

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc };

// Built-in shapes, all centred on the origin:
//   Cube 1x1x1; Sphere diameter 1; Capsule and Cylinder height 2, radius 0.5, along Y;
//   Plane 1x1 in XZ facing +Y; Quad 1x1 in XY facing -Z (towards a camera looking along +Z);
//   Disc radius 0.5 in XZ facing +Y.
Mesh MakePrimitive(PrimitiveType type);
// Shared, never-changing copy of a primitive.
std::shared_ptr<const Mesh> GetPrimitive(PrimitiveType type);
bool PrimitiveFromName(const std::string& name, PrimitiveType& out);

// Reads a mesh from JSON text (format in docs/rendering.md). On failure returns false and sets
// `error` to "<source>: <what is wrong>".
bool ParseMeshJson(const std::string& text, const std::string& source, Mesh& out,
                   std::string& error);
bool LoadMeshFile(const std::string& path, Mesh& out, std::string& error);

}  // namespace eng
