// Renders small scenes in a real window and checks the colours of known pixels, so a broken
// shader, camera, texture orientation or blend state shows up as a failure.

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/render/Components.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderModule.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "tests/engine/window/WindowTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

namespace eng {
namespace {

// Renders scenes through the GL back end, reads pixels back and compares them with colours worked
// out by hand. The low-level tests fill a RenderFrame, call Draw and then sample the copy it
// keeps; the engine tests run whole frames, save a screenshot and sample that with the camera view
// copied out beforehand. Other tests push SDL events, parse run options or time the frame loop.
// One device, handed over by main, serves the tests in turn, so a test that resizes or pauses the
// window has to put it back.
SdlDevice* gDevice = nullptr;

using test::Rgb;

// Draw fills _image and _camera, and PixelAt and WorldPixel read them, so a test must draw before
// it samples. A second Draw replaces both.
class WindowTest : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, so a GL error fails the test even when its pixels were
  // right. The message prints the first error code in hex.
  void TearDown() override {
    const auto& errors = static_cast<GlRenderer&>(gDevice->GetRenderer()).GlErrors();
    EXPECT_TRUE(errors.empty()) << "GL error 0x" << std::hex << (errors.empty() ? 0 : errors[0]);
  }
  // Drawable size in pixels, asked from the device on each call because a test may resize the
  // window.
  int W() const { return gDevice->DrawableWidth(); }
  int H() const { return gDevice->DrawableHeight(); }
  Vec2 Screen() const { return Vec2(W(), H()); }

  // The camera looks down at the origin at 45 degrees. Ambient is black and no light is enabled,
  // so a "Lit" surface stays black until a test adds light. The clear colour 0.25 blue reads back
  // as 64, which is how tests recognise empty background.
  static RenderFrame Frame() {
    RenderFrame f;
    f.camera.position = {0, 10, -10};
    f.camera.rotation = math::LookRotation(Vec3(0, -10, 10));
    f.camera.backgroundColor = Color(0, 0, 0.25f);
    f.ambient = {Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0)};
    return f;
  }

  // Pixels are read before Present, since the back buffer's contents are undefined after a swap.
  // Polling first keeps the window's events flowing. A failed ASSERT here leaves this helper but
  // not the calling test. The camera is kept so that later world points are projected with the
  // view that was really drawn.
  void Draw(RenderFrame& f) {
    InputState input;
    gDevice->PollEvents(input);
    gDevice->GetRenderer().Render(f, W(), H());
    ASSERT_TRUE(gDevice->GetRenderer().ReadPixels(_image));
    gDevice->Present();
    _camera = f.camera;
  }

  Rgb PixelAt(Vec2 p) const {
    const Image::Pixel px = _image.At(int(p.x), int(p.y));
    return {px.r, px.g, px.b};
  }
  // Projects with the camera of the last Draw. Nothing tests for occlusion: the pixel shows
  // whatever is in front at that spot, so the point must be chosen to be visible.
  Rgb WorldPixel(Vec3 world) const {
    const Vec3 s = _camera.WorldToScreenPoint(world, Screen());
    return PixelAt({s.x, s.y});
  }
  static bool Near(Rgb a, Rgb b, int tolerance = 10) { return test::Near(a, b, tolerance); }
  // Angles are in degrees. The defaults leave the mesh unrotated and at its own size.
  static Mat4 At(Vec3 p, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
    return math::TRS(p, math::FromEuler(euler), scale);
  }

  Image _image;
  CameraView _camera;
};

// Works inside WindowTest's tests, because the lambda calls the fixture's Near with its default
// tolerance of 10 steps per channel. An expected colour written in braces needs parentheses around
// it, or the preprocessor splits it at its commas.
#define EXPECT_RGB(actual, expected) \
  EXPECT_PRED3([](Rgb a, Rgb e, int) { return Near(a, e); }, actual, expected, 0) \
      << "got " << (actual) << ", want " << (expected)

TEST_F(WindowTest, LitBoxOnFloorWithAmbientAndDirectionalLight) {
  RenderFrame f = Frame();
  f.ambient = {Color(0.2f, 0.2f, 0.2f), Color(0.1f, 0.1f, 0.1f), Color(0, 0, 0)};
  f.directional.enabled = true;
  f.directional.direction = {0, -1, 0};  // straight down: tops lit, sides get ambient only
  f.directional.color = Color(0.6f, 0.6f, 0.6f);
  Material red("Lit"), floor("Lit");
  red.SetColor(Color(1, 0, 0));
  floor.SetColor(Color(0.5f, 0.5f, 0.5f));
  // The plane primitive is one unit wide, so scale 6 covers -3 to 3 on x and z, and the sample at
  // (-2, 0, -2) lies on it.
  f.queue.Add(*GetPrimitive(PrimitiveType::Plane), floor, At({0, 0, 0}, {}, Vec3(6)));
  f.queue.Add(*GetPrimitive(PrimitiveType::Cube), red, At({0, 0.5f, 0}));
  // Relative to the camera this is (0, 2, -4), against a view direction of (0, -1, 1): the dot
  // product is -6, so it lies behind. With the next box it makes up the two culled items expected
  // below.
  f.queue.Add(*GetPrimitive(PrimitiveType::Cube), red, At({0, 12, -14}));  // behind the camera
  f.queue.Add(*GetPrimitive(PrimitiveType::Cube), red, At({30, 0, 0}));    // far to the right
  Draw(f);
  // Top face: red * (sky 0.2 + sun 0.6) = 0.8; front face (facing -z, towards the camera):
  // red * equator 0.1; floor: 0.5 * 0.8 = 0.4; beyond the floor: the clear colour.
  EXPECT_RGB(WorldPixel({0, 1, 0}), (Rgb{204, 0, 0}));
  // The face's normal is horizontal, so it takes the middle ambient colour: 0.1 * 255 = 25.5. The
  // downward sun adds nothing to it.
  EXPECT_RGB(WorldPixel({0, 0.5f, -0.5f}), (Rgb{26, 0, 0}));
  EXPECT_RGB(WorldPixel({-2, 0, -2}), (Rgb{102, 102, 102}));
  // Pixel y grows upwards, so this is near the top-left corner, above the floor's far edge.
  EXPECT_RGB(PixelAt({2, float(H() - 3)}), (Rgb{0, 0, 64}));
  // Left-handed screen: world +x is on the right.
  const Vec3 right = _camera.WorldToScreenPoint({2, 0, 0}, Screen());
  EXPECT_GT(right.x, W() / 2.0f);
  EXPECT_TRUE(static_cast<GlRenderer&>(gDevice->GetRenderer()).ShaderErrors().empty());
  EXPECT_EQ(gDevice->GetRenderer().LastStats().drawCalls, 2);
  EXPECT_EQ(gDevice->GetRenderer().LastStats().culled, 2);
}

TEST_F(WindowTest, DirectionalShadowDarkensTheFloorBehindABox) {
  RenderFrame f = Frame();
  f.directional.enabled = true;
  // A 45-degree slope, so a box one unit high throws a shadow one unit long. Lit floor gets cos 45
  // = 0.71 of a white light, about 180 of 255; the limit of 150 sits below that. With black
  // ambient a shadowed point gets nothing.
  f.directional.direction = math::SafeNormalize({1, -1, 0});
  f.directional.shadows = true;
  Material white("Lit"), box("Lit");
  box.SetColor(Color(0.2f, 0.2f, 0.8f));
  f.queue.Add(*GetPrimitive(PrimitiveType::Plane), white, At({0, 0, 0}, {}, Vec3(8)));
  f.queue.Add(*GetPrimitive(PrimitiveType::Cube), box, At({0, 0.5f, 0}));
  Draw(f);
  // The box's shadow falls towards +x: from x = 0.5 to 1.5 on the floor.
  const Rgb shadowed = WorldPixel({1.0f, 0, 0});
  const Rgb lit = WorldPixel({-2.5f, 0, 0});
  EXPECT_GT(lit.r, 150) << lit;
  EXPECT_LT(shadowed.r, 30) << shadowed;
  EXPECT_GT(gDevice->GetRenderer().LastStats().shadowDrawCalls, 0);
  // Turned off, the same spot is lit.
  f.directional.shadows = false;
  // The same queue is drawn again with just the shadow flag changed, so the difference at that
  // spot is due to the shadow.
  Draw(f);
  EXPECT_GT(WorldPixel({1.0f, 0, 0}).r, 150);
}

TEST_F(WindowTest, SpotLightLightsOnlyItsCone) {
  RenderFrame f = Frame();
  f.spot.enabled = true;
  f.spot.position = {-2, 4, 0};
  f.spot.direction = {0, -1, 0};
  f.spot.range = 10;
  // Even if 30 degrees were the half angle, a lamp 4 units up would reach 4 * tan 30 = 2.3 units
  // along the floor. The dark sample is 4 units from the axis, so it is outside either way.
  f.spot.spotAngle = 30;
  Material white("Lit");
  f.queue.Add(*GetPrimitive(PrimitiveType::Plane), white, At({0, 0, 0}, {}, Vec3(8)));
  Draw(f);
  EXPECT_GT(WorldPixel({-2, 0, 0}).r, 80);
  EXPECT_RGB(WorldPixel({2, 0, 0}), (Rgb{0, 0, 0}));
}

// The cone's slice order: slice i points at world yaw (cone yaw + 90 - A/2 + i * A/256), the
// same formula the sight scan casts its rays with.
TEST_F(WindowTest, SightConeCutsEachSliceAtItsDepth) {
  constexpr float kAngle = 90;
  constexpr float kRadius = 4;
  std::array<float, kSightSlices> depth;
  for (int i = 0; i < kSightSlices; ++i) {
    // Four blocks of 64 slices: uncut, cut at 0.25, uncut, cut at 0.5. A negative depth means the
    // slice runs to the full radius, and the others are fractions of it. The uneven pattern makes
    // a mirrored or shifted slice order show up.
    depth[i] = i < 64 ? -1.0f : i < 128 ? 0.25f : i < 192 ? -1.0f : 0.5f;
  }
  // Two yaws prove that the wedge turns with the model. Its axis points at cone yaw + 90, so -90
  // looks along world +z.
  for (const float coneYaw : {-90.0f, 30.0f}) {
    SCOPED_TRACE(coneYaw);
    RenderFrame f = Frame();
    Material ground("Unlit"), cone("SightCone");
    ground.SetColor(Color(0.2f, 0.2f, 0.2f));
    cone.SetColor(Color(1, 1, 0, 1));
    cone.SetFloat("_SightAngle", kAngle);
    cone.SetFloatArray("_SightDepthBuffer", depth);
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), ground, At({0, 0, 0}, {}, Vec3(12)));
    // Lifted by 0.01 so that it does not fight with the ground for depth. The plane is one unit
    // wide, so its scale is the diameter, twice the radius.
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), cone,
                At({0, 0.01f, 0}, {0, coneYaw, 0}, Vec3(2 * kRadius)));
    Draw(f);
    // World point in the middle of a slice, at a fraction of the radius. With cone yaw -90, slice
    // 96 gives -45 + 96.5 * 90 / 256 = -11.1 degrees, just left of +z. The half slice keeps the
    // sample off the border between two slices, and the height matches the cone's plane so that
    // the projection hits it.
    auto point = [&](int slice, float fraction) {
      const float yaw = (coneYaw + 90 - kAngle / 2 + (slice + 0.5f) * kAngle / kSightSlices) *
                        math::kDeg2Rad;
      return Vec3(std::sin(yaw), 0, std::cos(yaw)) * (fraction * kRadius) + Vec3(0, 0.01f, 0);
    };
    const Rgb yellow{255, 255, 0}, grey{51, 51, 51};
    EXPECT_RGB(WorldPixel(point(32, 0.8f)), yellow);   // not cut
    EXPECT_RGB(WorldPixel(point(96, 0.15f)), yellow);  // cut at 0.25
    EXPECT_RGB(WorldPixel(point(96, 0.5f)), grey);
    EXPECT_RGB(WorldPixel(point(160, 0.9f)), yellow);  // not cut
    EXPECT_RGB(WorldPixel(point(224, 0.35f)), yellow);  // cut at 0.5
    EXPECT_RGB(WorldPixel(point(224, 0.7f)), grey);
    // 1.1 * 4 = 4.4 units out, still on the ground plane, which reaches 6.
    EXPECT_RGB(WorldPixel(point(128, 1.1f)), grey);  // past the radius
    // Outside the sector: straight behind its axis.
    const float back = (coneYaw + 270) * math::kDeg2Rad;
    EXPECT_RGB(WorldPixel(Vec3(std::sin(back), 0, std::cos(back)) * 2.0f), grey);
  }
}

// The second buffer cuts slices as the first does, the nearer cut wins; the outline band takes
// the rim colour, a few pixels wide whatever the cone's size; the alert amount blends both.
TEST_F(WindowTest, SightConeLimitRimAndAlert) {
  constexpr float kAngle = 90;
  constexpr float kRadius = 4;
  std::array<float, kSightSlices> depth, limit;
  for (int i = 0; i < kSightSlices; ++i) {
    // Together the buffers give three cases: slices 0 to 63 are cut by the limit alone, 64 to 127
    // by neither, and from 128 on by both, with the limit nearer.
    depth[i] = i < 128 ? -1.0f : 0.75f;
    limit[i] = i < 64 ? 0.5f : i < 128 ? -1.0f : 0.25f;
  }
  // The cone is not rotated here, so its axis is at yaw 90, world +x.
  auto point = [&](int slice, float fraction) {
    const float yaw = (90 - kAngle / 2 + (slice + 0.5f) * kAngle / kSightSlices) * math::kDeg2Rad;
    return Vec3(std::sin(yaw), 0, std::cos(yaw)) * (fraction * kRadius) + Vec3(0, 0.01f, 0);
  };
  Material ground("Unlit"), cone("SightCone");
  ground.SetColor(Color(0.2f, 0.2f, 0.2f));
  cone.SetColor(Color(1, 1, 0, 1));
  // Fill, rim and their alert versions are four clearly different colours, so a swapped pair
  // cannot pass.
  cone.SetColor("_RimColor", Color(1, 0, 0, 1));
  cone.SetColor("_AlertColor", Color(0, 0, 1, 1));
  cone.SetColor("_AlertRimColor", Color(0, 1, 0, 1));
  cone.SetFloat("_RimPixels", 4);
  cone.SetFloat("_SightAngle", kAngle);
  cone.SetFloatArray("_SightDepthBuffer", depth);
  cone.SetFloatArray("_SightLimit", limit);
  const Rgb yellow{255, 255, 0}, red{255, 0, 0}, grey{51, 51, 51}, blue{0, 0, 255}, green{0, 255, 0};
  for (const float alert : {0.0f, 1.0f}) {
    SCOPED_TRACE(alert);
    // The materials live across both rounds and this is the one value that changes, so a colour
    // change comes from the alert amount alone.
    cone.SetFloat("_Alert", alert);
    RenderFrame f = Frame();
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), ground, At({0, 0, 0}, {}, Vec3(12)));
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), cone, At({0, 0.01f, 0}, {0, 0, 0}, Vec3(2 * kRadius)));
    Draw(f);
    const Rgb fill = alert > 0 ? blue : yellow, rim = alert > 0 ? green : red;
    EXPECT_RGB(WorldPixel(point(32, 0.3f)), fill);   // limited at 0.5
    EXPECT_RGB(WorldPixel(point(32, 0.7f)), grey);
    EXPECT_RGB(WorldPixel(point(96, 0.7f)), fill);   // neither cuts
    // 0.995 * 4 = 3.98, so the sample is 0.02 units inside the edge.
    EXPECT_RGB(WorldPixel(point(96, 0.995f)), rim);  // just inside the radius: the rim
    EXPECT_RGB(WorldPixel(point(160, 0.15f)), fill);  // the limit (0.25) is nearer than the depth (0.75)
    EXPECT_RGB(WorldPixel(point(160, 0.5f)), grey);
    // The rim follows the cut, not just the outer radius: the cut is at 0.25 * 4 = 1 unit and the
    // sample at 0.98.
    EXPECT_RGB(WorldPixel(point(160, 0.245f)), rim);
    EXPECT_RGB(WorldPixel(point(0, 0.8f)), grey);  // slice 0 is limited at 0.5 too
  }
  // Without a rim width the outline is the fill colour.
  cone.SetFloat("_Alert", 0);
  cone.SetFloat("_RimPixels", 0);
  RenderFrame f = Frame();
  f.queue.Add(*GetPrimitive(PrimitiveType::Plane), ground, At({0, 0, 0}, {}, Vec3(12)));
  f.queue.Add(*GetPrimitive(PrimitiveType::Plane), cone, At({0, 0.01f, 0}, {0, 0, 0}, Vec3(2 * kRadius)));
  Draw(f);
  // The same point that was rim colour above.
  EXPECT_RGB(WorldPixel(point(96, 0.995f)), yellow);
}

TEST_F(WindowTest, LineIsDrawnAsAWideStrip) {
  RenderFrame f = Frame();
  Material line("Line");
  line.SetColor(Color(0, 1, 0));
  Mesh mesh;
  const std::array<Vec3, 2> points = {Vec3(-3, 0.5f, 0), Vec3(3, 0.5f, 0)};
  // The strip is built to face the given camera position, so the mesh must be rebuilt if the
  // camera moves. Its points are already in world space, hence the identity matrix below.
  BuildLineMesh(points, {0.3f, 0.3f, Color::White(), Color::White(), false}, f.camera.position, mesh);
  f.queue.Add(mesh, line, Mat4(1.0f));
  Draw(f);
  EXPECT_RGB(WorldPixel({0, 0.5f, 0}), (Rgb{0, 255, 0}));
  EXPECT_RGB(WorldPixel({2.5f, 0.5f, 0}), (Rgb{0, 255, 0}));
  // One unit behind a strip that is 0.3 wide. There is no floor in this scene, so the clear colour
  // shows.
  EXPECT_RGB(WorldPixel({0, 0.5f, 1}), (Rgb{0, 0, 64}));
}

TEST_F(WindowTest, SpriteTextureOrientationAndBlending) {
  RenderFrame f = Frame();
  f.camera.position = {0, 0, -10};
  // The identity rotation (w first) looks along +z, so the quads are seen face on with world x to
  // the right and y up.
  f.camera.rotation = Quat(1, 0, 0, 0);
  auto tex = std::make_shared<Texture>(2, 2);
  // Point filtering keeps the four texels from blending. The quad covers x -2 to 0 and y -1 to 1,
  // and the samples are taken at the texel centres.
  tex->filter = TextureFilter::Point;
  tex->SetPixel(0, 0, Color(1, 0, 0));  // bottom-left
  tex->SetPixel(1, 0, Color(0, 1, 0));  // bottom-right
  tex->SetPixel(0, 1, Color(0, 0, 1));  // top-left
  tex->SetPixel(1, 1, Color(1, 1, 1));  // top-right
  Material sprite("Sprite"), half("Sprite");
  sprite.SetMainTexture(tex);
  // No texture is set, so the material's colour shows. Blended over the clear colour, red and
  // green are 0.5 and blue is 0.5 * 1 + 0.5 * 0.25 = 0.625, or 160 of 255.
  half.SetColor(Color(1, 1, 1, 0.5f));
  f.queue.Add(*GetPrimitive(PrimitiveType::Quad), sprite, At({-1, 0, 0}, {}, Vec3(2)));
  f.queue.Add(*GetPrimitive(PrimitiveType::Quad), half, At({2, 0, 0}, {}, Vec3(1)));
  Draw(f);
  EXPECT_RGB(WorldPixel({-1.5f, -0.5f, 0}), (Rgb{255, 0, 0}));
  EXPECT_RGB(WorldPixel({-0.5f, -0.5f, 0}), (Rgb{0, 255, 0}));
  EXPECT_RGB(WorldPixel({-1.5f, 0.5f, 0}), (Rgb{0, 0, 255}));
  EXPECT_RGB(WorldPixel({-0.5f, 0.5f, 0}), (Rgb{255, 255, 255}));
  // Half-transparent white over the dark-blue clear colour.
  EXPECT_RGB(WorldPixel({2, 0, 0}), (Rgb{128, 128, 160}));
}

// A material drawn again after another shader has bound a different texture to the same unit
// still shows its own texture (texture units belong to the context, not to a program).
TEST_F(WindowTest, AMaterialKeepsItsTextureAfterAnotherShaderDrewBetween) {
  RenderFrame f = Frame();
  f.camera.position = {0, 0, -10};
  f.camera.rotation = Quat(1, 0, 0, 0);
  // The order red, green, red is the point of the test. Sorting could put the two red quads next
  // to each other, and then no other texture would be bound between them.
  f.sortQueue = false;
  auto solid = [](Color c) {
    auto tex = std::make_shared<Texture>(1, 1);
    tex->SetPixel(0, 0, c);
    return tex;
  };
  Material red("Sprite"), green("Unlit");
  red.SetMainTexture(solid(Color(1, 0, 0)));
  green.SetMainTexture(solid(Color(0, 1, 0)));
  const Mesh& quad = *GetPrimitive(PrimitiveType::Quad);
  f.queue.Add(quad, red, At({-2, 0, 0}));
  f.queue.Add(quad, green, At({0, 0, 0}));
  f.queue.Add(quad, red, At({2, 0, 0}));
  Draw(f);
  EXPECT_RGB(WorldPixel({-2, 0, 0}), (Rgb{255, 0, 0}));
  EXPECT_RGB(WorldPixel({0, 0, 0}), (Rgb{0, 255, 0}));
  EXPECT_RGB(WorldPixel({2, 0, 0}), (Rgb{255, 0, 0}));
}

TEST_F(WindowTest, ParticleBatchDrawsCameraFacingQuads) {
  RenderFrame f = Frame();
  // Black, so the additive result is the sum of the particles alone.
  f.camera.backgroundColor = Color(0, 0, 0);
  Material add("ParticleAdditive"), alpha("Particle");
  ParticleBatch sparks, smoke;
  sparks.particles.push_back({{-2, 1, 0}, 1.0f, 0, Color(1, 0.5f, 0, 1)});
  // Same place as the first spark: green becomes 0.5 + 0.25 = 0.75, or 191, while red stays at 1.
  sparks.particles.push_back({{-2, 1, 0}, 1.0f, 0, Color(0, 0.25f, 0, 1)});  // adds up
  smoke.particles.push_back({{2, 1, 0}, 1.0f, 45, Color(0, 0, 1, 0.5f)});
  // Build turns the particles into a mesh of quads facing this rotation. It has to run again after
  // a change to the particles or the camera.
  sparks.Build(f.camera.rotation);
  smoke.Build(f.camera.rotation);
  f.queue.Add(sparks.GetMesh(), add, Mat4(1.0f));
  f.queue.Add(smoke.GetMesh(), alpha, Mat4(1.0f));
  Draw(f);
  EXPECT_RGB(WorldPixel({-2, 1, 0}), (Rgb{255, 191, 0}));
  EXPECT_RGB(WorldPixel({2, 1, 0}), (Rgb{0, 0, 128}));
  EXPECT_RGB(WorldPixel({0, 1, 0}), (Rgb{0, 0, 0}));
  // Refilling the same batch moves the quad.
  sparks.particles.resize(1);
  sparks.particles[0].position = {0, 1, 0};
  // Nothing is added to the queue again: the item already there refers to the batch's mesh, so the
  // rebuilt quad is what the next Draw shows. For the same reason the batch must outlive the
  // queue's use.
  sparks.Build(f.camera.rotation);
  Draw(f);
  EXPECT_RGB(WorldPixel({0, 1, 0}), (Rgb{255, 128, 0}));
  EXPECT_RGB(WorldPixel({-2, 1, 0}), (Rgb{0, 0, 0}));
}

// What UI canvases need: drawing in submission order and stencil masks.
TEST_F(WindowTest, StencilMaskAndUnsortedOrder) {
  RenderFrame f = Frame();
  f.camera.position = {0, 0, -10};
  f.camera.rotation = Quat(1, 0, 0, 0);
  // The mask must be drawn before what it clips, so the queue has to keep the order of the Add
  // calls.
  f.sortQueue = false;
  Material mask("Sprite"), fill("Sprite"), near("Sprite"), far("Sprite");
  fill.SetColor(Color(1, 0, 0));
  near.SetColor(Color(0, 1, 0));
  far.SetColor(Color(1, 1, 1));
  const Mesh& quad = *GetPrimitive(PrimitiveType::Quad);
  DrawItem m;
  m.mesh = &quad;
  m.material = &mask;
  m.model = At({-2, 0, 0}, {}, Vec3(1));
  // Writes 1 into the stencil wherever the quad covers, whatever was there before. With colour
  // writes off the mask itself stays invisible.
  m.stencil = {StencilFunc::Always, StencilOp::Replace, 1};
  m.colorWrite = false;
  f.queue.Add(m);
  // Copied from the mask item for the mesh; the fields that differ are set below, including colour
  // writes, which the mask had turned off.
  DrawItem inside = m;
  inside.material = &fill;
  inside.model = At({-2, 0, 0}, {}, Vec3(3));  // larger than the mask
  // Draws where the stencil holds 1 and leaves it unchanged, so further items could use the same
  // mask. The fill spans x -3.5 to -0.5 and the mask -2.5 to -1.5, so x = -3 is inside the fill
  // but clipped.
  inside.stencil = {StencilFunc::Equal, StencilOp::Keep, 1};
  inside.colorWrite = true;
  f.queue.Add(inside);
  // Submission order wins over distance when the queue is not sorted.
  f.queue.Add(quad, near, At({2, 0, -1}, {}, Vec3(1)));
  f.queue.Add(quad, far, At({2, 0, 1}, {}, Vec3(1)));
  Draw(f);
  EXPECT_RGB(WorldPixel({-2, 0, 0}), (Rgb{255, 0, 0}));   // inside the mask
  EXPECT_RGB(WorldPixel({-3, 0, 0}), (Rgb{0, 0, 64}));    // outside it: nothing
  EXPECT_RGB(WorldPixel({2, 0, 0}), (Rgb{255, 255, 255}));  // the later, farther quad on top
  f.sortQueue = true;
  Draw(f);
  EXPECT_RGB(WorldPixel({2, 0, 0}), (Rgb{0, 255, 0}));  // sorted: the near one last
}

TEST_F(WindowTest, ResizedWindowReportsItsNewSize) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_SetWindowSize(window, 400, 700);
  InputState input;
  // The window system may apply the new size later, so poll until it arrives, for at most about a
  // second. The expectations after the loop catch a timeout.
  for (int i = 0; i < 100 && input.ScreenWidth() != 400; ++i) {
    SDL_Delay(10);
    input.BeginFrame();
    gDevice->PollEvents(input);
  }
  EXPECT_EQ(input.ScreenWidth(), 400);
  EXPECT_EQ(input.ScreenHeight(), 700);
  EXPECT_EQ(gDevice->DrawableWidth(), 400);
  RenderFrame f = Frame();
  Draw(f);
  EXPECT_EQ(_image.width, 400);
  // The device is shared, so later tests need the old size back. The wait makes sure the change
  // has arrived before this test ends.
  SDL_SetWindowSize(window, 540, 960);
  for (int i = 0; i < 100 && gDevice->DrawableWidth() != 540; ++i) {
    SDL_Delay(10);
    input.BeginFrame();
    gDevice->PollEvents(input);
  }
  EXPECT_EQ(gDevice->DrawableWidth(), 540);
}

TEST_F(WindowTest, MeshWithIndicesPastItsVerticesIsNotDrawn) {
  RenderFrame f = Frame();
  Material m("Unlit");
  // A mesh of its own, so the damage does not reach the cube that GetPrimitive hands to other
  // tests.
  Mesh bad = MakePrimitive(PrimitiveType::Cube);
  bad.name = "Broken";
  bad.indices[4] = 999;
  // Editing the arrays is not enough: MarkChanged tells the renderer that the data is new. The log
  // count below depends on it, as there is one message per marked change.
  bad.MarkChanged();
  f.queue.Add(bad, m, At({0, 1, 0}));
  LogCapture log;
  Draw(f);
  EXPECT_EQ(gDevice->GetRenderer().LastStats().drawCalls, 0);
  EXPECT_TRUE(log.Contains("~~~mesh \"Broken\" not drawn: index 4 is 999"));
  Draw(f);
  EXPECT_EQ(log.Count("not drawn"), 1u);  // once per change, not every frame
  // A valid index again. The mesh is drawn after this, so a rejection lasts until the next marked
  // change and not for good.
  bad.indices[4] = 0;
  bad.MarkChanged();
  Draw(f);
  EXPECT_EQ(gDevice->GetRenderer().LastStats().drawCalls, 1);
}

TEST_F(WindowTest, EveryBuiltInShaderCompilesAndABrokenOneIsReported) {
  RenderFrame f = Frame();
  // Held by pointer so that growing the vector does not move materials the queue already refers
  // to.
  std::vector<std::unique_ptr<Material>> materials;
  for (const std::string& name : ShaderLibrary::Names()) {
    materials.push_back(std::make_unique<Material>(name));
    f.queue.Add(*GetPrimitive(PrimitiveType::Sphere), *materials.back(), At({0, 1, 0}));
  }
  // A copy, so that breaking its source leaves the library's "Unlit" intact.
  auto broken = std::make_shared<Shader>(*ShaderLibrary::Find("Unlit"));
  broken->name = "TestBroken";
  broken->fragmentSource = "this is not glsl";
  Material bad(broken);
  f.queue.Add(*GetPrimitive(PrimitiveType::Cube), bad, At({3, 0, 0}));
  LogCapture log;
  Draw(f);
  const auto& errors = static_cast<GlRenderer&>(gDevice->GetRenderer()).ShaderErrors();
  // Exactly one error means that the built-in shaders compiled and the broken one was noticed. The
  // draw count below confirms that the broken item was skipped and the rest were drawn.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"TestBroken\""), std::string::npos);
  EXPECT_TRUE(log.Contains("TestBroken"));
  EXPECT_EQ(gDevice->GetRenderer().LastStats().drawCalls, int(materials.size()));
}

TEST_F(WindowTest, FrameLoopWritesTheScreenshot) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_loop_" + std::to_string(::getpid()) + ".png")).string();
  RunOptions options;
  options.frames = 3;
  options.screenshot = path;
  options.targetFrameRate = 0;
  int updates = 0, renders = 0;
  FrameHooks hooks;
  // The hooks count their calls: three frames must give three updates and three renders, with the
  // time step above zero even on the first.
  hooks.update = [&](float dt, const InputState&) {
    EXPECT_GT(dt, 0.0f);
    ++updates;
  };
  hooks.render = [&](RenderBackend& r, int w, int h) {
    ++renders;
    RenderFrame f = Frame();
    f.camera.backgroundColor = Color(1, 0.5f, 0);
    r.Render(f, w, h);
  };
  ASSERT_EQ(RunWindowLoop(*gDevice, options, hooks), 0);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(renders, 3);
  Texture shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
  std::remove(path.c_str());
  EXPECT_EQ(shot.Width(), W());
  EXPECT_EQ(shot.Height(), H());
  // The frame holds no items, so any pixel shows the clear colour; the centre is as good as
  // another.
  const Color c = shot.GetPixel(W() / 2, H() / 2);
  EXPECT_NEAR(c.r, 1.0f, 0.02f);
  EXPECT_NEAR(c.g, 0.5f, 0.02f);

  // The directory does not exist, so saving fails, and the loop must report that with a return
  // value of 1. The hooks still run for this one frame.
  options.screenshot = "/nonexistent-dir/shot.png";
  options.frames = 1;
  EXPECT_EQ(RunWindowLoop(*gDevice, options, hooks), 1);
}

// A particle renderer as another module would write one: a batch filled in Collect.
class OneSpark final : public Renderer {
 public:
  // Assigning the list instead of appending keeps it at one particle however many frames run.
  // Build comes before the mesh is queued, and the particle position is already in world space, so
  // the model matrix is the identity.
  void Collect(RenderContext& ctx) override {
    _batch.particles = {{transform()->position(), 1.0f, 0, Color(1, 0, 1, 1)}};
    _batch.Build(ctx.camera.rotation);
    ctx.queue.Add(Item(_batch.GetMesh(), _material, Mat4(1.0f)));
  }

 private:
  Material _material{"ParticleAdditive"};
  // A member rather than a local in Collect, because the queued item uses its mesh after Collect
  // has returned.
  ParticleBatch _batch;
};

// The whole path: components in a scene, the render module, the engine's frames, the
// screenshot of the last frame.
TEST_F(WindowTest, EngineSceneOfComponentsInTheScreenshot) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_engine_" + std::to_string(::getpid()) + ".png")).string();
  Texture shot;
  // Copied from the camera before the engine goes away, since the screenshot is sampled after
  // that.
  CameraView view;
  constexpr float kAngle = 90;
  {
    Engine engine(*gDevice);
    engine.AddModule(std::make_unique<RenderModule>(&gDevice->GetRenderer()), module_order::Render);
    RenderSettings::SetAmbient({Color(0.2f, 0.2f, 0.2f), Color(0.1f, 0.1f, 0.1f), Color(0, 0, 0)});
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetLocalPosition({0, 10, -10});
    camObj->transform()->SetForward({0, -10, 10});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->SetBackgroundColor(Color(0, 0, 0.25f));
    GameObject* sun = GameObject::Create("Sun");
    // Pitching the light by 90 degrees turns its forward direction from +z to straight down, so
    // box tops get red * (0.2 + 0.6) = 0.8, or 204.
    sun->transform()->SetLocalEulerAngles({90, 0, 0});
    sun->AddComponent<Light>()->SetColor(Color(0.6f, 0.6f, 0.6f));
    auto add = [](const char* name, PrimitiveType type, std::shared_ptr<Material> m, Vec3 pos,
                  Vec3 euler, Vec3 scale) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetLocalPosition(pos);
      go->transform()->SetLocalEulerAngles(euler);
      go->transform()->SetLocalScale(scale);
      auto* r = go->AddComponent<MeshRenderer>();
      r->SetMesh(std::make_shared<Mesh>(MakePrimitive(type)));
      r->SetSharedMaterial(std::move(m));
      return r;
    };
    auto floor = std::make_shared<Material>("Unlit");
    floor->SetColor(Color(0.2f, 0.2f, 0.2f));
    add("Floor", PrimitiveType::Plane, floor, {0, 0, 0}, {}, Vec3(12));
    auto red = std::make_shared<Material>("Lit");
    red->SetColor(Color(1, 0, 0));
    for (float x : {-3.0f, -1.5f}) add("Box", PrimitiveType::Cube, red, {x, 0.5f, 0}, {}, Vec3(1));
    // Scale 4 gives a radius of 2, and yaw -90 turns the cone's axis to world +z.
    MeshRenderer* cone = add("Cone", PrimitiveType::Plane, std::make_shared<Material>("SightCone"),
                             {2.5f, 0.01f, 0}, {0, -90, 0}, Vec3(4));
    // Later changes go to this renderer's own material, not to the shared one it was given.
    std::shared_ptr<Material> coneMat = cone->material();  // a private copy, as guards make
    coneMat->SetColor(Color(1, 1, 0, 1));
    coneMat->SetFloat("_SightAngle", kAngle);
    std::array<float, kSightSlices> depth;
    for (int i = 0; i < kSightSlices; ++i) depth[i] = i < 128 ? -1.0f : 0.3f;
    coneMat->SetFloatArray("_SightDepthBuffer", depth);
    auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0.2f, -2.5f}, {4, 0.2f, -2.5f}});
    line->SetWidth(0.3f, 0.3f);
    line->SetColors(Color(0, 1, 0), Color(0, 1, 0));
    auto tex = std::make_shared<Texture>(2, 2, Color(0, 0, 1));
    GameObject* card = GameObject::Create("Card");
    card->transform()->SetLocalPosition({-2, 1.5f, 3});
    card->AddComponent<SpriteRenderer>()->SetSprite(std::make_shared<Sprite>(tex, Vec4(0), Vec2(0.5f), 1.0f));
    GameObject* spark = GameObject::Create("Spark");
    spark->transform()->SetLocalPosition({2, 1, 3.5f});
    spark->AddComponent<OneSpark>();

    RunOptions options;
    options.frames = 3;
    options.screenshot = path;
    ASSERT_EQ(RunEngineWindowed(engine, *gDevice, options), 0);
    // Taken after the run, so it is the view the last frames were drawn with.
    view = cam->View();
  }
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
  std::remove(path.c_str());
  auto at = [&](Vec3 world) { return test::ShotPixel(shot, view, world, Screen()); };
  EXPECT_RGB(at({-3, 1, 0}), (Rgb{204, 0, 0}));        // lit box tops
  EXPECT_RGB(at({-1.5f, 1, 0}), (Rgb{204, 0, 0}));
  EXPECT_RGB(at({0, 0.2f, -2.5f}), (Rgb{0, 255, 0}));  // line
  EXPECT_RGB(at({-2, 1.5f, 3}), (Rgb{0, 0, 255}));     // sprite card
  // The line of sight through the spark goes on to the floor near (2.2, 0, 5), inside its reach of
  // 6. Magenta is added to that grey: red and blue clip at 255 and green keeps the floor's 51.
  EXPECT_RGB(at({2, 1, 3.5f}), (Rgb{255, 51, 255}));   // spark added onto the floor
  EXPECT_RGB(at({0, 0, 4.5f}), (Rgb{51, 51, 51}));     // floor
  // The cone's yaw of -90 cancels the +90 of the slice formula, so the wedge is centred on yaw 0.
  // The offset is the cone's position and 2 its radius.
  auto conePoint = [&](int slice, float fraction) {
    const float yaw = (-90 + 90 - kAngle / 2 + (slice + 0.5f) * kAngle / kSightSlices) * math::kDeg2Rad;
    return Vec3(2.5f, 0.01f, 0) + Vec3(std::sin(yaw), 0, std::cos(yaw)) * (fraction * 2.0f);
  };
  EXPECT_RGB(at(conePoint(64, 0.8f)), (Rgb{255, 255, 0}));
  EXPECT_RGB(at(conePoint(192, 0.2f)), (Rgb{255, 255, 0}));
  EXPECT_RGB(at(conePoint(192, 0.6f)), (Rgb{51, 51, 51}));
}

TEST_F(WindowTest, MirrorShowsWhatIsAboveIt) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_mirror_" + std::to_string(::getpid()) + ".png")).string();
  CameraView view;
  {
    Engine engine(*gDevice);
    engine.AddModule(std::make_unique<RenderModule>(&gDevice->GetRenderer()), module_order::Render);
    GameObject* camObj = GameObject::Create("Main Camera");
    // The camera height decides where the reflection shows. The sight line from (0, 3, -6) to the
    // image at (0, -1.5, 2) crosses the mirror after 3 / 4.5 = 2/3 of the way, at z = -6 + 8 * 2/3
    // = -2/3.
    camObj->transform()->SetLocalPosition({0, 3, -6});
    camObj->transform()->SetForward({0, -3, 6});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->SetBackgroundColor(Color(0, 0, 0.25f));
    GameObject* mirror = GameObject::Create("Mirror");
    mirror->transform()->SetLocalScale(Vec3(10));
    auto* surface = mirror->AddComponent<MeshRenderer>();
    surface->SetMesh(std::make_shared<Mesh>(MakePrimitive(PrimitiveType::Plane)));
    auto glass = std::make_shared<Material>("MirrorSurface");
    // Full reflectivity, so the mirror shows the reflected colour without a share of its own.
    glass->SetFloat("_Reflectivity", 1.0f);
    surface->SetSharedMaterial(glass);
    mirror->AddComponent<MirrorReflection>()->SetTextureSize(512);
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetLocalPosition({0, 1.5f, 2});
    auto* r = box->AddComponent<MeshRenderer>();
    r->SetMesh(std::make_shared<Mesh>(MakePrimitive(PrimitiveType::Cube)));
    auto red = std::make_shared<Material>("Unlit");
    red->SetColor(Color(1, 0, 0));
    r->SetSharedMaterial(red);
    RunOptions options;
    options.frames = 2;
    options.screenshot = path;
    ASSERT_EQ(RunEngineWindowed(engine, *gDevice, options), 0);
    view = cam->View();
    // The mirror component gives its renderer a private material, so the one made here stays
    // without the texture while sharedMaterial() returns the copy that has it. Checked inside the
    // scope, while the renderer still exists.
    EXPECT_EQ(glass->GetTexture("_ReflectionTex"), nullptr);  // only the private copy gets it
    EXPECT_NE(surface->sharedMaterial()->GetTexture("_ReflectionTex"), nullptr);
  }
  Texture shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
  std::remove(path.c_str());
  auto at = [&](Vec3 world) { return test::ShotPixel(shot, view, world, Screen()); };
  // The box's mirror image centre (0, -1.5, 2) is seen through the mirror at z = -2/3.
  EXPECT_RGB(at({0, 0, -2.0f / 3}), (Rgb{255, 0, 0}));
  EXPECT_RGB(at({0, 1.5f, 2}), (Rgb{255, 0, 0}));          // the box itself
  // The reflected ray goes up from here and is at x = 2.4 when it reaches the box's z of 2, well
  // clear of a box that ends at 0.5.
  EXPECT_RGB(at({1.5f, 0, -1}), (Rgb{0, 0, 64}));          // the empty sky, reflected
}

// Parses command lines from a table. For a rejected line just a part of the message is compared,
// and for an accepted one the frame count, which stays 0 when no --frames is given.
TEST(RunOptionsTest, ParsesFramesScreenshotAndSize) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int frames;
    const char* error;
  };
  const Case cases[] = {
      {{"velmora", "--frames", "12", "--screenshot", "a.png"}, true, 12, ""},
      {{"velmora", "--data-dir", "/tmp/x"}, true, 0, ""},
      {{"velmora", "--frames"}, false, 0, "--frames needs a value"},
      {{"velmora", "--frames", "-3"}, false, 0, "not a number"},
      {{"velmora", "--frames", "3x"}, false, 0, "not a number"},
      {{"velmora", "--width", "4"}, false, 0, "16..16384"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    std::string error;
    EXPECT_EQ(ParseRunOptions(int(c.args.size()), c.args.data(), o, error), c.ok) << c.args[1];
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(o.frames, c.frames);
  }
  RunOptions o;
  std::string error;
  // Options the parser does not know are not errors: they land in `rest` in their order, together
  // with their values, while the known ones are taken out.
  const char* args[] = {"velmora", "--data-dir", "/tmp/x", "--width", "300", "--hidden"};
  ASSERT_TRUE(ParseRunOptions(6, args, o, error));
  EXPECT_EQ(o.rest, (std::vector<std::string>{"--data-dir", "/tmp/x"}));
  EXPECT_EQ(o.window.width, 300);
  EXPECT_TRUE(o.window.hidden);
}

// Platform events in, input state out: pixels with the origin at the bottom-left.
TEST_F(WindowTest, EventsBecomeInputState) {
  // Park the real pointer outside the window so no real motion mixes with the events below.
  SDL_WarpMouseGlobal(1279, 1023);
  // Gives the motion caused by the warp time to arrive, so the loop below can drain it.
  SDL_Delay(50);
  InputState input;
  for (int i = 0; i < 5; ++i) {
    input.BeginFrame();
    gDevice->PollEvents(input);  // drain
  }
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  // SDL reports the mouse in window units and the input state holds drawable pixels. The two sizes
  // can differ on a high-density screen.
  const float sx = float(W()) / ww, sy = float(H()) / wh;
  // SDL copies the event into its queue, so the same variable can be changed and pushed again.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 10;
  e.button.y = 20;
  push(e);
  // Reset before reuse, because the event is a union and the old fields would be read as parts of
  // the new type.
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 9001;
  // SDL gives finger positions as fractions of the window with y downwards, so y = 0.75 becomes
  // 0.25 of the height from the bottom.
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;
  e.tfinger.pressure = 0.5f;
  push(e);
  // BeginFrame comes before each poll: it closes the previous frame, which is what makes "down"
  // and "up" last for one frame and turns a touch from Began to Stationary.
  input.BeginFrame();
  EXPECT_EQ(gDevice->PollEvents(input), AppEvent::None);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_NEAR(input.MousePosition().x, 10 * sx, 0.01f);
  EXPECT_NEAR(input.MousePosition().y, H() - 20 * sy, 0.01f);
  EXPECT_EQ(input.MouseScrollDelta(), Vec2(0, 2));
  EXPECT_TRUE(input.GetKeyDown(Key::LeftControl));
  ASSERT_EQ(input.TouchCount(), 1);
  // Fingers are numbered from 0 for the game, whatever id SDL uses.
  EXPECT_EQ(input.Touches()[0].fingerId, 0);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
  EXPECT_NEAR(input.Touches()[0].position.x, 0.25f * W(), 0.01f);
  EXPECT_NEAR(input.Touches()[0].position.y, 0.25f * H(), 0.01f);
  EXPECT_EQ(input.ScreenWidth(), W());

  // Next frame: the finger stands still, then moves, then lifts.
  input.BeginFrame();
  gDevice->PollEvents(input);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  e = {};
  e.type = SDL_FINGERMOTION;
  e.tfinger.fingerId = 9001;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.75f;
  push(e);
  input.BeginFrame();
  gDevice->PollEvents(input);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
  EXPECT_NEAR(input.Touches()[0].deltaPosition.x, 0.25f * W(), 0.01f);
  // The event still holds the motion's finger id and position, so changing the type lifts the same
  // finger.
  e.type = SDL_FINGERUP;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  push(e);
  input.BeginFrame();
  gDevice->PollEvents(input);
  // A lifted finger stays in the list for one frame with phase Ended, so the game can react, and
  // is gone in the next.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  input.BeginFrame();
  gDevice->PollEvents(input);
  EXPECT_EQ(input.TouchCount(), 0);

  // Minimise and restore are pause and resume; quit wins over both.
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(e);
  input.BeginFrame();
  EXPECT_EQ(gDevice->PollEvents(input), AppEvent::Pause);
  EXPECT_TRUE(gDevice->Paused());
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  push(e);
  input.BeginFrame();
  EXPECT_EQ(gDevice->PollEvents(input), AppEvent::Resume);
  e = {};
  e.type = SDL_QUIT;
  push(e);
  // Pushed after the quit in the same poll, so this shows that a later event does not replace Quit
  // as the result.
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(e);
  input.BeginFrame();
  EXPECT_EQ(gDevice->PollEvents(input), AppEvent::Quit);
  // The minimise event was handled even though Quit was returned, so the shared device is restored
  // here before the next test uses it.
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  push(e);
  input.BeginFrame();
  gDevice->PollEvents(input);
  EXPECT_FALSE(gDevice->Paused());
}

TEST_F(WindowTest, FramePacingHoldsTheTargetRate) {
  // Not a timing assertion on speed: pacing must never return a step shorter than the
  // target frame (it sleeps), nor a negative or huge one.
  gDevice->BeginFrame(100);
  for (int i = 0; i < 3; ++i) {
    const float dt = gDevice->BeginFrame(100);
    // The target is 1 / 100 = 0.01 s; the limit is a little lower to allow for rounding. The call
    // before the loop sets the starting time, so the first measured step does not include time
    // from earlier tests.
    EXPECT_GE(dt, 0.0099f);
    EXPECT_LE(dt, 0.25f);
  }
}

}  // namespace
}  // namespace eng

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora window test";
  // The same tests over a GLES 3.0 context check that the shaders stay within GLES.
  const char* gles = std::getenv("VELMORA_TEST_GLES");
  // GLES is chosen when the variable is exactly "1"; unset or any other value keeps the default
  // context. The null test comes first because a string cannot be built from a null pointer.
  options.gles = gles != nullptr && std::string(gles) == "1";
  return eng::test::RunWindowTests(argc, argv, options, eng::gDevice);
}
