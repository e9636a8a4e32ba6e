// The figure generator: hulls are closed solids whose faces wind the engine's way, and the
// generated files in assets/ are the ones the generator makes today (a changed generator
// whose output was not written again, or a hand-edited generated file, fails here).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/velmora-meshgen/FigureGen.h"
#include "app/velmora-meshgen/Hull.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Mesh.h"

namespace figgen {
namespace {

// The volume enclosed (divergence theorem over the triangles, with the engine's winding:
// front triangles turn clockwise about their outward normal in the plain cross product).
float Volume(const FlatMesh& m) {
  float v = 0.0f;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v -= glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return v;
}

TEST(MeshGen, HullsAreClosedFlatAndWoundLikeTheEnginesPrimitives) {
  // The engine's own cube: the reference for which way front faces wind.
  const eng::Mesh cube = eng::MakePrimitive(eng::PrimitiveType::Cube);
  for (size_t i = 0; i + 2 < cube.indices.size(); i += 3) {
    const Vec3 a = cube.positions[cube.indices[i]], b = cube.positions[cube.indices[i + 1]], c = cube.positions[cube.indices[i + 2]];
    ASSERT_LT(glm::dot(glm::cross(b - a, c - a), cube.normals[cube.indices[i]]), 0.0f);
  }
  struct Case {
    const char* what;
    FlatMesh mesh;
    float volume;  // 0: only positive
    size_t faces;  // flat polygons (0: not checked)
  };
  std::vector<Vec3> corners;
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) corners.push_back({x, y, z});
  corners.push_back({0.5f, 0.0f, 0.0f});  // on a face: adds no corner
  const Case cases[] = {
      {"unit cube", Hull(corners), 1.0f, 6},
      {"chamfered box", RoundBox(Vec3(1, 2, 3), Vec3(0.5f), 0.1f), 0.0f, 26},
      {"tapered box", TaperBox(0, 1, {0.3f, 0.2f}, {0.2f, 0.1f}, 0.05f), 0.0f, 26},
      {"ball", Ball(Vec3(0), Vec3(0.5f), 8, 4), 0.0f, 0},
      {"dome", Dome(Vec3(0), Vec3(0.5f), 8, 4), 0.0f, 0},
      {"cone", Tube(Vec3(0), 1.0f, 0.5f, 0.0f, 8), 0.0f, 9},
      {"prism", Tube(Vec3(0), 1.0f, 0.5f, 0.5f, 6), 0.0f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FlatMesh& m = c.mesh;
    ASSERT_FALSE(m.indices.empty());
    Vec3 centre(0.0f);
    for (const Vec3& p : m.positions) centre += p;
    centre /= static_cast<float>(m.positions.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], cc = m.positions[m.indices[i + 2]];
      const Vec3 n = m.normals[m.indices[i]];
      EXPECT_LT(glm::dot(glm::cross(b - a, cc - a), n), 0.0f) << "triangle " << i / 3;
      EXPECT_GT(glm::dot(n, (a + b + cc) / 3.0f - centre), 0.0f) << "normal points out";
      EXPECT_EQ(n, m.normals[m.indices[i + 1]]) << "flat";
    }
    if (c.volume > 0.0f) EXPECT_NEAR(Volume(m), c.volume, 1e-4f);
    else EXPECT_GT(Volume(m), 0.0f);
    if (c.faces > 0) {
      std::vector<Vec3> normals;
      for (const Vec3& n : m.normals)
        if (std::find(normals.begin(), normals.end(), n) == normals.end()) normals.push_back(n);
      EXPECT_EQ(normals.size(), c.faces);
    }
  }
  EXPECT_TRUE(Hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}).indices.empty()) << "flat points span no solid";
}

TEST(MeshGen, TheGeneratedAssetsAreUpToDateAndLoad) {
  const auto files = GenerateAssets();
  ASSERT_GT(files.size(), 50u);
  for (const auto& [path, text] : files) {
    SCOPED_TRACE(path);
    std::ifstream in(std::string(VELMORA_ASSETS_DIR) + "/" + path, std::ios::binary);
    ASSERT_TRUE(in) << "missing: run build/bin/velmora-meshgen";
    std::stringstream disk;
    disk << in.rdbuf();
    EXPECT_TRUE(disk.str() == text) << "differs from the generator: run build/bin/velmora-meshgen";
    if (path.ends_with(".mesh.json")) {
      eng::Mesh mesh;
      std::string error;
      EXPECT_TRUE(eng::ParseMeshJson(text, path, mesh, error)) << error;
      EXPECT_TRUE(mesh.Validate().empty()) << mesh.Validate();
    } else if (path.ends_with(".controller.json")) {
      std::string error;
      EXPECT_NE(eng::AnimatorController::FromJsonText(text, nullptr, error), nullptr) << error;
    }
  }
}

}  // namespace
}  // namespace figgen
