/*
 * Holds the built-in primitives, the JSON mesh parser, image encoding and decoding, and sprite
 * measurements to fixed expectations. The mesh tests build or parse a mesh and then ask its own
 * Validate() for an empty message, so that check is the common yardstick for generated and parsed
 * data alike. The image tests go out through WritePng to a temporary file named after the process
 * id and come back through LoadImageFile, DecodeImage or Texture::SetEncoded. Failures are read
 * from the error string, except for late decoding, which reports to the log.
 */
#include "engine/log/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/DamagedTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

// One row for each primitive. The name is both the mesh name expected from MakePrimitive and the
// suffix of the test name; size is the full extent on each axis, with 0 for the axis a flat shape
// lacks.
struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  Vec3 size;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrimitiveCase; without it a failing case is printed as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsConsistentSizedAndFacesOutwards) {
  const PrimitiveCase& c = GetParam();
  const Mesh m = MakePrimitive(c.type);
  EXPECT_EQ(m.name, c.name);
  EXPECT_EQ(m.Validate(), "");
  // These are ASSERTs because the loops below use position indices to read the normals, which is
  // only in bounds when both arrays have the same length.
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_GT(m.indices.size(), 0u);
  const Bounds b = m.ComputeBounds();
  // Size and centre together pin the extent: a capsule of height 2 centred on 0 must reach from -1
  // to 1 in y.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b.Size()[k], c.size[k], 1e-4f) << c.name << " axis " << k;
    EXPECT_NEAR(b.Center()[k], 0.0f, 1e-4f) << c.name << " axis " << k;
  }
  for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  // Every triangle winds counter-clockwise seen from the side its normals point to: in this
  // left-handed world the plain cross product of its edges points against the normal.
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], bb = m.positions[m.indices[i + 1]],
               cc = m.positions[m.indices[i + 2]];
    const Vec3 facing = -glm::cross(bb - a, cc - a);
    // The sum of the corner normals is not normalised, as only the sign of the dot product counts.
    // Summing lets curved shapes, whose corners have differing normals, be judged by their average
    // direction.
    const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    // A triangle without area has no facing, so it is reported here by its number rather than as a
    // wrong winding below.
    ASSERT_GT(glm::length(facing), 0.0f) << c.name << " degenerate triangle " << i / 3;
    EXPECT_GT(glm::dot(facing, n), 0.0f) << c.name << " triangle " << i / 3;
  }
}

// The lambda turns each name into the end of the test name, as in
// All/PrimitiveTest.IsConsistentSizedAndFacesOutwards/Cube, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveTest,
    ::testing::Values(PrimitiveCase{PrimitiveType::Cube, "Cube", {1, 1, 1}},
                      PrimitiveCase{PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
                      PrimitiveCase{PrimitiveType::Capsule, "Capsule", {1, 2, 1}},
                      PrimitiveCase{PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
                      PrimitiveCase{PrimitiveType::Plane, "Plane", {1, 0, 1}},
                      PrimitiveCase{PrimitiveType::Quad, "Quad", {1, 1, 0}},
                      PrimitiveCase{PrimitiveType::Disc, "Disc", {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins absolute directions, which the parameterised test cannot: it compares winding with the
// mesh's own normals, so a plane with both turned over would still pass there.
TEST(PrimitiveTest, FacingOfFlatShapes) {
  // The plane and disc face up; the quad faces a camera that looks along +Z.
  EXPECT_EQ(MakePrimitive(PrimitiveType::Plane).normals[0], math::kUp);
  EXPECT_EQ(MakePrimitive(PrimitiveType::Disc).normals[0], math::kUp);
  EXPECT_EQ(MakePrimitive(PrimitiveType::Quad).normals[0], math::kBack);
  PrimitiveType t;
  // The lookup is case-sensitive: "Capsule" is found, "capsule" is not.
  EXPECT_TRUE(PrimitiveFromName("Capsule", t));
  EXPECT_EQ(t, PrimitiveType::Capsule);
  EXPECT_FALSE(PrimitiveFromName("capsule", t));
}

// The text has no "normals" key, so the four normals checked at the end must have been filled in
// by the parser. Twelve position numbers make 4 vertices, and sixteen colour numbers make 4 RGBA
// values.
TEST(MeshJsonTest, ReadsStreamsSubmeshesAndFillsNormals) {
  const char* text = R"({"name": "Wedge",
    "positions": [0,0,0, 1,0,0, 0,1,0, 0,0,1],
    "colors": [1,0,0,1, 0,1,0,1, 0,0,1,1, 1,1,1,0.5],
    "indices": [0,2,1, 0,1,3],
    "submeshes": [{"start": 0, "count": 3}, {"start": 3, "count": 3}]})";
  Mesh m;
  std::string error;
  ASSERT_TRUE(ParseMeshJson(text, "Mesh/Wedge", m, error)) << error;
  EXPECT_EQ(m.name, "Wedge");
  EXPECT_EQ(m.VertexCount(), 4u);
  EXPECT_EQ(m.colors[3], Color(1, 1, 1, 0.5f));
  EXPECT_EQ(m.SubMeshCount(), 2);
  // Submesh start and count are in indices, not triangles: the second triangle starts at 3.
  EXPECT_EQ(m.GetSubMesh(1).indexStart, 3u);
  // Vertex 2 belongs to the first triangle alone, so its normal is not blended with another. The
  // edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), which negated gives z = 1.
  ASSERT_EQ(m.normals.size(), 4u);
  // Triangle 0,2,1 lies in z = 0 and winds counter-clockwise seen from +z (where +x points
  // to the viewer's left).
  EXPECT_NEAR(m.normals[2].z, 1.0f, 1e-5f);
}

TEST(MeshJsonTest, RejectsBrokenFilesWithTheReason) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // Each row breaks one rule and names a part of the message it must give. With a single vertex
  // only index 0 exists, so 7 is out of range; the submesh starting at 3 with 3 indices would end
  // at 6, past the 3 there are.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "one JSON object"},
      {R"({"indices": []})", "\"positions\" is missing"},
      {R"({"positions": [0,0], "indices": []})", "multiple of 3"},
      {R"({"positions": [0,0,"x"], "indices": []})", "\"positions\"[2] is not a number"},
      {R"({"positions": [0,0,0], "indices": [0,0]})", "not a multiple of 3"},
      {R"({"positions": [0,0,0], "indices": [0,0,7]})", "index 2 is 7"},
      {R"({"positions": [0,0,0], "indices": [0,0,-1]})", "\"indices\"[2] is not an index"},
      {R"({"positions": [0,0,0], "normals": [0,1,0, 0,1,0], "indices": [0,0,0]})", "normals count"},
      {R"({"positions": [0,0,0], "indices": [0,0,0], "submeshes": [{"start": 3, "count": 3}]})",
       "submesh 0 is outside"},
      {R"({"positions": [0,0,0], "indices": [0,0,0], "submeshes": [{"start": 0}]})",
       "needs unsigned"},
  };
  for (const Case& c : cases) {
    // A fresh error string for each row keeps an earlier message from satisfying a later check.
    Mesh m;
    std::string error;
    EXPECT_FALSE(ParseMeshJson(c.text, "Mesh/Bad", m, error)) << c.text;
    EXPECT_NE(error.find("Mesh/Bad: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
  Mesh m;
  std::string error;
  EXPECT_FALSE(LoadMeshFile("/nonexistent/mesh.json", m, error));
  EXPECT_NE(error.find("/nonexistent/mesh.json: no such file"), std::string::npos) << error;
}

// The plain files the generators write take a direct reader; a file with any other key takes the
// JSON document path. Both must give the same mesh, bit for bit, whatever the numbers look like.
TEST(MeshJsonTest, TheDirectReaderAndTheDocumentAgree) {
  // Chosen for awkward conversions and layouts: -0 keeps its sign bit, 16777217 is 2^24 + 1 and
  // has no exact float, "count" comes before "start", and the last text puts the indices first,
  // between real tabs and line breaks.
  const char* cases[] = {
      R"({"name":"A","positions":[0.16240000000000002,0.8536,0.3789, 1,0,0, 0,1,0],"indices":[0,1,2]})",
      R"({"positions": [ -0, 1e-3, 2.5E+2,  -1.5e-7, 3, 16777217,  0.1, 0.2, 0.30000000000000004 ],
          "normals": [0,0,1, 0,0,1, 0,0,1], "uvs": [0,0, 1,0, 0,1],
          "colors": [1,0,0,1, 0,1,0,1, 0,0,1,0.5], "indices": [0,1,2, 2,1,0],
          "submeshes": [{"count": 3, "start": 0}, {"start": 3, "count": 3}]})",
      "{\n\t\"indices\" : [ 0 , 2 , 1 ] ,\r\n \"positions\" : [0,0,0,1,0,0,0,1,0] }",
  };
  for (const char* text : cases) {
    std::string plain = text, other = text;
    // The unknown key goes right after the opening brace; its trailing comma is valid because
    // every case has at least one member following.
    other.insert(other.find('{') + 1, "\"extra\": {\"any\": [true, null]}, ");
    Mesh direct, document;
    std::string error;
    ASSERT_TRUE(ParseMeshJson(plain, "Mesh/Same", direct, error)) << error;
    ASSERT_TRUE(ParseMeshJson(other, "Mesh/Same", document, error)) << error;
    EXPECT_EQ(direct.name, document.name) << text;
    ASSERT_EQ(direct.positions.size(), document.positions.size()) << text;
    // Compares bytes because == would take -0 and 0 as equal. The empty test comes first since
    // data() of an empty vector may be null, which memcmp must not be given.
    auto same = [](const auto& a, const auto& b) {
      return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    EXPECT_TRUE(same(direct.positions, document.positions)) << text;
    EXPECT_TRUE(same(direct.normals, document.normals)) << text;
    EXPECT_TRUE(same(direct.uvs, document.uvs)) << text;
    EXPECT_TRUE(same(direct.colors, document.colors)) << text;
    EXPECT_EQ(direct.indices, document.indices) << text;
    ASSERT_EQ(direct.submeshes.size(), document.submeshes.size()) << text;
    for (size_t i = 0; i < direct.submeshes.size(); ++i) {
      EXPECT_EQ(direct.submeshes[i].indexStart, document.submeshes[i].indexStart);
      EXPECT_EQ(direct.submeshes[i].indexCount, document.submeshes[i].indexCount);
    }
  }
  // Numbers JSON forbids fail on both paths.
  for (const char* bad : {R"({"positions":[01,0,0],"indices":[0,0,0]})", R"({"positions":[.5,0,0],"indices":[0,0,0]})",
                          R"({"positions":[1.,0,0],"indices":[0,0,0]})", R"({"positions":[+1,0,0],"indices":[0,0,0]})",
                          R"({"positions":[NaN,0,0],"indices":[0,0,0]})"}) {
    Mesh m;
    std::string error;
    EXPECT_FALSE(ParseMeshJson(bad, "Mesh/Bad", m, error)) << bad;
  }
}

// Every prefix and a sweep of single-byte changes of good files: each must parse or fail with a
// message, never crash or leave a mesh that fails its own check.
TEST(MeshJsonTest, TruncatedAndCorruptedFilesFailCleanly) {
  const std::string good = R"({"positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0, 1,0, 0,1],
    "colors": [1,0,0,1, 0,1,0,1, 0,0,1,1], "indices": [0,2,1],
    "submeshes": [{"start": 0, "count": 3}]})";
  // The array has no terminator and contains a zero byte itself, so its length is passed
  // explicitly below; a view built from the bare pointer would stop at that zero.
  const char swaps[] = {'9', '-', '"', ']', '}', ',', '.', 'e', '\0'};
  test::ForEachDamagedText(good, {swaps, sizeof swaps}, [](const std::string& t) {
    Mesh m;
    std::string error;
    // Either outcome is allowed, since some changes leave a good file: a 9 over a coordinate still
    // parses. A 9 over an index points past the 3 vertices, so accepting it would show up in
    // Validate().
    if (ParseMeshJson(t, "Mesh/Fuzz", m, error)) {
      EXPECT_EQ(m.Validate(), "") << t;
    } else {
      EXPECT_FALSE(error.empty());
    }
  });
}

TEST(ImageTest, TruncatedPngFailsCleanly) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba.assign(3 * 2 * 4, 200);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_trunc_" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(WritePng(path, image, error));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  // Decodes every proper prefix, from 0 bytes to one short of the whole. The result is not checked
  // here; each call only has to return. The full file must then decode.
  for (size_t n = 0; n < bytes.size(); ++n) {
    Texture t;
    DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), n, "Image/Cut", t, error);
  }
  Texture t;
  EXPECT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "Image/Whole", t, error));
  EXPECT_EQ(t.Width(), 3);
}

TEST(MeshTest, ChangesBumpTheVersionAndBounds) {
  Mesh m = MakePrimitive(PrimitiveType::Cube);
  const uint64_t v = m.Version();
  // The bounds are read before the change so that a remembered old value would be caught: doubling
  // the positions must move the maximum from 0.5 to 1. The positions are written directly, so
  // MarkChanged() is what tells the mesh about it.
  EXPECT_NEAR(m.GetBounds().max.x, 0.5f, 1e-6f);
  for (Vec3& p : m.positions) p *= 2.0f;
  m.MarkChanged();
  EXPECT_GT(m.Version(), v);
  EXPECT_NEAR(m.GetBounds().max.x, 1.0f, 1e-6f);
}

TEST(ImageTest, PngRoundTripKeepsBottomRowFirst) {
  Image image;
  image.width = 2;
  image.height = 2;
  // Bottom row red, green; top row blue, white.
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_png_" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(WritePng(path, image, error)) << error;
  Texture t;
  ASSERT_TRUE(LoadImageFile(path, t, error)) << error;
  std::remove(path.c_str());
  ASSERT_EQ(t.Width(), 2);
  // All four pixels differ, so a flip of rows or columns shows: with the rows swapped, (0, 0)
  // would be blue instead of red.
  EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(t.GetPixel(1, 0), Color(0, 1, 0, 1));
  EXPECT_EQ(t.GetPixel(0, 1), Color(0, 0, 1, 1));
  EXPECT_EQ(image.At(1, 1).g, 255);

  EXPECT_FALSE(WritePng(path, Image{}, error));
  const uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(DecodeImage(junk, sizeof junk, "Image/Junk", t, error));
  EXPECT_NE(error.find("Image/Junk: cannot decode"), std::string::npos) << error;
}

// An image file kept to decode on first use: its size is known at once, its pixels when asked;
// bytes that are no image fail at once, and image data broken past a good header shows magenta.
TEST(ImageTest, EncodedTextureDecodesOnFirstUse) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.rgba.assign(3 * 2 * 4, 0);
  image.rgba[0] = 255;  // bottom-left red
  image.rgba[3] = 255;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_lazy_" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(WritePng(path, image, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());

  Texture t;
  ASSERT_TRUE(t.SetEncoded(bytes, "Image/Lazy", error)) << error;
  EXPECT_FALSE(t.IsDecoded());
  EXPECT_EQ(t.Width(), 3);
  EXPECT_EQ(t.Height(), 2);
  // This read triggers the decoding, so IsDecoded() has to be asked once before it and once after.
  EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_TRUE(t.IsDecoded());
  EXPECT_EQ(t.Pixels().size(), 3u * 2u * 4u);

  Texture junk;
  EXPECT_FALSE(junk.SetEncoded("not an image", "Image/Junk", error));
  EXPECT_NE(error.find("Image/Junk: cannot decode"), std::string::npos) << error;

  // The header intact, the compressed rows cut off.
  Texture broken;
  // The capture must exist before the pixel is read, because the failure is logged at that point,
  // after SetEncoded has already succeeded.
  LogCapture log;
  // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the size readable and
  // cut off 7 bytes into the next chunk.
  ASSERT_TRUE(broken.SetEncoded(bytes.substr(0, 40), "Image/Broken", error)) << error;
  EXPECT_EQ(broken.GetPixel(2, 1), Color(1, 0, 1, 1));
  EXPECT_TRUE(log.Contains("Image/Broken: cannot decode image"));
}

// The whole texture measures 200 x 100 pixels and 2 x 1 units, so the default is 100 pixels per
// unit. The part is 100 x 50 pixels at 50 per unit, again 2 x 1. UvRect gives the minimum and
// maximum corners, not a size: x runs from 50/200 = 0.25 to 150/200 = 0.75.
TEST(SpriteTest, SizeAndUvFromRectAndPixelsPerUnit) {
  auto tex = std::make_shared<Texture>(200, 100);
  Sprite whole{tex};
  EXPECT_EQ(whole.WorldSize(), Vec2(2, 1));
  EXPECT_EQ(whole.UvRect(), Vec4(0, 0, 1, 1));
  Sprite part{tex, {50, 0, 100, 50}, {0.5f, 0.5f}, 50};
  EXPECT_EQ(part.WorldSize(), Vec2(2, 1));
  EXPECT_EQ(part.UvRect(), Vec4(0.25f, 0, 0.75f, 0.5f));
}

}  // namespace
}  // namespace eng
