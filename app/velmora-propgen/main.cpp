// velmora-propgen: builds the few prop meshes that primitives cannot make and writes them as
// mesh files (docs/rendering.md, "Mesh files") under an assets folder.
//
//   velmora-propgen <assets-dir>          e.g. build/bin/velmora-propgen assets
//   velmora-propgen --check <assets-dir>  exit 1 when a committed mesh differs from the code
//
// Faces are flat shaded (their own vertices and normals) and coloured by vertex colours, the
// low-poly look of the rest of the game; their materials stay white, so a prop that tints its
// material (the house top's fade to (1, 1, 1, alpha)) keeps the colours. Winding is fixed per face
// from its outward normal.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct V3 {
  float x, y, z;
};
struct Rgb {
  float r, g, b;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalize(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return {a.x / l, a.y / l, a.z / l};
}

class MeshBuilder {
 public:
  // A convex polygon facing `outward`, in one flat colour.
  void Face(std::vector<V3> p, V3 outward, Rgb shade) {
    const V3 n = Normalize(outward);
    // The engine's front faces: the plain cross product of the edges points into the surface.
    if (Dot(Cross(p[1] - p[0], p[2] - p[0]), n) > 0) std::reverse(p.begin() + 1, p.end());
    const int base = static_cast<int>(_pos.size());
    for (const V3& v : p) {
      _pos.push_back(v);
      _nrm.push_back(n);
      _col.push_back(shade);
    }
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      _idx.push_back(base);
      _idx.push_back(base + static_cast<int>(i));
      _idx.push_back(base + static_cast<int>(i) + 1);
    }
  }
  // An axis-aligned box from its two corners.
  void Box(V3 a, V3 b, Rgb shade) {
    Face({{a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, {0, 1, 0}, shade);
    Face({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}, {0, -1, 0}, shade * 0.7f);
    Face({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}}, {0, 0, -1}, shade * 0.85f);
    Face({{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, {0, 0, 1}, shade * 0.85f);
    Face({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {a.x, a.y, b.z}}, {-1, 0, 0}, shade * 0.9f);
    Face({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, {1, 0, 0}, shade * 0.9f);
  }

  // Writes the mesh file, or with `check` compares it with the file already there.
  bool Write(const std::filesystem::path& path, const std::string& name, bool check) const {
    std::ostringstream f;
    Print(f, name);
    if (check) {
      std::ifstream in(path);
      const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == f.str()) return true;
      std::printf("stale or missing: %s\n", path.string().c_str());
      return false;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << f.str();
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return false;
    }
    return true;
  }

 private:
  void Print(std::ostream& f, const std::string& name) const {
    auto num = [](float v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.4g", static_cast<double>(std::fabs(v) < 1e-6f ? 0.0f : v));
      return std::string(b);
    };
    f << "{\n \"name\": \"" << name << "\",\n \"positions\": [";
    for (size_t i = 0; i < _pos.size(); ++i) f << (i ? ", " : "") << num(_pos[i].x) << ", " << num(_pos[i].y) << ", " << num(_pos[i].z);
    f << "],\n \"normals\": [";
    for (size_t i = 0; i < _nrm.size(); ++i) f << (i ? ", " : "") << num(_nrm[i].x) << ", " << num(_nrm[i].y) << ", " << num(_nrm[i].z);
    f << "],\n \"colors\": [";
    for (size_t i = 0; i < _col.size(); ++i) f << (i ? ", " : "") << num(_col[i].r) << ", " << num(_col[i].g) << ", " << num(_col[i].b) << ", 1";
    f << "],\n \"indices\": [";
    for (size_t i = 0; i < _idx.size(); ++i) f << (i ? ", " : "") << _idx[i];
    f << "]\n}\n";
  }

  std::vector<V3> _pos, _nrm;
  std::vector<Rgb> _col;
  std::vector<int> _idx;
};

// A gable roof over a 4 x 4 house: eaves 4.6 wide, the ridge 1.3 up along x, red tile rows on
// both slopes in two shades, cream gable ends, a dark ridge cap and the eave slab below.
MeshBuilder Roof() {
  MeshBuilder m;
  const Rgb tile = Hex(0xC8553D), ridge = Hex(0x8E3A2A), gable = Hex(0xF2E6D0), eave = Hex(0xA5452F);
  const float w = 2.3f, h = 1.3f, rows = 5;
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    const V3 out = Normalize({0, w, s * h});
    for (int r = 0; r < rows; ++r) {
      const float t0 = static_cast<float>(r) / rows, t1 = static_cast<float>(r + 1) / rows;
      const float z0 = s * w * (1 - t0), z1 = s * w * (1 - t1);
      const float y0 = h * t0, y1 = h * t1;
      m.Face({{-w, y0, z0}, {w, y0, z0}, {w, y1, z1}, {-w, y1, z1}}, out, tile * ((r % 2) ? 0.88f : 1.0f));
    }
  }
  m.Face({{-w + 0.2f, 0, -w + 0.2f}, {-w + 0.2f, 0, w - 0.2f}, {-w + 0.2f, h - 0.18f, 0}}, {-1, 0, 0}, gable);
  m.Face({{w - 0.2f, 0, -w + 0.2f}, {w - 0.2f, 0, w - 0.2f}, {w - 0.2f, h - 0.18f, 0}}, {1, 0, 0}, gable);
  m.Box({-w - 0.05f, h - 0.05f, -0.14f}, {w + 0.05f, h + 0.1f, 0.14f}, ridge);
  m.Box({-w, -0.15f, -w}, {w, 0.0f, w}, eave);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: velmora-propgen [--check] <assets-dir>\n");
    return 2;
  }
  const std::filesystem::path root = argv[argc - 1];
  const bool ok = Roof().Write(root / "Mesh/Prop/Roof.mesh.json", "Roof", check);
  std::printf("velmora-propgen: %s\n", ok ? "Mesh/Prop/Roof" : "failed");
  return ok ? 0 : 1;
}
