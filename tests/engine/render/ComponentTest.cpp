/*
 * Runs render components inside a real engine on a headless device and checks the draw lists that
 * the render module hands to a recording backend. A test creates objects, calls RunFrame and reads
 * backend.frames, which gains an entry for each camera or mirror pass in drawing order. The
 * entries pile up from one RunFrame to the next, so a test that looks at a later frame by index
 * clears them first. Small asset files written to a temporary directory serve the tests that load
 * resources by path.
 */
#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "tests/engine/render/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {

using test::RecordingBackend;

// GoogleTest builds a new fixture for each test, so the engine, backend and shared material start
// fresh. Only the asset directory is kept between the tests of one process.
class RenderComponentTest : public ::testing::Test {
 protected:
  // Config() is static, so it can run before the members exist. The module is added in the body,
  // by which time backend is constructed and its address can be handed over. The engine takes
  // ownership of the module; the fixture keeps a plain pointer to query it.
  RenderComponentTest() : engine(device, Config()) {
    module = static_cast<RenderModule*>(
        engine.AddModule(std::make_unique<RenderModule>(&backend), module_order::Render));
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.assetRoots = {AssetDir()};
    return c;
  }
  static std::string AssetDir() {
    // The lambda runs once per process, on first use, so the files are written a single time
    // however many tests ask for the path. The process id in the name keeps test runs at the same
    // time apart.
    static const std::string dir = [] {
      auto d = std::filesystem::temp_directory_path() / ("velmora_render_assets_" + std::to_string(::getpid()));
      std::filesystem::create_directories(d / "Material");
      std::filesystem::create_directories(d / "Mesh");
      std::filesystem::create_directories(d / "Image");
      auto write = [&](const char* rel, const std::string& text) {
        std::ofstream(d / rel, std::ios::binary) << text;
      };
      write("Material/Red.mat.json", R"({"shader": "Lit", "properties": {"_Color": "#FF0000"}})");
      // X, Y and Z are not hex digits, so this colour cannot be parsed.
      write("Material/Broken.mat.json", R"({"shader": "Lit", "properties": {"_Color": "#XYZ"}})");
      write("Material/Textured.mat.json",
            R"({"shader": "Unlit", "properties": {"_MainTex": "Image/Dot"}})");
      write("Mesh/Tri.mesh.json", R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,2,1]})");
      // One vertex makes 0 the only valid index, so the 5 at position 2 is out of range.
      write("Mesh/Bad.mesh.json", R"({"positions": [0,0,0], "indices": [0,0,5]})");
      // A 2x1 PNG and its sprite settings.
      Image img;
      img.width = 2;
      img.height = 1;
      // The left pixel is red and the right one blue, so a test can tell which side it has read.
      img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
      std::string error;
      WritePng((d / "Image/Dot.png").string(), img, error);
      // One pixel per unit makes the sprite 2 by 1 in the world, and the pivot puts its
      // bottom-left corner at the object's origin.
      write("Image/Dot.sprite.json", R"({"pixelsPerUnit": 1, "pivot": [0, 0]})");
      return d.string();
    }();
    return dir;
  }

  // Each cube gets a mesh of its own, so a test can recognise an object's draw item by the mesh
  // pointer. The material is the same one for all of them.
  GameObject* Cube(const char* name, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(std::make_shared<Mesh>(MakePrimitive(PrimitiveType::Cube)));
    r->SetSharedMaterial(shared);
    return go;
  }
  // The camera stands at z = -10 and looks along +z, so objects at the origin are 10 in front of
  // it. The default mask has every layer's bit set.
  Camera* AddCamera(const char* name, float depth, uint32_t mask = 0xFFFFFFFF) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->SetDepth(depth);
    cam->SetCullingMask(mask);
    return cam;
  }
  // Keeps the draw order and any repeats, so a material used by two items appears twice.
  static std::vector<const Material*> MaterialsOf(const RecordingBackend::Frame& f) {
    std::vector<const Material*> out;
    for (const DrawItem& i : f.items) out.push_back(i.material);
    return out;
  }

  // Must come before engine, whose constructor receives it.
  HeadlessDevice device{ScreenInfo{540, 960, 200}};
  Engine engine;
  RecordingBackend backend;
  RenderModule* module = nullptr;
  std::shared_ptr<Material> shared = std::make_shared<Material>("Lit");
};

TEST_F(RenderComponentTest, CamerasDrawTheirLayersInDepthOrder) {
  GameObject* world = Cube("World");
  GameObject* ui = Cube("UI", layers::UI);
  Cube("Disabled")->GetComponent<MeshRenderer>()->SetEnabled(false);
  Cube("Inactive")->SetActive(false);
  // Created before the main camera but with the higher depth, so the order of the frames shows
  // that depth decides and not creation. The mask holds one bit per layer number.
  Camera* overlay = AddCamera("Overlay", 1, 1u << layers::UI);
  overlay->SetClearFlags(CameraClearFlags::Depth);
  AddCamera("Main", 0);
  engine.RunFrame();
  ASSERT_EQ(backend.frames.size(), 2u);
  const auto& main = backend.frames[0];
  const auto& top = backend.frames[1];
  EXPECT_TRUE(main.camera.clearColor);
  EXPECT_FALSE(top.camera.clearColor);
  EXPECT_TRUE(top.camera.clearDepth);
  // The main camera's mask takes in the UI layer as well, so it draws both live cubes and the
  // overlay draws one. The disabled renderer and the inactive object add nothing.
  ASSERT_EQ(main.items.size(), 2u);
  ASSERT_EQ(top.items.size(), 1u);
  EXPECT_EQ(top.items[0].mesh, ui->GetComponent<MeshRenderer>()->mesh().get());
  // The count runs over all cameras of the frame: 2 + 1 = 3, so the UI cube counts twice.
  EXPECT_EQ(module->lastItemCount(), 3u);
  // Moving the world cube moves its model matrix next frame.
  world->transform()->SetLocalPosition({3, 0, 0});
  backend.frames.clear();
  engine.RunFrame();
  bool found = false;
  for (const DrawItem& i : backend.frames[0].items) {
    if (i.mesh == world->GetComponent<MeshRenderer>()->mesh().get()) {
      found = true;
      // Column 3 of the model matrix holds the translation.
      EXPECT_EQ(Vec3(i.model[3]), Vec3(3, 0, 0));
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(RenderComponentTest, LightsAndAmbientOfTheFrame) {
  AddCamera("Main", 0);
  GameObject* off = GameObject::Create("Night");
  off->AddComponent<Light>()->SetColor(Color(0, 0, 1));
  // This light was created before the others, so it would win the directional slot if inactive
  // objects were not skipped.
  off->SetActive(false);
  GameObject* sun = GameObject::Create("Day");
  sun->transform()->SetLocalEulerAngles({90, 0, 0});  // forward turns to straight down
  auto* day = sun->AddComponent<Light>();
  day->SetColor(Color(1, 1, 0));
  day->SetShadows(LightShadows::Hard);
  GameObject* spotObj = GameObject::Create("Spot");
  spotObj->transform()->SetLocalPosition({1, 13, 2});
  spotObj->transform()->SetLocalEulerAngles({90, 0, 0});
  auto* spot = spotObj->AddComponent<Light>();
  spot->SetType(LightType::Spot);
  spot->SetSpotAngle(40);
  GameObject* settings = GameObject::Create("Settings");
  // Deactivated before the component is added, so the component's own colours are not applied
  // until SetActive(true) further down.
  settings->SetActive(false);
  settings->AddComponent<RenderSettings>();
  // The ambient colours are static, so they can be set while no settings component is active, and
  // the frame picks them up.
  RenderSettings::SetAmbientSkyColor(Color(0.5f, 0, 0));
  engine.RunFrame();
  ASSERT_EQ(backend.frames.size(), 1u);
  const auto& f = backend.frames[0];
  EXPECT_TRUE(f.directional.enabled);
  EXPECT_EQ(f.directional.color, Color(1, 1, 0));
  EXPECT_TRUE(f.directional.shadows);
  EXPECT_NEAR(f.directional.direction.y, -1.0f, 1e-5f);
  EXPECT_TRUE(f.spot.enabled);
  EXPECT_EQ(f.spot.position, Vec3(1, 13, 2));
  EXPECT_EQ(f.spot.spotAngle, 40.0f);
  EXPECT_EQ(f.ambient.sky, Color(0.5f, 0, 0));
  // A RenderSettings component applies its colours when it is enabled.
  settings->SetActive(true);
  // Enabling applies the component's default colours at once, without a frame in between, and
  // overwrites the value set by hand above.
  EXPECT_EQ(RenderSettings::ambientSkyColor(), Color(0.21f, 0.23f, 0.26f, 1));
  // Without any light the frame has none.
  sun->SetActive(false);
  spotObj->SetActive(false);
  backend.frames.clear();
  engine.RunFrame();
  EXPECT_FALSE(backend.frames[0].directional.enabled);
  EXPECT_FALSE(backend.frames[0].spot.enabled);
}

// A paused engine submits no pass at all, not even a clear. The skipped frame is not made up for
// later, so one frame after resuming gives exactly one entry.
TEST_F(RenderComponentTest, NothingIsDrawnWhilePaused) {
  AddCamera("Main", 0);
  Cube("Box");
  engine.SetPaused(true);
  engine.RunFrame();
  EXPECT_TRUE(backend.frames.empty());
  engine.SetPaused(false);
  engine.RunFrame();
  EXPECT_EQ(backend.frames.size(), 1u);
}

// A frame without cameras still submits one empty pass, so the screen is cleared and does not keep
// an old picture.
TEST_F(RenderComponentTest, WithoutCameraTheFrameIsClearedBlack) {
  Cube("Alone");
  engine.RunFrame();
  ASSERT_EQ(backend.frames.size(), 1u);
  EXPECT_TRUE(backend.frames[0].items.empty());
  EXPECT_EQ(backend.frames[0].camera.backgroundColor, Color::Black());
}

TEST_F(RenderComponentTest, PrivateMaterialsLeaveTheSharedOneAlone) {
  auto* a = Cube("A")->GetComponent<MeshRenderer>();
  auto* b = Cube("B")->GetComponent<MeshRenderer>();
  // The first call to material() copies the shared material and puts the copy into this renderer.
  // Later calls return the same copy, so changes to it reach only this object.
  std::shared_ptr<Material> mine = a->material();
  EXPECT_NE(mine, shared);
  EXPECT_EQ(a->material(), mine);  // made once
  mine->SetColor(Color(1, 0, 0));
  EXPECT_EQ(shared->color(), Color::White());
  EXPECT_EQ(b->sharedMaterial(), shared);
  // From here on sharedMaterial() returns the private copy too, because the copy has taken the
  // shared one's place in the renderer.
  EXPECT_EQ(a->sharedMaterial(), mine);
  EXPECT_NE(mine->id(), shared->id());
  AddCamera("Main", 0);
  engine.RunFrame();
  // Both materials must reach the backend: A draws with its copy while B still draws with the
  // original.
  auto mats = MaterialsOf(backend.frames[0]);
  EXPECT_NE(std::find(mats.begin(), mats.end(), mine.get()), mats.end());
  EXPECT_NE(std::find(mats.begin(), mats.end(), shared.get()), mats.end());
  // Assigning a shared material again drops the private copy.
  a->SetSharedMaterial(shared);
  // The renderer held the shared material again, so asking for a private one makes a copy once
  // more and does not hand out the original.
  EXPECT_NE(a->material(), shared);
}

TEST_F(RenderComponentTest, TemplatesSetRendererFieldsAndLoadTheirResources) {
  // Collects what the parser logs, so that a failed parse below can show its last message.
  LogCapture log;
  const char* text = R"({"name": "Root", "children": [
    {"name": "Box", "components": [{"type": "MeshRenderer", "_mesh": "Primitive/Cube",
                                    "_materials": ["Material/Red"], "_castShadows": false}]},
    {"name": "Tri", "components": [{"type": "MeshRenderer", "_mesh": "Mesh/Tri",
                                    "_materials": ["Material/Textured"]}]},
    {"name": "Beam", "components": [{"type": "LineRenderer", "_positions": [[0,0,0], [2,0,0]],
                                     "_startWidth": 0.5, "_endColor": "#00FF00"}]},
    {"name": "Eye", "components": [{"type": "Camera", "_fieldOfView": 40, "_clearFlags": "Depth",
                                    "_cullingMask": -1}]},
    {"name": "Lamp", "components": [{"type": "Light", "_type": "Spot", "_spotAngle": 45,
                                     "_shadows": "Soft"}]},
    {"name": "Back", "components": [{"type": "SpriteRenderer", "_sprite": "Image/Dot",
                                     "_color": [1, 1, 1, 0.5], "_sortingOrder": -5}]}]})";
  // Parsing needs the engine's resources, because fields such as _mesh and _materials name files
  // that are loaded by path.
  auto tmpl = Template::Parse(text, "Test/RenderTemplate", engine.resources());
  ASSERT_NE(tmpl, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
  GameObject* root = Object::Instantiate(*tmpl);
  auto* box = root->transform()->Find("Box")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(box->mesh(), nullptr);
  EXPECT_EQ(box->mesh()->name, "Cube");
  ASSERT_EQ(box->sharedMaterials().size(), 1u);
  EXPECT_EQ(box->sharedMaterial()->color(), Color(1, 0, 0));
  EXPECT_FALSE(box->castShadows());
  auto* tri = root->transform()->Find("Tri")->gameObject()->GetComponent<MeshRenderer>();
  EXPECT_EQ(tri->mesh()->VertexCount(), 3u);
  ASSERT_NE(tri->sharedMaterial()->mainTexture(), nullptr);
  // Pixel (1, 0) is the blue one, which shows that the PNG was decoded in the right order and
  // reached the material.
  EXPECT_EQ(tri->sharedMaterial()->mainTexture()->GetPixel(1, 0), Color(0, 0, 1));
  auto* beam = root->transform()->Find("Beam")->gameObject()->GetComponent<LineRenderer>();
  EXPECT_EQ(beam->positionCount(), 2);
  EXPECT_EQ(beam->startWidth(), 0.5f);
  EXPECT_EQ(beam->endColor(), Color(0, 1, 0));
  auto* eye = root->transform()->Find("Eye")->gameObject()->GetComponent<Camera>();
  EXPECT_EQ(eye->fieldOfView(), 40.0f);
  EXPECT_EQ(eye->clearFlags(), CameraClearFlags::Depth);
  // The template's -1 becomes a mask with all 32 bits set, so this camera sees every layer.
  EXPECT_EQ(eye->cullingMask(), 0xFFFFFFFFu);
  auto* lamp = root->transform()->Find("Lamp")->gameObject()->GetComponent<Light>();
  EXPECT_EQ(lamp->lightType(), LightType::Spot);
  EXPECT_EQ(lamp->shadows(), LightShadows::Soft);
  auto* back = root->transform()->Find("Back")->gameObject()->GetComponent<SpriteRenderer>();
  ASSERT_NE(back->sprite(), nullptr);
  EXPECT_EQ(back->sprite()->WorldSize(), Vec2(2, 1));  // 1 pixel per unit
  EXPECT_EQ(back->sortingOrder(), -5);

  // Drawn through the module: the sprite's texture stands in for the material's.
  engine.RunFrame();
  // Eye is the only camera in the template, so there is one pass.
  ASSERT_EQ(backend.frames.size(), 1u);
  const DrawItem* spriteItem = nullptr;
  for (const DrawItem& i : backend.frames[0].items) {
    // No other object here has a sorting order of -5, so it identifies the sprite. The pointer
    // goes into backend.frames and holds only as long as that list is left alone.
    if (i.sortingOrder == -5) spriteItem = &i;
  }
  ASSERT_NE(spriteItem, nullptr);
  EXPECT_EQ(spriteItem->mainTexture, back->sprite()->texture.get());
  EXPECT_EQ(spriteItem->material->GetShader()->name, "Sprite");
  // The renderer's colour travels in the vertices, so the half alpha is found in the mesh and not
  // in the material.
  EXPECT_EQ(spriteItem->mesh->colors[0], Color(1, 1, 1, 0.5f));
  EXPECT_EQ(spriteItem->mesh->GetBounds().max, Vec3(2, 1, 0));  // pivot at the bottom-left
  EXPECT_EQ(backend.frames[0].items.size(), 4u);  // box, tri, beam, sprite

  // Copies of the template's objects share its resources.
  GameObject* copy = Object::Instantiate(*root);
  // Compares pointers: the copied object must refer to the very same material, not to an equal
  // one.
  EXPECT_EQ(copy->transform()->Find("Box")->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(),
            box->sharedMaterial());
}

TEST_F(RenderComponentTest, BrokenOrMissingResourcesAreReportedWithTheirPath) {
  struct Case {
    const char* path;
    int kind;  // 0 mesh, 1 material, 2 texture, 3 sprite
    // A part of the message that must be logged, so a case fails if loading breaks for some other
    // reason.
    const char* fragment;
  };
  const Case cases[] = {
      {"Mesh/Nope", 0, "file not found"},
      {"Primitive/Cone", 0, "no such primitive"},
      {"Mesh/Bad", 0, "index 2 is 5"},
      {"Material/Broken", 1, "bad colour"},
      {"Material/Missing", 1, "file not found"},
      {"Image/Missing", 2, "file not found"},
      {"Image/Gone", 3, "file not found"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a message from an earlier one cannot satisfy the checks.
    LogCapture log;
    bool loaded = false;
    // The resource type is a template argument and has to be known at compile time, so each kind
    // needs its own call.
    switch (c.kind) {
      case 0: loaded = engine.resources().LoadResource<Mesh>(c.path) != nullptr; break;
      case 1: loaded = engine.resources().LoadResource<Material>(c.path) != nullptr; break;
      case 2: loaded = engine.resources().LoadResource<Texture>(c.path) != nullptr; break;
      default: loaded = engine.resources().LoadResource<Sprite>(c.path) != nullptr; break;
    }
    EXPECT_FALSE(loaded) << c.path;
    EXPECT_TRUE(log.Contains(c.path)) << c.path;
    EXPECT_TRUE(log.Contains(c.fragment)) << c.path << ": "
                                          << (log.Lines().empty() ? "" : log.Lines().back().text);
  }
  // A known name under the same prefix loads, so the cone above fails because of its name and not
  // because of the path.
  EXPECT_NE(engine.resources().LoadResource<Mesh>("Primitive/Capsule"), nullptr);
}

TEST_F(RenderComponentTest, LinePositionsInWorldOrLocalSpace) {
  AddCamera("Main", 0);
  GameObject* go = GameObject::Create("Beam");
  go->transform()->SetLocalPosition({0, 0, 5});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {4, 0, 0});
  line->SetPosition(7, {9, 9, 9});  // outside: ignored
  EXPECT_EQ(line->GetPosition(1), Vec3(4, 0, 0));
  // Reading outside the range gives zero, which also shows that the write to index 7 was not
  // stored.
  EXPECT_EQ(line->GetPosition(7), Vec3(0));
  engine.RunFrame();
  // Lines use world space by default, so the object's own z of 5 has no effect on the points.
  EXPECT_NEAR(line->builtMesh().GetBounds().Center().z, 0.0f, 0.2f);  // world space
  line->SetUseWorldSpace(false);
  engine.RunFrame();
  EXPECT_NEAR(line->builtMesh().GetBounds().Center().z, 5.0f, 0.2f);  // moved with the object
  line->SetPositionCount(1);
  backend.frames.clear();
  engine.RunFrame();
  EXPECT_TRUE(backend.frames[0].items.empty());  // one point draws nothing
}

TEST_F(RenderComponentTest, MainCameraAndScreenMaths) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Created first and with the lower depth, so it is the fallback while no camera carries the tag.
  Camera* other = AddCamera("Other", -1);
  Camera* main = AddCamera("Main", 0);
  EXPECT_EQ(Camera::main(), other);  // first enabled, none tagged
  main->gameObject()->SetTag("MainCamera");
  // An enabled camera with the tag wins over the one found first.
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  // A disabled camera is passed over even with the tag, so the search falls back to the other one.
  EXPECT_EQ(Camera::main(), other);
  main->SetEnabled(true);
  engine.RunFrame();  // the device reports a 540 x 960 screen
  EXPECT_EQ(main->pixelWidth(), 540);
  const Vec3 centre = main->WorldToScreenPoint({0, 0, 0});
  // The origin lies on the view axis, so it lands in the middle of the screen: 540 / 2 = 270 and
  // 960 / 2 = 480, at a depth of 0 - (-10) = 10.
  EXPECT_NEAR(centre.x, 270, 1e-3f);
  EXPECT_NEAR(centre.y, 480, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // Viewport coordinates run from 0 to 1 across the screen, whatever its size in pixels.
  EXPECT_NEAR(main->WorldToViewportPoint({0, 0, 0}).x, 0.5f, 1e-5f);
  const ViewRay ray = main->ScreenPointToRay({270, 480});
  EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
  EXPECT_EQ(Camera::allCameras().front(), other);  // lower depth first
}

TEST_F(RenderComponentTest, MirrorDrawsItsReflectionFirstWithoutItself) {
  // The camera has to be above the mirror at y = 1, because the mirror faces up and reflects only
  // for a viewer on that side.
  AddCamera("Main", 0)->transform()->SetLocalPosition({0, 5, -10});
  GameObject* mirror = Cube("Mirror");
  mirror->transform()->SetLocalPosition({0, 1, 0});
  auto* m = mirror->AddComponent<MirrorReflection>();
  m->SetTextureSize(128);
  Cube("Thing");
  engine.RunFrame();
  ASSERT_EQ(backend.frames.size(), 2u);
  // The reflection has to come before the main pass, which uses the texture it draws into.
  const auto& reflection = backend.frames[0];
  EXPECT_TRUE(reflection.mirrored);
  EXPECT_EQ(reflection.target, m->Target().get());
  EXPECT_EQ(m->Target()->Width(), 128);
  EXPECT_EQ(reflection.items.size(), 1u);  // the mirror does not reflect itself
  EXPECT_FALSE(reflection.directional.enabled);
  // The clip plane keeps what is above the mirror (y > 1 + offset).
  EXPECT_GT(glm::dot(reflection.clipPlane, Vec4(0, 2, 0, 1)), 0.0f);
  // A point on the mirror's surface is already cut off, because the offset lifts the plane
  // slightly above it.
  EXPECT_LT(glm::dot(reflection.clipPlane, Vec4(0, 1, 0, 1)), 0.0f);
  const auto& main = backend.frames[1];
  EXPECT_FALSE(main.mirrored);
  // A null target means the screen, in contrast to the reflection's texture.
  EXPECT_EQ(main.target, nullptr);
  EXPECT_EQ(main.items.size(), 2u);
  // The mirror's own (private) material shows the texture.
  EXPECT_EQ(mirror->GetComponent<MeshRenderer>()->sharedMaterial()->GetTexture("_ReflectionTex"),
            m->Target());
  // Writing the texture into the shared material would show the reflection on the other cube as
  // well.
  EXPECT_EQ(shared->GetTexture("_ReflectionTex"), nullptr);
  // Seen from below, a mirror facing up reflects nothing.
  Camera::main()->transform()->SetLocalPosition({0, -5, -10});
  backend.frames.clear();
  engine.RunFrame();
  // Only the main camera's pass is left; the reflection pass is dropped and not drawn empty.
  EXPECT_EQ(backend.frames.size(), 1u);
}

// With a null backend the module still registers its component types and resource loaders, so
// objects and assets can be created without drawing.
TEST(RenderModuleTest, HeadlessModuleRegistersButDrawsNothing) {
  HeadlessDevice device{ScreenInfo{540, 960, 200}};
  Engine engine(device);
  auto* module = static_cast<RenderModule*>(
      engine.AddModule(std::make_unique<RenderModule>(nullptr), module_order::Render));
  EXPECT_NE(TypeRegistry::Instance().Find("MeshRenderer"), nullptr);
  EXPECT_TRUE(engine.resources().HasLoader(std::type_index(typeid(Material))));
  GameObject::Create("Cam")->AddComponent<Camera>();
  auto* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
  r->SetMesh(std::make_shared<Mesh>(MakePrimitive(PrimitiveType::Cube)));
  r->SetSharedMaterial(std::make_shared<Material>("Lit"));
  engine.RunFrame();
  // The camera and the cube would give one item with a backend, so the zero comes from the missing
  // backend and not from an empty scene.
  EXPECT_EQ(module->lastItemCount(), 0u);
}

// Debug lines from the module's callback: one camera-facing quad per segment in the line
// material, for cameras that see the Default layer only, and none once the callback is gone.
TEST_F(RenderComponentTest, DebugLinesAreDrawnByWorldCamerasOnly) {
  AddCamera("Main", 0);
  // Its mask leaves out the Default layer, which keeps the debug lines out of this camera's pass.
  Camera* overlay = AddCamera("Overlay", 1, 1u << layers::UI);
  overlay->SetClearFlags(CameraClearFlags::Depth);
  int calls = 0;
  // The callback captures the local counter by reference, so it must not run after this test's
  // body has ended.
  module->SetDebugDraw([&](DebugLines& lines) {
    ++calls;
    lines.Add({0, 0, 0}, {1, 0, 0}, Color{1, 0, 0, 1});
    lines.Add({0, 0, 0}, {0, 1, 0}, Color{0, 1, 0, 1});
  });
  engine.RunFrame();
  EXPECT_EQ(calls, 1);  // once per frame, whatever the number of cameras
  ASSERT_EQ(backend.frames.size(), 2u);
  // Both segments share one mesh and so one draw item.
  ASSERT_EQ(backend.frames[0].items.size(), 1u);
  EXPECT_TRUE(backend.frames[1].items.empty());
  const DrawItem& item = backend.frames[0].items[0];
  EXPECT_EQ(item.material, DefaultLineMaterial().get());
  EXPECT_FALSE(item.castShadows);
  // Two segments with 4 vertices each make 8, and two triangles per quad make 2 * 6 = 12 indices.
  ASSERT_EQ(item.mesh->positions.size(), 8u);
  ASSERT_EQ(item.mesh->indices.size(), 12u);
  // The first quad lies along x, its width across the view (the camera looks along +z).
  for (int v = 0; v < 4; ++v) {
    // Vertices 0 and 1 sit at the segment's start and 2 and 3 at its end. Each lies 0.02 to one
    // side of the line, so the quad is 0.04 wide.
    EXPECT_NEAR(item.mesh->positions[v].x, v < 2 ? 0.0f : 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(item.mesh->positions[v].y), 0.02f, 1e-5f);
    EXPECT_EQ(item.mesh->colors[v], (Color{1, 0, 0, 1}));
  }
  // Vertex 4 opens the second quad and carries the second segment's colour.
  EXPECT_EQ(item.mesh->colors[4], (Color{0, 1, 0, 1}));
  EXPECT_EQ(module->lastDebugLines().SegmentCount(), 2u);

  // An empty function removes the callback. Both cameras still submit their passes afterwards,
  // only without the lines.
  module->SetDebugDraw({});
  backend.frames.clear();
  engine.RunFrame();
  ASSERT_EQ(backend.frames.size(), 2u);
  EXPECT_TRUE(backend.frames[0].items.empty());
}


}  // namespace
}  // namespace eng
