// The windowed program. Until the game is wired in it runs the engine on a small built-in
// scene that shows the renderer's parts; the window, the frame loop, --frames and
// --screenshot come from eng_window.

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/window/WindowLoop.h"

#include <array>
#include <cmath>

namespace {

using namespace eng;

// Turns a sight cone and cuts some of its slices, as a guard's scan would.
class DemoCone final : public Component {
 public:
  std::shared_ptr<Material> material;
  void Update() override {
    const float t = Time::time();
    std::array<float, kSightSlices> depth;
    for (int i = 0; i < kSightSlices; ++i)
      depth[i] = (i / 32) % 2 ? 0.45f + 0.3f * std::sin(t + i * 0.05f) : -1.0f;
    material->SetFloatArray("_SightDepthBuffer", depth);
    transform()->SetLocalEulerAngles({0, -90 + t * 20, 0});
  }
};

// A particle renderer in miniature: a ring of sparks drawn from a particle batch.
class DemoSparks final : public Renderer {
 public:
  void Collect(RenderContext& ctx) override {
    const float t = Time::time();
    _batch.particles.clear();
    for (int i = 0; i < 40; ++i) {
      const float a = i * 0.6f + t * 2;
      Particle p;
      p.position = transform()->TransformPoint({std::cos(a) * 1.5f, std::sin(a * 1.7f) * 0.5f, std::sin(a) * 1.5f});
      p.size = 0.2f;
      p.color = Color(1, 0.6f, 0.2f, 0.8f);
      _batch.particles.push_back(p);
    }
    _batch.Build(ctx.camera.rotation);
    ctx.queue.Add(Item(_batch.GetMesh(), *_material, Mat4(1.0f)));
  }

 private:
  std::shared_ptr<Material> _material = std::make_shared<Material>("ParticleAdditive");
  ParticleBatch _batch;
};

std::shared_ptr<Material> LitMaterial(Color c) {
  auto m = std::make_shared<Material>("Lit");
  m->SetColor(c);
  return m;
}

MeshRenderer* AddMesh(const char* name, PrimitiveType type, std::shared_ptr<Material> m, Vec3 pos,
                      Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalEulerAngles(euler);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetMesh(std::make_shared<Mesh>(MakePrimitive(type)));
  r->SetSharedMaterial(std::move(m));
  return r;
}

void BuildDemoScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetLocalPosition({0, 12, -10});
  cam->transform()->SetForward({0, -12, 10});
  cam->AddComponent<Camera>()->SetBackgroundColor(Color(0.2f, 0.25f, 0.35f));

  GameObject* sun = GameObject::Create("Day Light");
  sun->transform()->SetLocalEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<Light>();
  light->SetColor(Color(1, 0.95f, 0.9f));
  light->SetShadows(LightShadows::Soft);
  light->SetIntensity(0.7f);
  RenderSettings::SetAmbient({Color(0.45f, 0.45f, 0.5f), Color(0.3f, 0.3f, 0.3f), Color(0.1f, 0.1f, 0.1f)});

  AddMesh("Floor", PrimitiveType::Plane, LitMaterial(Color(0.85f, 0.85f, 0.8f)), {0, 0, 0}, {}, Vec3(14));
  const std::array<Color, 4> colors = {Color(0.9f, 0.3f, 0.2f), Color(0.2f, 0.6f, 0.9f),
                                       Color(0.3f, 0.8f, 0.3f), Color(0.9f, 0.8f, 0.2f)};
  const std::array<PrimitiveType, 4> shapes = {PrimitiveType::Cube, PrimitiveType::Capsule,
                                               PrimitiveType::Cylinder, PrimitiveType::Sphere};
  for (int i = 0; i < 8; ++i) {
    const float a = i * math::kPi / 4;
    const PrimitiveType shape = shapes[i % 4];
    const float lift = shape == PrimitiveType::Capsule || shape == PrimitiveType::Cylinder ? 0.5f : 0.25f;
    AddMesh("Prop", shape, LitMaterial(colors[i % 4]), {std::cos(a) * 4, lift * 2, std::sin(a) * 4},
            {0, i * 20.0f, 0}, shape == PrimitiveType::Cube ? Vec3(1) : Vec3(0.5f, 0.5f, 0.5f));
  }

  auto coneMat = std::make_shared<Material>("SightCone");
  coneMat->SetColor(Color(1, 0.9f, 0.2f, 0.5f));
  coneMat->SetFloat("_SightAngle", 90);
  MeshRenderer* cone = AddMesh("Cone", PrimitiveType::Plane, coneMat, {0, 0.02f, 0}, {}, Vec3(8));
  cone->gameObject()->AddComponent<DemoCone>()->material = coneMat;

  GameObject* beam = GameObject::Create("Beam");
  auto* line = beam->AddComponent<LineRenderer>();
  line->SetPositions({{-4, 0.6f, -2}, {4, 0.6f, -2}});
  line->SetWidth(0.08f, 0.08f);
  line->SetColors(Color(1, 0.1f, 0.1f), Color(1, 0.1f, 0.1f));

  GameObject* sparks = GameObject::Create("Sparks");
  sparks->transform()->SetLocalPosition({0, 1.5f, 0});
  sparks->AddComponent<DemoSparks>();
}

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
  eng::EngineConfig config;
  config.targetFrameRate = options.targetFrameRate;
  eng::Engine engine(*device, config);
  engine.AddModule(std::make_unique<eng::RenderModule>(&device->GetRenderer()), eng::module_order::Render);
  BuildDemoScene();
  return eng::RunEngineWindowed(engine, *device, options);
}
