/*
 * Turns resource paths into meshes, textures, sprites, shaders and materials, and turns the scene
 * into draw queues for the back end once per frame. Attaching registers the loaders, which call
 * back into the resource system for the assets they depend on. Each frame picks its lights once,
 * then for each camera draws the visible mirrors' reflections before the main view that samples
 * them. Render does nothing without a back end, without an attached engine, or while the engine is
 * paused.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/render/Geometry.h"
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace eng {

namespace {

// Reads the whole file of `path` with one of `extensions`; reports and returns false if none.
bool ReadResource(Resources& r, const std::string& path,
                  std::initializer_list<std::string_view> extensions, std::string& file,
                  std::string& text) {
  // `file` keeps the resolved path, which callers use in their own parse errors. Failures are
  // already reported here, so callers just return null.
  file = r.ResolveFile(path, extensions);
  if (file.empty()) {
    r.ReportError(path, "file not found");
    return false;
  }
  if (!Resources::ReadFile(file, text)) {
    r.ReportError(path, "cannot read " + file);
    return false;
  }
  return true;
}

// Paths starting with "Primitive/" are built in code and touch no file: "Primitive/Cube" looks up
// "Cube". Other paths need a ".mesh.json" file.
std::shared_ptr<Mesh> LoadMesh(const std::string& path, Resources& r) {
  constexpr std::string_view kPrimitive = "Primitive/";
  if (path.rfind(kPrimitive, 0) == 0) {
    PrimitiveType type;
    if (!PrimitiveFromName(path.substr(kPrimitive.size()), type)) {
      r.ReportError(path, "no such primitive");
      return nullptr;
    }
    // Makes a separate mesh instead of handing out GetPrimitive's shared one, which is const and
    // must not change.
    return std::make_shared<Mesh>(MakePrimitive(type));
  }
  std::string file, text, error;
  if (!ReadResource(r, path, {".mesh.json"}, file, text)) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  if (!ParseMeshJson(text, file, *mesh, error)) {
    r.ReportError(path, error);
    return nullptr;
  }
  return mesh;
}

// The file's bytes are moved into the texture, so `bytes` must not be used after SetEncoded.
std::shared_ptr<Texture> LoadTexture(const std::string& path, Resources& r) {
  std::string file, bytes, error;
  if (!ReadResource(r, path, {".png", ".jpg"}, file, bytes)) return nullptr;
  auto tex = std::make_shared<Texture>();
  tex->name = path;
  if (!tex->SetEncoded(std::move(bytes), file, error)) {
    r.ReportError(path, error);
    return nullptr;
  }
  return tex;
}

// One path finds both the image and an optional ".sprite.json" beside it. No such file means a
// sprite with its default settings, but a file that cannot be read or parsed fails the whole
// sprite.
std::shared_ptr<Sprite> LoadSprite(const std::string& path, Resources& r) {
  auto tex = r.LoadResource<Texture>(path);
  if (!tex) return nullptr;  // already reported
  auto sprite = std::make_shared<Sprite>(tex);
  const std::string meta = r.ResolveFile(path, {".sprite.json"});
  if (meta.empty()) return sprite;
  std::string text, error;
  if (!Resources::ReadFile(meta, text)) {
    r.ReportError(path, "cannot read " + meta);
    return nullptr;
  }
  if (!ParseSpriteMeta(text, *sprite, error)) {
    r.ReportError(path, meta + ": " + error);
    return nullptr;
  }
  return sprite;
}

std::shared_ptr<Shader> LoadShader(const std::string& path, Resources& r) {
  std::string file, text, error;
  if (!ReadResource(r, path, {".shader.json"}, file, text)) return nullptr;
  auto shader = std::make_shared<Shader>();
  if (!ParseShaderJson(text, file, *shader, error)) {
    r.ReportError(path, error);
    return nullptr;
  }
  // Registered after a successful parse, so a broken shader is not added to the library that
  // LoadMaterial searches.
  ShaderLibrary::Register(shader);
  return shader;
}

// Looks into the JSON for the shader name, then passes the same text to ParseMaterialJson. Text
// that is not valid JSON skips the shader step and goes on to that parser.
std::shared_ptr<Material> LoadMaterial(const std::string& path, Resources& r) {
  std::string file, text, error;
  if (!ReadResource(r, path, {".mat.json"}, file, text)) return nullptr;
  // A shader that is not built in is loaded by its resource path first.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("shader") && doc["shader"].is_string()) {
    const std::string shaderName = doc["shader"].get<std::string>();
    if (!ShaderLibrary::Find(shaderName)) r.LoadResource<Shader>(shaderName);
  }
  auto material = std::make_shared<Material>();
  // Textures named by the material go through the resource system, like any other request for
  // them.
  const bool ok = ParseMaterialJson(text, file, *material, error, [&](const std::string& texPath) {
    return std::shared_ptr<const Texture>(r.LoadResource<Texture>(texPath));
  });
  if (!ok) {
    r.ReportError(path, error);
    return nullptr;
  }
  return material;
}

}  // namespace

// Loaders depend on each other through `Resources`: sprites need the texture loader, materials the
// texture and shader loaders. Register them together before loading anything.
void RegisterRenderLoaders(Resources& resources) {
  resources.RegisterLoader<Mesh>(LoadMesh);
  resources.RegisterLoader<Texture>(LoadTexture);
  resources.RegisterLoader<Sprite>(LoadSprite);
  resources.RegisterLoader<Shader>(LoadShader);
  resources.RegisterLoader<Material>(LoadMaterial);
}

RenderModule::RenderModule(RenderBackend* backend) : _backend(backend) {}

// Ambient light lives in static settings, so it is reset here; otherwise values set earlier would
// carry over into this engine.
void RenderModule::OnAttach(Engine& engine) {
  _engine = &engine;
  RegisterRenderComponents();
  RegisterRenderLoaders(engine.resources());
  RenderSettings::SetAmbient(AmbientData{});
}

// Clearing the pointer makes later Render calls return early.
void RenderModule::OnDetach(Engine&) { _engine = nullptr; }

void RenderModule::Render() {
  // Reset before the early returns, so a skipped frame reports zeros and not the previous frame's
  // numbers.
  _lastItems = 0;
  _lastStats = {};
  if (_backend == nullptr || _engine == nullptr) return;
  // Minimised or in the background: nothing is shown (and a phone has no surface to draw on).
  if (_engine->paused()) return;
  const InputState& in = _engine->input();
  // At least one pixel each way, so a zero-sized window cannot give an empty target or a division
  // by zero in an aspect ratio.
  const int w = std::max(1, in.ScreenWidth()), h = std::max(1, in.ScreenHeight());
  const Vec2 screen(w, h);

  RenderFrame frame;
  frame.ambient = RenderSettings::Ambient();
  frame.time = Time::time();
  // The first active directional light and the first active spot light in the list are used;
  // further ones, and other types, are passed over.
  bool haveDirectional = false, haveSpot = false;
  for (Light* l : Light::allLights()) {
    if (!l->isActiveAndEnabled()) continue;
    Transform* t = l->transform();
    if (l->lightType() == LightType::Directional && !haveDirectional) {
      haveDirectional = true;
      frame.directional = {true, t->forward(), l->color(), l->intensity(),
                           l->shadows() != LightShadows::None, l->shadowStrength()};
    } else if (l->lightType() == LightType::Spot && !haveSpot) {
      haveSpot = true;
      frame.spot = {true, t->position(), t->forward(), l->color(), l->intensity(), l->range(),
                    l->spotAngle()};
    }
  }
  // Refilled once per frame by the callback and then shared by all cameras.
  _debugLines.points.clear();
  _debugLines.colors.clear();
  if (_debugDraw) _debugDraw(_debugLines);
  const std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty()) {
    // Nothing looks at the scene: show the clear colour rather than last frame's picture.
    frame.camera.backgroundColor = Color::Black();
    _backend->Render(frame, w, h);
    return;
  }
  // Fills a frame's queue with the active renderers whose layer bit is in `mask`: layer 3 is
  // tested against 8. `f.camera` has to be set beforehand. It runs once per view, so BeforeDraw
  // can be called several times in a frame.
  auto gather = [&](RenderFrame& f, uint32_t mask, const Renderer* skip) {
    RenderContext ctx{f.camera, screen, f.queue};
    for (Renderer* r : Renderer::allRenderers()) {
      if (r == skip || !r->isActiveAndEnabled()) continue;
      if ((mask & (1u << r->layer())) == 0) continue;
      r->BeforeDraw();
      r->Collect(ctx);
    }
  };
  for (size_t camIndex = 0; camIndex < cameras.size(); ++camIndex) {
    Camera* cam = cameras[camIndex];
    const CameraView view = cam->View();
    const uint32_t mask = cam->cullingMask();
    // Reflections depend on the viewpoint and a mirror's target is not tied to a camera, so they
    // are redrawn here for each camera, just before its main view.
    for (MirrorReflection* mirror : MirrorReflection::allMirrors()) {
      Renderer* surface = mirror->surface();
      if (!mirror->isActiveAndEnabled() || !surface || !surface->isActiveAndEnabled()) continue;
      if ((mask & (1u << surface->layer())) == 0) continue;
      Transform* t = mirror->transform();
      const Vec3 normal = t->up();
      // Seen from behind, a mirror shows nothing.
      if (glm::dot(view.position - t->position(), normal) <= 0) continue;
      RenderFrame reflection;
      reflection.camera = view;
      // Clearing is forced because a camera that does not clear would leave the previous
      // reflection in the texture.
      reflection.camera.clearColor = true;
      reflection.camera.clearDepth = true;
      reflection.ambient = frame.ambient;
      reflection.time = frame.time;
      if (!mirror->disablePixelLights()) {
        reflection.directional = frame.directional;
        reflection.spot = frame.spot;
      }
      reflection.directional.shadows = false;
      reflection.mirrored = true;
      reflection.mirror = ReflectionMatrix(t->position(), normal);
      // The plane is positive on the mirror's front side. With normal (0,1,0), height 2 and offset
      // 0.1 it is (0,1,0,-2.1): a point at y = 3 gives 0.9, one at y = 1 gives -1.1.
      const Vec3 onPlane = t->position() + normal * mirror->clipPlaneOffset();
      reflection.clipPlane = Vec4(normal, -glm::dot(normal, onPlane));
      const std::shared_ptr<Texture>& target = mirror->Target();
      reflection.target = target.get();
      // The mirror's own surface is left out, as it would otherwise be drawn into the very texture
      // it displays.
      gather(reflection, mask & mirror->reflectLayers(), surface);
      _backend->Render(reflection, w, h);
      for (const auto& m : surface->materials()) {
        if (m && m->GetTexture("_ReflectionTex") != target) m->SetTexture("_ReflectionTex", target);
      }
    }
    // Lights, ambient and time stay from the setup above; the queue and camera are replaced for
    // each view.
    frame.queue.Clear();
    frame.camera = view;
    gather(frame, mask, nullptr);
    // Debug lines count as layer 0, so a camera that masks out that layer does not show them.
    if (_debugLines.SegmentCount() > 0 && (mask & 1u) != 0) {
      // One mesh per camera, because the segments are built for that camera's position. The queue
      // holds a raw pointer, so the mesh has to outlive this block; unique_ptr keeps its address
      // fixed when the vector grows.
      if (_debugMeshes.size() <= camIndex) _debugMeshes.resize(camIndex + 1);
      if (!_debugMeshes[camIndex]) _debugMeshes[camIndex] = std::make_unique<Mesh>();
      Mesh& mesh = *_debugMeshes[camIndex];
      BuildSegmentsMesh(_debugLines.points, _debugLines.colors, _debugLines.width, view.position, mesh);
      DrawItem item;
      item.mesh = &mesh;
      item.material = DefaultLineMaterial().get();
      item.castShadows = false;
      item.receiveShadows = false;
      item.sortingOrder = 1000;  // after the scene's own transparent items
      frame.queue.Add(item);
    }
    // Counts the main views' items, debug lines included; mirror queues are not added.
    _lastItems += frame.queue.Size();
    _backend->Render(frame, w, h);
    const RenderStats s = _backend->LastStats();
    _lastStats.drawCalls += s.drawCalls;
    _lastStats.triangles += s.triangles;
    _lastStats.shadowDrawCalls += s.shadowDrawCalls;
  }
}

}  // namespace eng
