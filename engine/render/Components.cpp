/*
 * Turns scene components into data for drawing: camera views, ambient colours and queued draw
 * items. Cameras, lights, renderers and mirrors enter a shared list in OnEnable and leave it in
 * OnDisable, so the lists hold them in the order they were enabled. For a camera, Collect on a
 * renderer refreshes its geometry where needed and adds items to the context's queue. Those items
 * hold plain pointers to meshes and materials, so the components must outlive the queue's use.
 * Ambient colours live in one shared value that RenderSettings overwrites. Nothing here takes a
 * lock, so calls must come from one thread at a time.
 */
#include "engine/render/Components.h"

#include <algorithm>

namespace eng {

namespace {

// The search before adding keeps an item listed once even if it is enabled twice; otherwise one
// removal would leave a stale pointer behind.
template <typename T>
void AddTo(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Erasing shifts later items down and keeps their order, which Camera::main() relies on. An item
// that isn't listed is ignored.
template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// The lists are statics inside functions, so each is built on its first use and doesn't depend on
// the initialisation order of globals in other source files.
std::vector<Camera*>& CameraList() {
  static std::vector<Camera*> list;
  return list;
}
std::vector<Light*>& LightList() {
  static std::vector<Light*> list;
  return list;
}
std::vector<Renderer*>& RendererList() {
  static std::vector<Renderer*> list;
  return list;
}
std::vector<MirrorReflection*>& MirrorList() {
  static std::vector<MirrorReflection*> list;
  return list;
}
// Starts with AmbientData's default colours and keeps the last ones set.
AmbientData& CurrentAmbient() {
  static AmbientData ambient;
  return ambient;
}
// Incremented before use, so the first camera enabled gets 1 and 0 means not yet enabled.
uint64_t gEnableCounter = 0;

// Sizes are at least 1 pixel, so aspect() and WorldToViewportPoint() can't divide by zero. With no
// current engine a portrait screen is assumed, with an aspect of 1080 / 1920 = 0.5625.
Vec2 ScreenSize() {
  if (Engine* e = Engine::Current()) {
    const InputState& in = e->input();
    return {float(std::max(1, in.ScreenWidth())), float(std::max(1, in.ScreenHeight()))};
  }
  return {1080, 1920};
}

}  // namespace

void RegisterRenderComponents() {
  // These numbers must match the enum declarations, because the names are tied to plain integers
  // here.
  RegisterEnum<CameraClearFlags>({{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  RegisterEnum<LightType>({{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
  RegisterEnum<LightShadows>({{"None", 0}, {"Hard", 1}, {"Soft", 2}});
  RegisterComponent<Camera>("Camera");
  RegisterComponent<Light>("Light");
  RegisterComponent<RenderSettings>("RenderSettings");
  RegisterComponent<MeshRenderer>("MeshRenderer");
  RegisterComponent<SpriteRenderer>("SpriteRenderer");
  RegisterComponent<LineRenderer>("LineRenderer");
  RegisterComponent<MirrorReflection>("MirrorReflection");
}

// ---- Camera ----

void Camera::Reflect(Reflector& r) {
  // The strings are the names templates use, so renaming one breaks existing templates.
  // _enableOrder is left out because OnEnable assigns it.
  r.field("_fieldOfView", &Camera::_fieldOfView)
      .field("_nearClipPlane", &Camera::_nearClipPlane)
      .field("_farClipPlane", &Camera::_farClipPlane)
      .field("_orthographic", &Camera::_orthographic)
      .field("_orthographicSize", &Camera::_orthographicSize)
      .field("_backgroundColor", &Camera::_backgroundColor)
      .field("_clearFlags", &Camera::_clearFlags)
      .field("_depth", &Camera::_depth)
      .field("_cullingMask", &Camera::_cullingMask);
}

// Among several tagged cameras the one enabled earliest wins. Disabling and enabling a camera
// moves it to the end of the list, which can change the result.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : CameraList()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// Returns a sorted copy, so the shared list keeps its enabling order. Cameras enabled as A (depth
// 0), B (depth -1), C (depth 0) come out as B, A, C.
std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> list;
  for (Camera* c : CameraList()) {
    if (c->isActiveAndEnabled()) list.push_back(c);
  }
  std::stable_sort(list.begin(), list.end(), [](const Camera* a, const Camera* b) {
    if (a->_depth != b->_depth) return a->_depth < b->_depth;
    return a->_enableOrder < b->_enableOrder;
  });
  return list;
}

// Takes a new number on every enabling, so a camera that is switched off and on draws after others
// of equal depth.
void Camera::OnEnable() {
  _enableOrder = ++gEnableCounter;
  AddTo(CameraList(), this);
}
void Camera::OnDisable() { RemoveFrom(CameraList(), this); }

int Camera::pixelWidth() const { return int(ScreenSize().x); }
int Camera::pixelHeight() const { return int(ScreenSize().y); }
float Camera::aspect() const {
  const Vec2 s = ScreenSize();
  return s.x / s.y;
}

// A snapshot: later changes to the camera or its transform don't reach a view already taken.
CameraView Camera::View() const {
  CameraView v;
  v.position = transform()->position();
  v.rotation = transform()->rotation();
  v.orthographic = _orthographic;
  v.fieldOfView = _fieldOfView;
  v.orthographicSize = _orthographicSize;
  v.nearClip = _nearClipPlane;
  v.farClip = _farClipPlane;
  v.backgroundColor = _backgroundColor;
  // Skybox clears to the background colour just as SolidColor does. Depth keeps the colour and
  // clears only depth; Nothing keeps both.
  v.clearColor = _clearFlags == CameraClearFlags::SolidColor || _clearFlags == CameraClearFlags::Skybox;
  v.clearDepth = _clearFlags != CameraClearFlags::Nothing;
  return v;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return View().WorldToScreenPoint(world, ScreenSize());
}
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return View().ScreenToWorldPoint(screen, ScreenSize());
}
// Only x and y are scaled; z stays a distance in front of the camera. On a 1080 x 1920 screen,
// pixel (540, 480) becomes (0.5, 0.25).
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec2 s = ScreenSize();
  const Vec3 p = WorldToScreenPoint(world);
  return {p.x / s.x, p.y / s.y, p.z};
}
ViewRay Camera::ScreenPointToRay(Vec2 screen) const {
  return View().ScreenPointToRay(screen, ScreenSize());
}

// ---- Light ----

void Light::Reflect(Reflector& r) {
  r.field("_type", &Light::_type)
      .field("_color", &Light::_color)
      .field("_intensity", &Light::_intensity)
      .field("_range", &Light::_range)
      .field("_spotAngle", &Light::_spotAngle)
      .field("_shadows", &Light::_shadows)
      .field("_shadowStrength", &Light::_shadowStrength);
}
// This is the live list, not a copy: enabling or disabling a light while looping over it
// invalidates the iterators.
const std::vector<Light*>& Light::allLights() { return LightList(); }
void Light::OnEnable() { AddTo(LightList(), this); }
void Light::OnDisable() { RemoveFrom(LightList(), this); }

// ---- RenderSettings ----

void RenderSettings::Reflect(Reflector& r) {
  r.field("_ambientSkyColor", &RenderSettings::_ambientSkyColor)
      .field("_ambientEquatorColor", &RenderSettings::_ambientEquatorColor)
      .field("_ambientGroundColor", &RenderSettings::_ambientGroundColor);
}
Color RenderSettings::ambientSkyColor() { return CurrentAmbient().sky; }
Color RenderSettings::ambientEquatorColor() { return CurrentAmbient().equator; }
Color RenderSettings::ambientGroundColor() { return CurrentAmbient().ground; }
void RenderSettings::SetAmbientSkyColor(Color c) { CurrentAmbient().sky = c; }
void RenderSettings::SetAmbientEquatorColor(Color c) { CurrentAmbient().equator = c; }
void RenderSettings::SetAmbientGroundColor(Color c) { CurrentAmbient().ground = c; }
AmbientData RenderSettings::Ambient() { return CurrentAmbient(); }
void RenderSettings::SetAmbient(const AmbientData& ambient) { CurrentAmbient() = ambient; }
// The last component enabled wins. Disabling it doesn't bring back the earlier colours.
void RenderSettings::OnEnable() {
  SetAmbient({_ambientSkyColor, _ambientEquatorColor, _ambientGroundColor});
}

// ---- Renderer ----

void Renderer::Reflect(Reflector& r) {
  r.field("_materials", &Renderer::_materials)
      .field("_castShadows", &Renderer::_castShadows)
      .field("_receiveShadows", &Renderer::_receiveShadows)
      .field("_sortingOrder", &Renderer::_sortingOrder);
}

// Also the live list, so a loop over it must not enable or disable renderers.
const std::vector<Renderer*>& Renderer::allRenderers() { return RendererList(); }
void Renderer::OnEnable() { AddTo(RendererList(), this); }
void Renderer::OnDisable() { RemoveFrom(RendererList(), this); }

void Renderer::OnCloned(const Component& original) {
  // A copy starts sharing what the original drew with; it makes its own copies on demand.
  (void)original;
  // If this stayed true, materials() on the copy would hand out the original's private materials,
  // and a change to one object would show on both.
  _materialsPrivate = false;
  _beforeDraw = nullptr;
}

// Clearing the flag makes the next materials() call copy the new set instead of exposing shared
// materials as private.
void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _materials = std::move(materials);
  _materialsPrivate = false;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return _materials.empty() ? nullptr : _materials[0];
}

// Replaces slot 0 only, but the flag covers the whole list: the next materials() call copies the
// other slots again too, so pointers fetched earlier no longer refer to what is drawn.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (_materials.empty()) {
    _materials.push_back(std::move(material));
  } else {
    _materials[0] = std::move(material);
  }
  _materialsPrivate = false;
}

// The copies replace the entries in _materials, so Collect draws with them and sharedMaterials()
// returns them as well. Empty slots stay null, and two slots sharing a material end up with
// separate copies.
const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (!_materialsPrivate) {
    for (auto& m : _materials) {
      if (m) m = std::make_shared<Material>(*m);
    }
    _materialsPrivate = true;
  }
  return _materials;
}

// Asking for the first material makes private copies of all slots, so use sharedMaterial() just to
// read.
std::shared_ptr<Material> Renderer::material() {
  const auto& list = materials();
  return list.empty() ? nullptr : list[0];
}

// Stores the addresses of `mesh` and `material`, so neither may be a temporary; both must live
// until the queue has been drawn.
DrawItem Renderer::Item(const Mesh& mesh, const Material& material, const Mat4& model,
                        int subMesh) const {
  DrawItem item;
  item.mesh = &mesh;
  item.material = &material;
  item.model = model;
  item.subMesh = subMesh;
  item.sortingOrder = _sortingOrder;
  item.castShadows = _castShadows;
  item.receiveShadows = _receiveShadows;
  return item;
}

// One instance serves all callers, so a change to it affects every renderer that falls back on it.
// The static keeps it alive, which lets Collect pass on a raw pointer.
std::shared_ptr<Material> DefaultSpriteMaterial() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>("Sprite");
  return m;
}
std::shared_ptr<Material> DefaultLineMaterial() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>("Line");
  return m;
}

// ---- MeshRenderer ----

void MeshRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.field("_mesh", &MeshRenderer::_mesh);
}

// Sub-meshes without a material are not drawn: with 3 sub-meshes and 2 materials, only 0 and 1 are
// queued. A null material skips its own sub-mesh without shifting the others.
void MeshRenderer::Collect(RenderContext& context) {
  if (!_mesh) return;
  const Mat4& model = transform()->localToWorldMatrix();
  const int n = std::min(_mesh->SubMeshCount(), static_cast<int>(_materials.size()));
  for (int i = 0; i < n; ++i) {
    if (_materials[i]) context.queue.Add(Item(*_mesh, *_materials[i], model, i));
  }
}

// ---- SpriteRenderer ----

void SpriteRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.field("_sprite", &SpriteRenderer::_sprite)
      .field("_color", &SpriteRenderer::_color)
      .field("_flipX", &SpriteRenderer::_flipX)
      .field("_flipY", &SpriteRenderer::_flipY);
}

void SpriteRenderer::Collect(RenderContext& context) {
  if (!_sprite) return;
  // Rebuild the quad only when the sprite, its rectangle or the flips change.
  const Vec4 key = _sprite->PixelRect() + Vec4(_flipX ? 1e6f : 0, _flipY ? 1e6f : 0, 0, 0);
  // The flips are folded into the key as large offsets: a rectangle starting at 32 gives 1000032
  // when flipped in x, so toggling a flip triggers a rebuild. _builtFor is only compared, not
  // dereferenced.
  if (_builtFor != _sprite.get() || key != _builtKey) {
    BuildSpriteMesh(*_sprite, _mesh, _flipX, _flipY);
    _builtFor = _sprite.get();
    _builtKey = key;
  }
  // The tint is stored per vertex, so a colour change rewrites four values without rebuilding the
  // quad. The size test covers a mesh that doesn't have its four colours yet.
  if (_mesh.colors.size() != 4 || _mesh.colors[0] != _color) {
    _mesh.colors.assign(4, _color);
    _mesh.MarkChanged();
  }
  const Material* m = _materials.empty() || !_materials[0] ? DefaultSpriteMaterial().get()
                                                           : _materials[0].get();
  DrawItem item = Item(_mesh, *m, transform()->localToWorldMatrix());
  // The sprite's own texture stands in for the material's "_MainTex", so every sprite can
  // share one material.
  item.mainTexture = _sprite->texture.get();
  context.queue.Add(item);
}

// ---- LineRenderer ----

void LineRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.field("_positions", &LineRenderer::_positions)
      .field("_useWorldSpace", &LineRenderer::_useWorldSpace)
      .field("_startWidth", &LineRenderer::_startWidth)
      .field("_endWidth", &LineRenderer::_endWidth)
      .field("_startColor", &LineRenderer::_startColor)
      .field("_endColor", &LineRenderer::_endColor)
      .field("_loop", &LineRenderer::_loop);
}

// Added points start at the origin, existing ones are kept, and a negative count empties the line.
void LineRenderer::SetPositionCount(int count) { _positions.resize(std::max(0, count), Vec3(0)); }

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vec3(0);
  return _positions[index];
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index < 0 || index >= positionCount()) return;
  _positions[index] = position;
}

// The strip is rebuilt on every call because it turns towards this camera. There is one _mesh per
// renderer, so items queued for one camera must be drawn before Collect runs for the next.
void LineRenderer::Collect(RenderContext& context) {
  if (_positions.size() < 2) return;
  const std::vector<Vec3>* points = &_positions;
  // Local points are moved to world space first, since the camera position is in world space. Only
  // the points are transformed, so the object's scale doesn't change the line's width. _scratch is
  // a member so its memory is reused.
  if (!_useWorldSpace) {
    _scratch.resize(_positions.size());
    for (size_t i = 0; i < _positions.size(); ++i) _scratch[i] = transform()->TransformPoint(_positions[i]);
    points = &_scratch;
  }
  BuildLineMesh(*points, {_startWidth, _endWidth, _startColor, _endColor, _loop},
                context.camera.position, _mesh);
  const Material* m = _materials.empty() || !_materials[0] ? DefaultLineMaterial().get()
                                                           : _materials[0].get();
  // The vertices are already in world space; the object's own matrix would apply its transform a
  // second time.
  context.queue.Add(Item(_mesh, *m, Mat4(1.0f)));
}

}  // namespace eng

namespace eng {

// ---- MirrorReflection ----

void MirrorReflection::Reflect(Reflector& r) {
  r.field("_textureSize", &MirrorReflection::_textureSize)
      .field("_clipPlaneOffset", &MirrorReflection::_clipPlaneOffset)
      .field("_reflectLayers", &MirrorReflection::_reflectLayers)
      .field("_disablePixelLights", &MirrorReflection::_disablePixelLights);
}

const std::vector<MirrorReflection*>& MirrorReflection::allMirrors() { return MirrorList(); }
void MirrorReflection::OnEnable() { AddTo(MirrorList(), this); }
void MirrorReflection::OnDisable() { RemoveFrom(MirrorList(), this); }

// The size is clamped only here, so textureSize() may report another value: 0 gives a 16 x 16
// target and 10000 gives 4096 x 4096. The result refers to the member, so copy the pointer to keep
// a texture past a size change.
const std::shared_ptr<Texture>& MirrorReflection::Target() {
  const int size = std::clamp(_textureSize, 16, 4096);
  if (!_target || _target->Width() != size) _target = Texture::CreateRenderTarget(size, size);
  return _target;
}

Renderer* MirrorReflection::surface() const { return gameObject()->GetComponent<Renderer>(); }

}  // namespace eng
