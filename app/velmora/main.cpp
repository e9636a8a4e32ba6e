// The windowed program. Until the game is wired in it shows a small built-in scene of the
// renderer's features; the frame loop, --frames and --screenshot come from eng_window.

#include "engine/log/Log.h"
#include "engine/render/Geometry.h"
#include "engine/window/WindowLoop.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace eng;

struct Demo {
  std::vector<std::unique_ptr<Material>> materials;
  std::vector<std::pair<Material*, Mat4>> boxes;
  Material floor{"Lit"}, cone{"SightCone"}, line{"Line"}, particle{"ParticleAdditive"};
  Mesh lineMesh;
  ParticleBatch sparks;
  float time = 0;

  Demo() {
    floor.SetColor(Color(0.85f, 0.85f, 0.8f));
    const std::array<Color, 4> colors = {Color(0.9f, 0.3f, 0.2f), Color(0.2f, 0.6f, 0.9f),
                                         Color(0.3f, 0.8f, 0.3f), Color(0.9f, 0.8f, 0.2f)};
    for (int i = 0; i < 8; ++i) {
      auto m = std::make_unique<Material>("Lit");
      m->SetColor(colors[i % colors.size()]);
      const float a = i * math::kPi / 4;
      boxes.push_back({m.get(), math::TRS({std::cos(a) * 4, 0.5f, std::sin(a) * 4},
                                          math::FromEuler({0, i * 20.0f, 0}), Vec3(1))});
      materials.push_back(std::move(m));
    }
    cone.SetColor(Color(1, 0.9f, 0.2f, 0.5f));
    cone.SetFloat("_SightAngle", 90);
    line.SetColor(Color(1, 0.1f, 0.1f));
  }

  void Update(float dt) {
    time += dt;
    std::array<float, kSightSlices> depth;
    for (int i = 0; i < kSightSlices; ++i)
      depth[i] = (i / 32) % 2 ? 0.4f + 0.3f * std::sin(time + i * 0.05f) : -1.0f;
    cone.SetFloatArray("_SightDepthBuffer", depth);
    sparks.particles.clear();
    for (int i = 0; i < 40; ++i) {
      const float a = i * 0.6f + time * 2;
      Particle p;
      p.position = {std::cos(a) * 1.5f, 1.5f + std::sin(a * 1.7f) * 0.5f, std::sin(a) * 1.5f};
      p.size = 0.2f;
      p.color = Color(1, 0.6f, 0.2f, 0.8f);
      sparks.particles.push_back(p);
    }
  }

  void Render(RenderBackend& renderer, int w, int h) {
    RenderFrame f;
    f.camera.position = {0, 12, -10};
    f.camera.rotation = math::LookRotation(Vec3(0, -12, 10));
    f.camera.backgroundColor = Color(0.2f, 0.25f, 0.35f);
    f.directional = {true, math::FromEuler({50, -30, 0}) * math::kForward, Color(1, 0.95f, 0.9f), 1.0f, true};
    f.time = time;
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), floor, math::TRS({0, 0, 0}, Quat(1, 0, 0, 0), Vec3(14)));
    for (auto& [m, model] : boxes) f.queue.Add(*GetPrimitive(PrimitiveType::Cube), *m, model);
    f.queue.Add(*GetPrimitive(PrimitiveType::Plane), cone,
                math::TRS({0, 0.02f, 0}, math::FromEuler({0, -90 + time * 20, 0}), Vec3(8)));
    const std::array<Vec3, 2> beam = {Vec3(-4, 0.6f, -2), Vec3(4, 0.6f, -2)};
    BuildLineMesh(beam, {0.08f, 0.08f, Color::White(), Color::White(), false}, f.camera.position, lineMesh);
    f.queue.Add(lineMesh, line, Mat4(1.0f));
    sparks.Build(f.camera.rotation);
    f.queue.Add(sparks.GetMesh(), particle, Mat4(1.0f));
    renderer.Render(f, w, h);
  }
};

}  // namespace

int main(int argc, char** argv) {
  eng::RunOptions options;
  std::string error;
  if (!eng::ParseRunOptions(argc, argv, options, error)) {
    eng::Log::Error("velmora: ", error);
    return 2;
  }
  auto device = eng::SdlDevice::Create(options.window, error);
  if (!device) {
    eng::Log::Error("velmora: cannot open the window: ", error);
    return 1;
  }
  Demo demo;
  eng::FrameHooks hooks;
  hooks.update = [&](float dt, const eng::InputState&) { demo.Update(dt); };
  hooks.render = [&](eng::RenderBackend& r, int w, int h) { demo.Render(r, w, h); };
  return eng::RunWindowLoop(*device, options, hooks);
}
