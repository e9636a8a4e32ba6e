/*
 * Checks how materials keep named values by kind, how they get their shader and draw order, how
 * materials and shaders are read from JSON text, and how queued items are ordered for drawing. A
 * Material is either built in code or filled by ParseMaterialJson, then read back through the
 * typed getters. Shader names resolve to the built-in shaders that one test looks up in
 * ShaderLibrary. The parsers return a bool and put the reason for a failure in an error string.
 * Each test builds its own materials and queue, so the tests need no order among themselves.
 */
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"
#include "tests/engine/render/DamagedTexts.h"

#include <gtest/gtest.h>

#include <array>

namespace eng {
namespace {

TEST(MaterialTest, NamedPropertiesOfEachKind) {
  Material m("Lit");
  EXPECT_EQ(m.GetShader()->name, "Lit");
  EXPECT_EQ(m.color(), Color::White());  // unset
  // The unnamed setter writes the property called "_Color", which is why GetColor("_Color") finds
  // the same value further down.
  m.SetColor(Color(1, 0, 0, 0.5f));
  m.SetFloat("_Glossiness", 0.25f);
  m.SetVector("_Offset", Vec4(1, 2, 3, 4));
  const std::array<float, 3> arr = {1, 2, 3};
  m.SetFloatArray("_Values", arr);
  auto tex = std::make_shared<Texture>(2, 2);
  m.SetMainTexture(tex);
  EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(m.GetVector("_Offset"), Vec4(1, 2, 3, 4));
  // An ASSERT, since the next line reads element 2 and a shorter array would be read past its end.
  ASSERT_EQ(m.GetFloatArray("_Values").size(), 3u);
  EXPECT_EQ(m.GetFloatArray("_Values")[2], 3.0f);
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_TRUE(m.HasProperty("_Offset"));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  EXPECT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
  // A property of another kind reads as the fallback.
  EXPECT_TRUE(m.GetFloatArray("_Glossiness").empty());
  // "_Glossiness" holds a float, so asking for it as a texture gives null rather than a
  // reinterpreted value.
  EXPECT_EQ(m.GetTexture("_Glossiness"), nullptr);
}

TEST(MaterialTest, CopiesArePrivate) {
  Material shared("SightCone");
  shared.SetFloat("_SightAngle", 90);
  std::array<float, kSightSlices> depth;
  depth.fill(-1.0f);
  shared.SetFloatArray("_SightDepthBuffer", depth);
  // The copy is taken while both hold -1 everywhere. Slice 10 is then set to 0.5 through the copy
  // alone, so the shared material would show 0.5 below if the two used one array.
  Material mine = shared;
  depth[10] = 0.5f;
  mine.SetFloatArray("_SightDepthBuffer", depth);
  mine.SetFloat("_SightAngle", 60);
  EXPECT_EQ(shared.GetFloatArray("_SightDepthBuffer")[10], -1.0f);
  EXPECT_EQ(mine.GetFloatArray("_SightDepthBuffer")[10], 0.5f);
  EXPECT_EQ(shared.GetFloat("_SightAngle"), 90.0f);
  // Compares pointers: the copy has its own properties but still refers to the same shader object.
  EXPECT_EQ(mine.GetShader(), shared.GetShader());
  EXPECT_GT(mine.Version(), 0u);
}

TEST(MaterialTest, QueueComesFromShaderUnlessSet) {
  EXPECT_EQ(Material("Lit").RenderQueue(), kQueueGeometry);
  EXPECT_EQ(Material("Transparent").RenderQueue(), kQueueTransparent);
  Material m("Lit");
  // An explicit queue wins over the one from the shader, here kQueueGeometry for Lit.
  m.SetRenderQueue(kQueueBackground);
  EXPECT_EQ(m.RenderQueue(), kQueueBackground);
  // An unknown shader falls back to Unlit instead of leaving the material without one.
  EXPECT_EQ(Material("NoSuchShader").GetShader()->name, "Unlit");
}

TEST(ShaderLibraryTest, BuiltInsAreThereWithTheirStates) {
  for (const char* name : {"Lit", "Unlit", "Transparent", "Sprite", "Line", "Particle",
                           "ParticleAdditive", "SightCone"}) {
    auto s = ShaderLibrary::Find(name);
    // Must stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->fragmentSource.find("o_Color"), std::string::npos) << name;
  }
  EXPECT_FALSE(ShaderLibrary::Find("Lit")->IsTransparent());
  EXPECT_TRUE(ShaderLibrary::Find("SightCone")->IsTransparent());
  EXPECT_EQ(ShaderLibrary::Find("ParticleAdditive")->blend, BlendMode::Additive);
  // The library itself reports an unknown name as null; the fallback to Unlit belongs to Material.
  EXPECT_EQ(ShaderLibrary::Find("Nope"), nullptr);

  Shader s;
  std::string error;
  // The text says nothing about depth writes, so the false expected below does not come from the
  // input.
  ASSERT_TRUE(ParseShaderJson(R"({"name": "Custom", "vertex": "v", "fragment": "f",
      "blend": "Additive", "cull": "Off", "queue": 3100})", "Shader/Custom", s, error)) << error;
  EXPECT_EQ(s.blend, BlendMode::Additive);
  EXPECT_EQ(s.cull, CullMode::Off);
  EXPECT_EQ(s.queue, 3100);
  EXPECT_FALSE(s.depthWrite);
  EXPECT_FALSE(ParseShaderJson(R"({"name": "X", "vertex": "v"})", "Shader/X", s, error));
  EXPECT_NE(error.find("\"fragment\" is missing"), std::string::npos);
  // An unknown blend name fails the whole parse instead of quietly choosing a default mode.
  EXPECT_FALSE(ParseShaderJson(R"({"name": "X", "vertex": "v", "fragment": "f", "blend": "Max"})",
                               "Shader/X", s, error));
  EXPECT_FALSE(ParseShaderJson(R"({"name": "X", "vertex": "v", "fragment": "f", "queue": "a"})",
                               "Shader/X", s, error));
}

TEST(MaterialJsonTest, ReadsEveryPropertyKind) {
  auto tex = std::make_shared<Texture>(1, 1);
  std::string asked;
  // Answers one path and gives null for others. It keeps the last path asked for, which shows that
  // the parser passes on the string exactly as the JSON has it.
  auto resolver = [&](const std::string& path) -> std::shared_ptr<const Texture> {
    asked = path;
    return path == "Texture/Brick" ? tex : nullptr;
  };
  Material m;
  std::string error;
  ASSERT_TRUE(ParseMaterialJson(R"({"shader": "Transparent", "renderQueue": 3200,
      "properties": {"_Color": "#FF000080", "_Glossiness": 0.5, "_MainTex": "Texture/Brick",
                     "_Dir": [0, 1, 0], "_Weights": {"array": [1, 2]}}})",
                                "Material/Glass", m, error, resolver)) << error;
  EXPECT_EQ(m.GetShader()->name, "Transparent");
  EXPECT_EQ(m.RenderQueue(), 3200);
  // The last two hex digits are alpha: 0x80 is 128, so about 0.502 and not exactly one half.
  EXPECT_NEAR(m.color().a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(m.mainTexture(), tex);
  EXPECT_EQ(asked, "Texture/Brick");
  // A plain list is read as a vector, and a missing fourth part becomes 1. The "array" wrapper is
  // what makes "_Weights" a float array instead.
  EXPECT_EQ(m.GetVector("_Dir"), Vec4(0, 1, 0, 1));
  EXPECT_EQ(m.GetFloatArray("_Weights").size(), 2u);
}

TEST(MaterialJsonTest, RejectsBrokenFilesWithTheReason) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {
      {"nope", "not valid JSON"},
      {R"({})", "\"shader\" (a name) is missing"},
      {R"({"shader": "Glow"})", "unknown shader \"Glow\""},
      {R"({"shader": "Lit", "renderQueue": "late"})", "must be an integer"},
      {R"({"shader": "Lit", "properties": {"_Color": "#12"}})", "bad colour"},
      {R"({"shader": "Lit", "properties": {"_MainTex": "Texture/Missing"}})",
       "cannot load texture \"Texture/Missing\""},
      {R"({"shader": "Lit", "properties": {"_V": [1, "a"]}})", "vector parts"},
      {R"({"shader": "Lit", "properties": {"_V": true}})", "property \"_V\": expected"},
      {R"({"shader": "Lit", "name": 7})", "\"name\" must be a string"},
  };
  for (const Case& c : cases) {
    Material m;
    std::string error;
    EXPECT_FALSE(ParseMaterialJson(c.text, "Material/Bad", m, error)) << c.text;
    // The message must carry the name given for the source, so that a failure can be traced to its
    // asset.
    EXPECT_NE(error.find("Material/Bad: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(MaterialJsonTest, TruncatedAndCorruptedFilesFailCleanly) {
  const std::string good = R"({"shader": "SightCone", "renderQueue": 3001, "properties": {
    "_Color": "#FF000080", "_SightAngle": 60, "_V": [1, 2, 3], "_SightDepthBuffer": {"array": [1, -1]}}})";
  // Mostly JSON punctuation, which breaks the structure, plus a zero byte. The size is passed
  // along with the array because it is no C string.
  const char swaps[] = {'9', '-', '"', ']', '}', '{', ',', '#', '\0'};
  test::ForEachDamagedText(good, {swaps, sizeof swaps}, [](const std::string& t) {
    Material m;
    Shader sh;
    std::string error;
    // Damage can leave valid text, such as 60 turned into 90, so success is accepted and only a
    // failure without a message counts.
    if (!ParseMaterialJson(t, "Material/Fuzz", m, error)) {
      EXPECT_FALSE(error.empty());
    }
    ParseShaderJson(t, "Shader/Fuzz", sh, error);
  });
}

TEST(RenderQueueTest, OpaqueFirstThenTransparentFarToNear) {
  const Mesh& cube = *GetPrimitive(PrimitiveType::Cube);
  Material opaque("Lit"), glass("Transparent"), sprite("Sprite"), background("Unlit");
  background.SetRenderQueue(kQueueBackground);
  RenderQueue q;
  // Moves along z only; the quaternion takes w first, so (1, 0, 0, 0) is no rotation.
  auto at = [](float z) { return math::TRS({0, 0, z}, Quat(1, 0, 0, 0), Vec3(1)); };
  q.Add(cube, glass, at(5));
  q.Add(cube, glass, at(20));
  q.Add(cube, opaque, at(30));
  q.Add(cube, opaque, at(2));
  q.Add(cube, background, at(50));
  // Filled in by hand because the three-argument Add takes no sorting order.
  DrawItem front;
  front.mesh = &cube;
  front.material = &sprite;
  front.model = at(40);
  front.sortingOrder = 1;
  q.Add(front);
  q.Add(DrawItem{});  // no mesh: dropped
  // Seven were added and the empty one is not counted. Stopping here also protects the reads up to
  // items[5].
  ASSERT_EQ(q.Size(), 6u);
  // With the viewer at the origin looking along +z, each depth checked below equals the z passed
  // to at().
  q.Sort({0, 0, 0}, math::kForward);
  const auto& items = q.Items();
  EXPECT_EQ(items[0].material, &background);
  EXPECT_EQ(items[1].material, &opaque);
  EXPECT_FLOAT_EQ(items[1].depth, 2);  // nearest opaque first
  EXPECT_FLOAT_EQ(items[2].depth, 30);
  EXPECT_FLOAT_EQ(items[3].depth, 20);  // farthest transparent first
  EXPECT_FLOAT_EQ(items[4].depth, 5);
  EXPECT_EQ(items[5].material, &sprite);  // higher sorting order last, though farthest
}

}  // namespace
}  // namespace eng
