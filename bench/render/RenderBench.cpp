// Frame time of a level-sized scene in a 540 x 960 window: 500 lit objects on a floor, a few
// sight cones, lines and a particle batch, drawn and finished on the GPU each iteration.
// Run under Xvfb for Mesa's software rasteriser:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_render

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderModule.h"
#include "engine/window/SdlDevice.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using namespace eng;

// Times drawing at three depths: the render backend alone, the engine's frame with the same
// objects as components, and the queue on the CPU with no window. Device opens one window on the
// first call and hands the same one to both drawing benchmarks, which skip with an error when
// there is none. Scene is built before the timed loop, and its Fill writes camera, lights and draw
// items into a fresh RenderFrame on each pass. The engine benchmark never calls Fill: it only
// reads the scene's object list to create its own game objects.
SdlDevice* Device(std::string& error) {
  static std::unique_ptr<SdlDevice> device = [&] {
    WindowOptions o;
    o.title = "Velmora render benchmark";
    return SdlDevice::Create(o, error);
  }();
  return device.get();
}

// Owns what its frames draw, so it must outlive any RenderFrame it fills. Positions, colours and
// angles come from the loop index alone, which makes two runs draw the same picture.
struct Scene {
  std::vector<std::unique_ptr<Material>> materials;
  // The pointers own nothing. The materials stay in the unique_ptrs above, so growth of that
  // vector does not move them.
  std::vector<std::pair<const Mesh*, std::pair<Material*, Mat4>>> objects;
  Material floor{"Lit"}, line{"Line"}, sparks{"ParticleAdditive"};
  std::vector<std::unique_ptr<Material>> cones;
  Mesh lineMesh;
  ParticleBatch batch;

  explicit Scene(int count) {
    // Cube is listed twice, so two objects in five are cubes: 200 of 500, with 100 of each other
    // shape.
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Cube, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder, PrimitiveType::Sphere};
    for (int i = 0; i < 8; ++i) {
      auto m = std::make_unique<Material>("Lit");
      m->SetColor(Color(0.3f + 0.08f * i, 0.9f - 0.1f * i, 0.5f));
      materials.push_back(std::move(m));
    }
    // A portrait level: 16 columns across, as many rows as it takes, all in view.
    const int cols = 16, rows = (count + cols - 1) / cols;
    for (int i = 0; i < count; ++i) {
      // For 500 objects there are (500 + 15) / 16 = 32 rows, the last with only 4 objects. Columns
      // run from x = -9.6 to 8.4 and rows from z = -19.2 to 18. The divisions by cols and by 2 are
      // whole-number ones and must stay so, or the objects leave the grid.
      const float x = (i % cols - cols / 2) * 1.2f, z = (i / cols - rows / 2) * 1.2f;
      // Shape repeats every 5 objects and colour every 8, so all 32 pairs of shape and colour
      // occur within 40 objects.
      objects.push_back({GetPrimitive(shapes[i % 5]).get(),
                         {materials[i % materials.size()].get(),
                          math::TRS({x, 0.5f, z}, math::FromEuler({0, i * 13.0f, 0}), Vec3(0.6f))}});
    }
    std::array<float, kSightSlices> depth;
    // Runs of 20 slices alternate: 0 to 19 hold -1, 20 to 39 hold 0.6, and so on.
    for (int i = 0; i < kSightSlices; ++i) depth[i] = (i % 40) < 20 ? -1.0f : 0.6f;
    for (int i = 0; i < 6; ++i) {
      auto c = std::make_unique<Material>("SightCone");
      c->SetColor(Color(1, 0.9f, 0.2f, 0.4f));
      c->SetFloat("_SightAngle", 80);
      c->SetFloatArray("_SightDepthBuffer", depth);
      cones.push_back(std::move(c));
    }
    for (int i = 0; i < 200; ++i) {
      Particle p;
      p.position = {std::sin(i * 0.7f) * 8, 1 + (i % 7) * 0.3f, std::cos(i * 0.3f) * 8};
      p.size = 0.3f;
      p.color = Color(1, 0.5f, 0.1f, 0.6f);
      batch.particles.push_back(p);
    }
  }

  void Fill(RenderFrame& f) {
    f.camera.position = {0, 40, -26};
    // The direction is the negated camera position, so the view is centred on the origin. Change
    // one and the other must follow.
    f.camera.rotation = math::LookRotation(Vec3(0, -40, 26));
    f.ambient = {Color(0.5f, 0.5f, 0.55f), Color(0.3f, 0.3f, 0.3f), Color(0.1f, 0.1f, 0.1f)};
    f.directional.enabled = true;
    f.directional.direction = math::FromEuler({50, -30, 0}) * math::kForward;
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), floor, math::TRS({0, 0, 0}, Quat(1, 0, 0, 0), Vec3(40)));
    for (auto& [mesh, mm] : objects) f.queue.Add(*mesh, *mm.first, mm.second);
    // The six cones stand at x = -10, -6, -2, 2, 6 and 10, each turned 30 further than the last.
    // They lie 0.02 above the floor plane, since surfaces at the same height would flicker through
    // each other.
    for (size_t i = 0; i < cones.size(); ++i)
      f.queue.Add(*GetPrimitive(PrimitiveType::Plane), *cones[i],
                  math::TRS({-10.0f + 4 * i, 0.02f, 0}, math::FromEuler({0, 30.0f * i, 0}), Vec3(8)));
    const std::array<Vec3, 2> beam = {Vec3(-10, 0.6f, -3), Vec3(10, 0.6f, -3)};
    // The line mesh and the particle batch are rebuilt in every frame from the camera, so its
    // position and rotation have to be set before this point.
    BuildLineMesh(beam, LineStyle{}, f.camera.position, lineMesh);
    f.queue.Add(lineMesh, line, Mat4(1.0f));
    batch.Build(f.camera.rotation);
    f.queue.Add(batch.GetMesh(), sparks, Mat4(1.0f));
  }
};

void BM_RenderFrame(benchmark::State& state) {
  std::string error;
  SdlDevice* device = Device(error);
  if (!device) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  Scene scene(int(state.range(0)));
  const bool shadows = state.range(1) != 0;
  RenderBackend& r = device->GetRenderer();
  for (auto _ : state) {
    // With 500 objects the frame holds 509 items: the floor, the objects, 6 cones, the line and
    // the particles. Filling it is part of the measured time.
    RenderFrame f;
    scene.Fill(f);
    f.directional.shadows = shadows;
    r.Render(f, device->DrawableWidth(), device->DrawableHeight());
    r.Finish();
    device->Present();
  }
  // These figures describe the last frame drawn, not an average. The scene does not change between
  // iterations.
  state.counters["draws"] = r.LastStats().drawCalls;
  state.counters["triangles"] = r.LastStats().triangles;
  state.counters["culled"] = r.LastStats().culled;
  state.SetLabel(std::to_string(device->DrawableWidth()) + "x" + std::to_string(device->DrawableHeight()) +
                 (shadows ? " shadows" : ""));
}
// The second argument switches shadows. Wall time is needed because the default, the main thread's
// CPU time, leaves out the wait for the GPU.
BENCHMARK(BM_RenderFrame)->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 500 objects as MeshRenderer components, drawn through the engine's frame (the
// render module gathers them every frame).
void BM_EngineFrame(benchmark::State& state) {
  std::string error;
  SdlDevice* device = Device(error);
  if (!device) {
    state.SkipWithError(("no GL window: " + error).c_str());
    return;
  }
  EngineConfig config;
  config.targetFrameRate = 0;
  Engine engine(*device, config);
  auto* module = static_cast<RenderModule*>(engine.AddModule(
      std::make_unique<RenderModule>(&device->GetRenderer()), module_order::Render));
  // Only the scene's object list is used here. The floor, cones, line and particles are not drawn,
  // so the result is not directly comparable with BM_RenderFrame.
  Scene scene(500);
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetLocalPosition({0, 40, -26});
  cam->transform()->SetForward({0, -40, 26});
  cam->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>();
  for (auto& [mesh, mm] : scene.objects) {
    auto* r = GameObject::Create("Prop")->AddComponent<MeshRenderer>();
    // Each prop gets its own copy of the primitive, so no two renderers share a Mesh object.
    r->SetMesh(std::make_shared<Mesh>(*mesh));
    // The scene keeps ownership of the material: the empty deleter stops the shared pointer from
    // freeing it a second time.
    r->SetSharedMaterial(std::shared_ptr<Material>(mm.first, [](Material*) {}));
    // Column 3 of the matrix is the translation. The scale is repeated by hand and must match the
    // one in Scene; the turn about y is not carried over.
    r->transform()->SetLocalPosition(Vec3(mm.second[3]));
    r->transform()->SetLocalScale(Vec3(0.6f));
  }
  for (auto _ : state) {
    engine.RunFrame();
    device->GetRenderer().Finish();
  }
  state.counters["items"] = double(module->lastItemCount());
  state.counters["draws"] = module->lastStats().drawCalls;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU side only: filling and sorting the queue of 500 objects.
void BM_QueueSort(benchmark::State& state) {
  Scene scene(500);
  for (auto _ : state) {
    RenderFrame f;
    // Fill also rebuilds the line mesh and the particle batch, so their cost is in this figure
    // along with the queue's.
    scene.Fill(f);
    f.queue.Sort(f.camera.position, f.camera.Forward());
    benchmark::DoNotOptimize(f.queue.Items().data());
  }
}
BENCHMARK(BM_QueueSort)->Unit(benchmark::kMicrosecond);

}  // namespace
