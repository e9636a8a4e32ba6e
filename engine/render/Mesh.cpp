/*
 * Builds, checks and loads triangle meshes held as parallel CPU arrays plus an index list. Edits
 * bump a version that the cached bounds compare against, so code that changes the arrays directly
 * has to call MarkChanged. The built-in shapes go through one builder that appends vertices first
 * and then triangles, taking each triangle's winding from its vertex normals. Mesh text goes first
 * to a strict single-pass reader; what that refuses is parsed again as a JSON document, which
 * supplies the error message. Both routes run Validate before filling in missing normals, and
 * write the caller's mesh only on success.
 */
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"
#include "engine/platform/FloatChars.h"
#include "engine/platform/RegularFile.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

namespace eng {

// Empties the streams but keeps `name` and `dynamic`. The version bump at the end makes the cached
// bounds stale as well.
void Mesh::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  indices.clear();
  submeshes.clear();
  MarkChanged();
}

// With no submesh list, any index, even a negative one, gives the whole index list. With a list,
// an index outside it gives an empty range, so a caller can loop over the result without a check
// of its own.
SubMesh Mesh::GetSubMesh(int index) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  if (index < 0 || index >= static_cast<int>(submeshes.size())) return {0, 0};
  return submeshes[index];
}

// A mesh without positions gives a zero-sized box at the origin. Otherwise the box starts from the
// first point and not from zero, or a mesh far from the origin would get a box stretched back to
// it.
Bounds Mesh::ComputeBounds() const {
  Bounds b;
  if (positions.empty()) return b;
  b.min = b.max = positions[0];
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// `_boundsVersion` starts at 0 and `_version` at 1, so the first call computes. After a direct
// edit of `positions` without MarkChanged this still returns the old box. The reference points at
// the cache, so a later call can change what it shows.
const Bounds& Mesh::GetBounds() const {
  if (_boundsVersion != _version) {
    _bounds = ComputeBounds();
    _boundsVersion = _version;
  }
  return _bounds;
}

// Sums the face normals at each vertex, then normalizes. The cross product's length is twice the
// triangle's area, which is where the area weighting comes from. Example: (0,0,0), (1,0,0),
// (0,0,1) has the cross product (0,-1,0), so its normal is (0,1,0).
void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  // Testing `i + 2` drops one or two leftover indices at the end instead of reading past the list.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Triangles that point past the vertices are skipped, so this can run on a mesh that has not
    // been through Validate.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Counter-clockwise as seen from outside in a left-handed world: the plain cross product
    // of the edges points inwards, so the outward normal is its negation.
    const Vec3 n = -glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex that no triangle uses still holds a zero sum here, and a plain normalize would divide
  // by its zero length.
  for (Vec3& n : normals) n = math::SafeNormalize(n);
  MarkChanged();
}

// Stops at the first fault and returns its text. A mesh with nothing in it passes; ParseMeshJson
// refuses empty positions itself.
std::string Mesh::Validate() const {
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return "normals count differs from positions";
  if (!uvs.empty() && uvs.size() != n) return "uvs count differs from positions";
  if (!colors.empty() && colors.size() != n) return "colors count differs from positions";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n) return Log::Join("index ", i, " is ", indices[i], ", past ", n, " vertices");
  }
  for (size_t i = 0; i < submeshes.size(); ++i) {
    const SubMesh& s = submeshes[i];
    // The sum is done in 64 bits because it could wrap in 32: start 4294967295 plus count 3 would
    // become 2 and look valid. Submeshes may overlap or leave indices uncovered; neither is
    // checked.
    if (uint64_t(s.indexStart) + s.indexCount > indices.size() || s.indexCount % 3 != 0)
      return Log::Join("submesh ", i, " is outside the index list");
  }
  return {};
}

// ---- primitives ----

namespace {

// Gathers one shape. Vertices have to be added before the triangles that use them, because
// Triangle reads their positions and normals to choose the winding.
struct Builder {
  Mesh mesh;
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  }
  // Adds the triangle wound so that it faces along the vertices' normals.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = mesh.positions[a];
    // `facing` is the outward normal this winding would have. If it opposes the summed vertex
    // normals, swapping two corners turns the triangle round, so callers may pass corners in
    // either direction.
    const Vec3 facing = -glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
    const Vec3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (glm::dot(facing, n) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // Takes the corners in order around the edge and splits along the a-c diagonal. Corners given
  // crosswise would produce overlapping triangles.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A grid of (cols+1) x (rows+1) vertices from f(u, v) -> position, normal.
  template <typename F>
  void Grid(int cols, int rows, F f) {
    // Indices are offset by the vertices already present, so several grids can share one mesh, as
    // the capsule's three parts do. `cols` and `rows` must be at least 1, since both are divisors
    // below.
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    for (int r = 0; r <= rows; ++r) {
      // Runs to `cols` inclusive, so a closed shape gets a second column of vertices where it
      // meets itself. Without it the last strip would have to run its u coordinate backwards from
      // near 1 to 0.
      for (int c = 0; c <= cols; ++c) {
        const float u = float(c) / cols, v = float(r) / rows;
        Vec3 p, n;
        f(u, v, p, n);
        Vertex(p, n, {u, v});
      }
    }
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // Corners go round the cell: i0, its neighbour i1, then i2 and i3 in the next row. With 16
        // columns, base 0, r = 1 and c = 2, they are 19, 20, 37 and 36.
        const uint32_t i0 = base + r * (cols + 1) + c;
        const uint32_t i1 = i0 + 1, i2 = i0 + cols + 2, i3 = i0 + cols + 1;
        // Skip triangles collapsed at the poles.
        if (mesh.positions[i0] != mesh.positions[i1]) Triangle(i0, i1, i2);
        if (mesh.positions[i2] != mesh.positions[i3]) Triangle(i0, i2, i3);
      }
    }
  }
  // A flat fan around a centre vertex. It adds its own rim vertices, because the cylinder's side
  // has sideways normals at the same points and sharing them would shade the edge as if it were
  // round.
  void Cap(float y, float radius, int segments, bool up) {
    const Vec3 n = up ? math::kUp : math::kDown;
    const uint32_t center = Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * math::kPi * i / segments;
      const float x = std::cos(a), z = std::sin(a);
      // Texture coordinates lay the circle inside the unit square: x = 1, z = 0 maps to (1, 0.5),
      // and the centre to (0.5, 0.5).
      ring.push_back(Vertex({x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
    }
    for (int i = 0; i < segments; ++i) Triangle(center, ring[i], ring[i + 1]);
  }
};

// Steps around the round shapes. Round halves it for the sphere's rings and halves it again for
// each capsule end (16, 8, 4), so a multiple of 4 keeps those divisions exact.
constexpr int kSegments = 16;

// Uses 24 vertices, four per face, so that each face keeps a flat normal and a full 0 to 1 texture
// square.
Mesh Cube() {
  Builder b;
  const std::array<Vec3, 6> normals = {math::kRight, math::kLeft, math::kUp,
                                        math::kDown, math::kForward, math::kBack};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    const Vec3 t = std::fabs(n.y) > 0.5f ? math::kRight : math::kUp;
    const Vec3 s = glm::cross(n, t);
    const Vec3 c = n * 0.5f;
    const uint32_t v0 = b.Vertex(c - s * 0.5f - t * 0.5f, n, {0, 0});
    const uint32_t v1 = b.Vertex(c + s * 0.5f - t * 0.5f, n, {1, 0});
    const uint32_t v2 = b.Vertex(c + s * 0.5f + t * 0.5f, n, {1, 1});
    const uint32_t v3 = b.Vertex(c - s * 0.5f + t * 0.5f, n, {0, 1});
    b.Quad(v0, v1, v2, v3);
  }
  return std::move(b.mesh);
}

// Sphere or capsule: a latitude/longitude grid; the capsule splits the sphere at the equator
// and moves the halves apart by `halfStraight`.
Mesh Round(float radius, float halfStraight) {
  Builder b;
  const int rings = kSegments / 2;
  auto point = [&](float u, float v, Vec3& p, Vec3& n) {
    const float lon = u * 2 * math::kPi;
    const float lat = (v - 0.5f) * math::kPi;
    n = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    // Near a pole the computed cosine is tiny but not exactly zero, so the pole vertices would
    // differ slightly. Snapping the normal makes their positions identical, which the exact
    // comparison in Grid needs to drop the collapsed triangles.
    if (std::fabs(n.y) > 0.99999f) n = {0, n.y > 0 ? 1.0f : -1.0f, 0};
    p = n * radius;
  };
  if (halfStraight <= 0) {
    b.Grid(kSegments, rings, point);
    return std::move(b.mesh);
  }
  // Lower end: v runs over the bottom half of the sphere, then the points move down. With radius
  // 0.5 and halfStraight 0.5 it spans y = -1 to y = -0.5.
  b.Grid(kSegments, rings / 2, [&](float u, float v, Vec3& p, Vec3& n) {
    point(u, v * 0.5f, p, n);
    p.y -= halfStraight;
  });
  // The straight side is a single row from -halfStraight to +halfStraight. Its horizontal normals
  // match those at the equator of both ends, so the shading runs on smoothly across the joins.
  b.Grid(kSegments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
    const float lon = u * 2 * math::kPi;
    n = {std::cos(lon), 0, std::sin(lon)};
    p = n * radius + Vec3(0, (v - 0.5f) * 2 * halfStraight, 0);
  });
  b.Grid(kSegments, rings / 2, [&](float u, float v, Vec3& p, Vec3& n) {
    point(u, 0.5f + v * 0.5f, p, n);
    p.y += halfStraight;
  });
  return std::move(b.mesh);
}

// The side runs from y = -1 to y = 1, and the two caps sit at exactly those heights to close it.
Mesh Cylinder() {
  Builder b;
  b.Grid(kSegments, 1, [](float u, float v, Vec3& p, Vec3& n) {
    const float lon = u * 2 * math::kPi;
    n = {std::cos(lon), 0, std::sin(lon)};
    p = n * 0.5f + Vec3(0, v * 2 - 1, 0);
  });
  b.Cap(1, 0.5f, kSegments, true);
  b.Cap(-1, 0.5f, kSegments, false);
  return std::move(b.mesh);
}

Mesh Plane() {
  Builder b;
  const Vec3 n = math::kUp;
  const uint32_t v0 = b.Vertex({-0.5f, 0, -0.5f}, n, {0, 0});
  const uint32_t v1 = b.Vertex({0.5f, 0, -0.5f}, n, {1, 0});
  const uint32_t v2 = b.Vertex({0.5f, 0, 0.5f}, n, {1, 1});
  const uint32_t v3 = b.Vertex({-0.5f, 0, 0.5f}, n, {0, 1});
  b.Quad(v0, v1, v2, v3);
  return std::move(b.mesh);
}

// Same layout as Plane but standing in XY. The corner at negative x and y gets texture coordinate
// (0, 0), so an image appears upright.
Mesh QuadMesh() {
  Builder b;
  const Vec3 n = math::kBack;
  const uint32_t v0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  const uint32_t v1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
  const uint32_t v2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
  const uint32_t v3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Quad(v0, v1, v2, v3);
  return std::move(b.mesh);
}

// Uses 48 steps in place of the shared 16, giving 50 vertices (the centre plus 49 on the rim) and
// 48 triangles.
Mesh Disc() {
  Builder b;
  b.Cap(0, 0.5f, 48, true);
  return std::move(b.mesh);
}

}  // namespace

// Each name is set after the assignment because assigning a mesh copies its name too. A value
// outside the enum falls through the switch and gives an empty, unnamed mesh.
Mesh MakePrimitive(PrimitiveType type) {
  Mesh m;
  switch (type) {
    case PrimitiveType::Cube: m = Cube(); m.name = "Cube"; break;
    case PrimitiveType::Sphere: m = Round(0.5f, 0); m.name = "Sphere"; break;
    case PrimitiveType::Capsule: m = Round(0.5f, 0.5f); m.name = "Capsule"; break;
    case PrimitiveType::Cylinder: m = Cylinder(); m.name = "Cylinder"; break;
    case PrimitiveType::Plane: m = Plane(); m.name = "Plane"; break;
    case PrimitiveType::Quad: m = QuadMesh(); m.name = "Quad"; break;
    case PrimitiveType::Disc: m = Disc(); m.name = "Disc"; break;
  }
  return m;
}

// Builds a shape on first request and keeps it in the static cache. The lock covers the building
// as well, so two threads asking at once get the same mesh. The enum value is the array index, so
// a new shape needs a larger array.
std::shared_ptr<const Mesh> GetPrimitive(PrimitiveType type) {
  static std::mutex mutex;
  static std::array<std::shared_ptr<const Mesh>, 7> cache;
  std::lock_guard lock(mutex);
  auto& slot = cache[static_cast<int>(type)];
  if (!slot) slot = std::make_shared<const Mesh>(MakePrimitive(type));
  return slot;
}

// Matches the exact spelling, including case. `out` is left untouched when the name is unknown.
bool PrimitiveFromName(const std::string& name, PrimitiveType& out) {
  static const std::pair<const char*, PrimitiveType> kNames[] = {
      {"Cube", PrimitiveType::Cube},         {"Sphere", PrimitiveType::Sphere},
      {"Capsule", PrimitiveType::Capsule},   {"Cylinder", PrimitiveType::Cylinder},
      {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad},
      {"Disc", PrimitiveType::Disc}};
  for (const auto& [n, t] : kNames) {
    if (name == n) {
      out = t;
      return true;
    }
  }
  return false;
}

// ---- JSON mesh files ----

namespace {

// Limit per vertex stream, counted in tuples and not in single numbers: 1,048,576. Both parsing
// routes share it.
constexpr size_t kMaxVertices = 1u << 20;
// 3,145,728 indices, which is 1,048,576 triangles.
constexpr size_t kMaxIndices = 3u << 20;

// Reads a flat number array of `width`-wide tuples from `doc[key]` (absent -> empty).
template <typename T, int Width>
bool ReadTuples(const nlohmann::json& doc, const char* key, std::vector<T>& out,
                std::string& error) {
  out.clear();
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = Log::Join("\"", key, "\" must be an array of numbers");
    return false;
  }
  // Checked before the resize, so an oversized array is refused before memory is set aside for it.
  if (it->size() % Width != 0 || it->size() / Width > kMaxVertices) {
    error = Log::Join("\"", key, "\" must hold a multiple of ", Width, " numbers (at most ",
                      kMaxVertices, " tuples)");
    return false;
  }
  out.resize(it->size() / Width);
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& v = (*it)[i];
    if (!v.is_number()) {
      error = Log::Join("\"", key, "\"[", i, "] is not a number");
      return false;
    }
    // Treats each T as `Width` packed floats. With width 3, number 7 goes to tuple 2, component 1.
    reinterpret_cast<float*>(&out[i / Width])[i % Width] = v.get<float>();
  }
  return true;
}

// A direct reader of the plain mesh files the generators write: one object with "name" (a
// string without escapes), "positions", "normals", "uvs", "colors" (number arrays), "indices"
// (unsigned integers) and "submeshes" (objects of "start" and "count"), each key once. It gives
// what the JSON document path gives for such a file, in a fraction of the time (mesh files are
// most of a start's parsing); anything else — another key, an escape, a number JSON or the
// fields' types do not allow, a size out of the limits — returns false and the JSON document
// path reads the file and names its fault.
class FastMeshReader {
 public:
  // Keeps pointers into `text` without copying it, so the string must outlive the reader and stay
  // unchanged meanwhile.
  explicit FastMeshReader(const std::string& text) : _p(text.data()), _end(text.data() + text.size()) {}

  // Reads the object in one forward pass, with keys in any order. After a false return `mesh` may
  // be partly filled and has to be thrown away.
  bool Read(Mesh& mesh) {
    Skip();
    if (!Take('{')) return false;
    // One bit per field number from FieldOf. It catches a repeated key and, at the end, a missing
    // required one.
    uint32_t seen = 0;
    Skip();
    if (Take('}')) return false;  // no positions
    for (;;) {
      std::string_view key;
      if (!String(key) || !Colon()) return false;
      int field = FieldOf(key);
      if (field < 0 || (seen & (1u << field))) return false;
      seen |= 1u << field;
      bool ok = false;
      switch (field) {
        case 0: {
          std::string_view name;
          ok = String(name);
          // Copied into the mesh, because the view points into the source text.
          mesh.name.assign(name);
          _hasName = true;
          break;
        }
        case 1: ok = Floats<Vec3, 3>(mesh.positions); break;
        case 2: ok = Floats<Vec3, 3>(mesh.normals); break;
        case 3: ok = Floats<Vec2, 2>(mesh.uvs); break;
        case 4: ok = Floats<Color, 4>(mesh.colors); break;
        case 5: ok = Indices(mesh.indices); break;
        case 6: ok = SubMeshes(mesh.submeshes); break;
      }
      if (!ok) return false;
      Skip();
      // After a comma the loop expects another quoted key, so a trailing comma before the brace is
      // refused.
      if (Take(',')) {
        Skip();
        continue;
      }
      if (!Take('}')) return false;
      // Nothing but whitespace may follow the object. In the test below, 0x2 and 0x20 are bits 1
      // and 5 of `seen`: positions and indices.
      Skip();
      // Both paths demand positions and indices.
      return _p == _end && (seen & 0x2u) && (seen & 0x20u) && !mesh.positions.empty();
    }
  }
  // Lets the caller tell an absent name from an empty one; an empty "name" is kept as given.
  bool HasName() const { return _hasName; }

 private:
  // The table's order fixes the numbers that Read's switch and its `seen` bits rely on, so they
  // have to change together.
  static int FieldOf(std::string_view key) {
    static constexpr std::string_view kFields[] = {"name", "positions", "normals", "uvs", "colors", "indices",
                                                   "submeshes"};
    for (int i = 0; i < 7; ++i)
      if (key == kFields[i]) return i;
    return -1;
  }
  void Skip() {
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }
  // Consumes `c` if it is next; otherwise the position stays put, so callers can try one character
  // after another.
  bool Take(char c) {
    if (_p < _end && *_p == c) {
      ++_p;
      return true;
    }
    return false;
  }
  bool Colon() {
    Skip();
    if (!Take(':')) return false;
    Skip();
    return true;
  }
  // A string of plain printable ASCII.
  bool String(std::string_view& out) {
    if (!Take('"')) return false;
    const char* start = _p;
    while (_p < _end && *_p != '"') {
      // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative.
      const unsigned char c = static_cast<unsigned char>(*_p);
      if (c < 0x20 || c >= 0x80 || c == '\\') return false;
      ++_p;
    }
    if (_p == _end) return false;
    out = std::string_view(start, static_cast<size_t>(_p - start));
    ++_p;
    return true;
  }
  // One JSON number token; `integer` tells whether it has no fraction or exponent.
  bool Number(std::string_view& token, bool& integer) {
    const char* start = _p;
    if (_p < _end && *_p == '-') ++_p;
    if (_p == _end) return false;
    // A leading zero stands alone. "012" yields the token "0", and the caller then fails on the
    // "1" where it wants a separator.
    if (*_p == '0') {
      ++_p;
    } else if (*_p >= '1' && *_p <= '9') {
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
    } else {
      return false;
    }
    integer = true;
    if (_p < _end && *_p == '.') {
      integer = false;
      ++_p;
      const char* digits = _p;
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
      // "1." has no digit after the point, which JSON does not allow.
      if (_p == digits) return false;
    }
    if (_p < _end && (*_p == 'e' || *_p == 'E')) {
      integer = false;
      ++_p;
      if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
      const char* digits = _p;
      while (_p < _end && *_p >= '0' && *_p <= '9') ++_p;
      if (_p == digits) return false;
    }
    token = std::string_view(start, static_cast<size_t>(_p - start));
    return true;
  }
  // A number as the JSON document stores it (an integer, or a double), then made a float.
  static bool ToFloat(std::string_view token, bool integer, float& out) {
    const char* first = token.data();
    const char* last = first + token.size();
    // An integer too large for 64 bits fails here and is left to the document path.
    if (integer) {
      if (token[0] == '-') {
        int64_t v = 0;
        auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = static_cast<float>(v);
      } else {
        uint64_t v = 0;
        auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = static_cast<float>(v);
      }
      return true;
    }
    // Goes through double on purpose: reading straight to float could round differently from the
    // document path in the last bit.
    double v = 0;
    auto r = FloatFromChars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = static_cast<float>(v);
    return true;
  }
  // Refuses "1.0" and "-0" as well as real fractions and negatives. Parsing in 64 bits lets
  // 4294967296 be seen as too large instead of wrapping to 0.
  static bool ToUnsigned(std::string_view token, bool integer, uint32_t& out) {
    if (!integer || token[0] == '-') return false;
    uint64_t v = 0;
    auto r = std::from_chars(token.data(), token.data() + token.size(), v);
    if (r.ec != std::errc() || r.ptr != token.data() + token.size() || v > 0xFFFFFFFFu) return false;
    out = static_cast<uint32_t>(v);
    return true;
  }
  // Walks a bracketed list. `each` starts on an element's first character and has to consume
  // exactly that element; whitespace and commas are handled here.
  template <typename Fn>
  bool Array(Fn&& each) {
    if (!Take('[')) return false;
    Skip();
    if (Take(']')) return true;
    for (;;) {
      if (!each()) return false;
      Skip();
      if (Take(']')) return true;
      if (!Take(',')) return false;
      Skip();
    }
  }
  // The tuple count is known only at the closing bracket, so numbers collect in `_numbers` first.
  // Seven numbers at width 3 leave a remainder of 1 and are refused.
  template <typename T, int Width>
  bool Floats(std::vector<T>& out) {
    _numbers.clear();
    bool ok = Array([&] {
      std::string_view token;
      bool integer = false;
      float v = 0;
      if (!Number(token, integer) || !ToFloat(token, integer, v)) return false;
      _numbers.push_back(v);
      return true;
    });
    if (!ok || _numbers.size() % Width != 0 || _numbers.size() / Width > kMaxVertices) return false;
    out.resize(_numbers.size() / Width);
    // The same tuple layout the document path writes through (T is Width floats).
    for (size_t i = 0; i < _numbers.size(); ++i) reinterpret_cast<float*>(&out[i / Width])[i % Width] = _numbers[i];
    return true;
  }
  // Whether an index points at a real vertex is left to Validate, as "indices" may come before
  // "positions" in the text.
  bool Indices(std::vector<uint32_t>& out) {
    out.clear();
    return Array([&] {
      std::string_view token;
      bool integer = false;
      uint32_t v = 0;
      if (!Number(token, integer) || !ToUnsigned(token, integer, v) || out.size() >= kMaxIndices) return false;
      out.push_back(v);
      return true;
    });
  }
  // Accepts "start" and "count" in either order, each exactly once and with no other key, for at
  // most 64 entries.
  bool SubMeshes(std::vector<SubMesh>& out) {
    out.clear();
    return Array([&] {
      if (!Take('{') || out.size() >= 64) return false;
      SubMesh s;
      bool start = false, count = false;
      Skip();
      for (;;) {
        std::string_view key, token;
        bool integer = false;
        uint32_t v = 0;
        if (!String(key) || !Colon() || !Number(token, integer) || !ToUnsigned(token, integer, v)) return false;
        if (key == "start" && !start) {
          s.indexStart = v;
          start = true;
        } else if (key == "count" && !count) {
          s.indexCount = v;
          count = true;
        } else {
          return false;
        }
        Skip();
        if (Take('}')) break;
        if (!Take(',')) return false;
        Skip();
      }
      if (!start || !count) return false;
      out.push_back(s);
      return true;
    });
  }

  const char* _p;
  const char* _end;
  bool _hasName = false;
  // Scratch buffer shared by all float streams, so its memory is reused from one to the next.
  std::vector<float> _numbers;
};

}  // namespace

bool ParseMeshJson(const std::string& text, const std::string& source, Mesh& out,
                   std::string& error) {
  {
    // This attempt has its own mesh, so a half-read one cannot leak into the document path below.
    // A Validate failure also falls through, since that path is the one that words the error.
    Mesh mesh;
    FastMeshReader reader(text);
    if (reader.Read(mesh) && mesh.Validate().empty()) {
      if (mesh.normals.empty()) mesh.RecalculateNormals();
      if (!reader.HasName()) mesh.name = source;
      out = mesh;
      return true;
    }
  }
  auto fail = [&](const std::string& what) {
    error = source + ": " + what;
    return false;
  };
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("a mesh file holds one JSON object");
  Mesh mesh;
  std::string what;
  static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));
  if (!ReadTuples<Vec3, 3>(doc, "positions", mesh.positions, what) ||
      !ReadTuples<Vec3, 3>(doc, "normals", mesh.normals, what) ||
      !ReadTuples<Vec2, 2>(doc, "uvs", mesh.uvs, what) ||
      !ReadTuples<Color, 4>(doc, "colors", mesh.colors, what))
    return fail(what);
  if (mesh.positions.empty()) return fail("\"positions\" is missing or empty");
  auto idx = doc.find("indices");
  if (idx == doc.end() || !idx->is_array()) return fail("\"indices\" must be an array");
  if (idx->size() > kMaxIndices) return fail("too many indices");
  mesh.indices.reserve(idx->size());
  for (size_t i = 0; i < idx->size(); ++i) {
    const auto& v = (*idx)[i];
    if (!v.is_number_unsigned()) return fail(Log::Join("\"indices\"[", i, "] is not an index"));
    mesh.indices.push_back(v.get<uint32_t>());
  }
  if (auto sub = doc.find("submeshes"); sub != doc.end()) {
    if (!sub->is_array() || sub->size() > 64) return fail("\"submeshes\" must be a short array");
    for (size_t i = 0; i < sub->size(); ++i) {
      const auto& s = (*sub)[i];
      // The object test has to come first, as value() throws on other types. A missing key yields
      // a null, which fails the unsigned test.
      if (!s.is_object() || !s.value("start", nlohmann::json()).is_number_unsigned() ||
          !s.value("count", nlohmann::json()).is_number_unsigned())
        return fail(Log::Join("\"submeshes\"[", i, "] needs unsigned \"start\" and \"count\""));
      mesh.submeshes.push_back({s["start"].get<uint32_t>(), s["count"].get<uint32_t>()});
    }
  }
  if (std::string bad = mesh.Validate(); !bad.empty()) return fail(bad);
  if (mesh.normals.empty()) mesh.RecalculateNormals();
  // The source stands in as the name, and a "name" that is not a string is ignored instead of
  // failing the load.
  mesh.name = source;
  if (auto n = doc.find("name"); n != doc.end() && n->is_string()) mesh.name = n->get<std::string>();
  out = mesh;
  return true;
}

// The path doubles as the source, so it prefixes parse errors and names a mesh that has no name of
// its own. Read errors get the same prefix here.
bool LoadMeshFile(const std::string& path, Mesh& out, std::string& error) {
  std::string text;
  const FileRead read = ReadRegularFile(path, kMaxResourceFileBytes, text);
  if (!read.ok()) {
    error = path + ": " + read.error;
    return false;
  }
  return ParseMeshJson(text, path, out, error);
}

}  // namespace eng
