// The presentation modules through a real window: an animator places and hides objects, a
// particle system's quad and a trail's strip are drawn by the render module, and the
// screenshot of the last frame shows them at their world positions.

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "tests/engine/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace eng {
namespace {

// The test dereferences this pointer without a null check, so it has to be set before the tests
// start; main hands it to RunWindowTests for that.
SdlDevice* gDevice = nullptr;

// Moves its object one unit along x every frame, whatever the frame time.
class Slide final : public Component {
 protected:
  // A fixed step ties the trail's place to the frame count alone: five updates carry the tracer
  // from x = -4 to x = 1, so the probe at x = -2.5 lies well inside the strip on a slow or a fast
  // machine.
  void Update() override { transform()->Translate({1, 0, 0}, Space::World); }
};

using test::Rgb;
// EXPECT_PRED2 needs a predicate of two arguments, so the tolerance of 12 is fixed here.
bool Near(Rgb a, Rgb b) { return test::Near(a, b, 12); }

TEST(WindowFxTest, AnimatedObjectsParticlesAndTrailInTheScreenshot) {
  // The process id keeps test runs going on at the same time from overwriting each other's
  // picture.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_fx_" + std::to_string(::getpid()) + ".png")).string();
  // Declared outside the block because the probes are projected after the engine, and the camera
  // with it, has gone.
  CameraView view;
  {
    Engine engine(*gDevice);
    engine.AddModule<AnimationModule>(module_order::Animation);
    engine.AddModule<ParticlesModule>(module_order::Effects);
    engine.AddModule(std::make_unique<RenderModule>(&gDevice->GetRenderer()), module_order::Render);
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetLocalPosition({0, 10, -10});
    // From (0, 10, -10) this direction leads through the origin, which puts the scene around the
    // middle of the picture.
    camObj->transform()->SetForward({0, -10, 10});
    Camera* cam = camObj->AddComponent<Camera>();
    // A blue of 0.25 is 63.75 of 255, hence the 64 in the two probes that expect bare background.
    cam->SetBackgroundColor(Color(0, 0, 0.25f));

    // Two red boxes under an animator: its state moves one to (3, 0.5, 2) and hides the other.
    auto red = std::make_shared<Material>("Unlit");
    red->SetColor(Color(1, 0, 0));
    GameObject* rig = GameObject::Create("Rig");
    for (const char* name : {"Box", "Hidden"}) {
      GameObject* box = GameObject::Create(name, rig->transform());
      // Both boxes start at the same spot, so the one probe at x = -3 turns red if either the move
      // or the hiding fails.
      box->transform()->SetLocalPosition({-3, 0.5f, 2});
      auto* r = box->AddComponent<MeshRenderer>();
      r->SetMesh(std::make_shared<Mesh>(MakePrimitive(PrimitiveType::Cube)));
      r->SetSharedMaterial(red);
    }
    std::string error;
    // Each curve has a single key at time 0, so the pose doesn't depend on how long the five
    // frames take. "Idle" has no clip; the boxes change only once "Moved" is played.
    auto controller = AnimatorController::FromJsonText(R"({"states": [
        {"name": "Idle"},
        {"name": "Moved", "clip": {"curves": [
          {"path": "Box", "property": "position", "keys": [[0, 3, 0.5, 2]]},
          {"path": "Hidden", "property": "active", "keys": [[0, false]]}]}}]})",
                                                       nullptr, error);
    ASSERT_TRUE(controller) << error;
    Animator* anim = rig->AddComponent<Animator>();
    anim->SetController(controller);
    anim->Play("Moved");

    // One magenta particle standing at (0, 1, 0).
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetPosition({0, 1, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Clearing before the set-up keeps particles made under other settings out of the exact count
    // checked after the run.
    ps->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    ps->SetShape(ParticleShape::None);
    ps->SetStartSpeed(0.0f);
    ps->SetStartLifetime(100.0f);
    ps->SetStartColor(Color(1, 0, 1, 1));
    // With no steady rate the burst is the only source, and the long lifetime and zero speed keep
    // its particle in place for the probe.
    ps->SetRateOverTime(0.0f);
    ps->SetBursts({{0.0f, 1.0f, 1, 0.01f}});
    ps->Play();

    // A green trail sliding from x = -4 along z = -2.5.
    GameObject* tracer = GameObject::Create("Tracer");
    tracer->transform()->SetPosition({-4, 0.2f, -2.5f});
    auto* trail = tracer->AddComponent<TrailRenderer>();
    // Far longer than five frames last, so the tail is still there when the picture is taken.
    trail->SetTime(100.0f);
    trail->SetWidth(0.4f, 0.4f);
    trail->SetColorGradient(Gradient(Color(0, 1, 0, 1)));
    tracer->AddComponent<Slide>();

    RunOptions options;
    options.frames = 5;
    options.screenshot = path;
    ASSERT_EQ(RunEngineWindowed(engine, *gDevice, options), 0);
    // Read after the run, while the camera still exists, so that the probes use the view of the
    // finished scene.
    view = cam->View();
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_GE(trail->positionCount(), 4);
  }
  Texture shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
  std::remove(path.c_str());
  // The size is in drawable pixels, which can differ from the window size on a high-density
  // display.
  const Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
  auto at = [&](Vec3 world) { return test::ShotPixel(shot, view, world, screen); };
  struct Probe {
    Vec3 world;
    Rgb expected;
    const char* what;
  };
  const Probe probes[] = {
      {{3, 1, 2}, {255, 0, 0}, "animated box top"},
      {{-3, 1, 2}, {0, 0, 64}, "box hidden by the animator, and the moved box left"},
      {{0, 1, 0}, {255, 0, 255}, "particle"},
      {{-2.5f, 0.2f, -2.5f}, {0, 255, 0}, "trail"},
      {{0, 0.2f, -4}, {0, 0, 64}, "background"},
  };
  for (const Probe& p : probes) {
    // EXPECT rather than ASSERT, so one wrong colour doesn't hide the results of the remaining
    // probes.
    EXPECT_PRED2(Near, at(p.world), p.expected) << p.what << ": got " << at(p.world);
  }
}

}  // namespace
}  // namespace eng

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora effects window test";
  return eng::test::RunWindowTests(argc, argv, options, eng::gDevice);
}
