#pragma once
// The renderer's components: Camera, Light, RenderSettings (ambient colours) and the renderers
// (MeshRenderer, SpriteRenderer, LineRenderer). Each registers its fields for templates under
// the names below; RegisterRenderComponents() gives them their template type names.
//
// Other modules add renderers by deriving from Renderer and overriding Collect, which queues
// what to draw for one camera (particles and trails fill a ParticleBatch or a strip mesh
// there). A subclass that overrides OnEnable/OnDisable must call Renderer's.

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// Gives the render components and enums their template names ("Camera", "Light",
// "RenderSettings", "MeshRenderer", "SpriteRenderer", "LineRenderer"). Safe to call again.
void RegisterRenderComponents();

class Camera final : public Component {
 public:
  static void Reflect(Reflector& r);

  // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
  static Camera* main();
  // Enabled cameras in drawing order (ascending depth, then the order they were enabled).
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float nearClipPlane() const { return _nearClipPlane; }
  float farClipPlane() const { return _farClipPlane; }
  void SetClipPlanes(float nearPlane, float farPlane) {
    _nearClipPlane = nearPlane;
    _farClipPlane = farPlane;
  }
  bool orthographic() const { return _orthographic; }
  void SetOrthographic(bool on) { _orthographic = on; }
  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  Color backgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color c) { _backgroundColor = c; }
  CameraClearFlags clearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
  float depth() const { return _depth; }
  void SetDepth(float d) { _depth = d; }
  // Layers drawn, one bit per layer.
  uint32_t cullingMask() const { return static_cast<uint32_t>(_cullingMask); }
  void SetCullingMask(uint32_t mask) { _cullingMask = static_cast<int64_t>(mask); }

  // Screen size in pixels (the engine's input state), and its ratio.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // The camera as the renderer sees it (pose from the transform).
  CameraView View() const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;  // 0..1 across the screen
  ViewRay ScreenPointToRay(Vec2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  bool _orthographic = false;
  float _orthographicSize = 5.0f;
  Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
  float _depth = 0.0f;
  int64_t _cullingMask = 0xFFFFFFFF;
  uint64_t _enableOrder = 0;
};

class Light final : public Component {
 public:
  static void Reflect(Reflector& r);
  static const std::vector<Light*>& allLights();

  LightType lightType() const { return _type; }
  void SetType(LightType t) { _type = t; }
  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  float intensity() const { return _intensity; }
  void SetIntensity(float v) { _intensity = v; }
  float range() const { return _range; }
  void SetRange(float v) { _range = v; }
  // Full cone angle of a spot light, degrees.
  float spotAngle() const { return _spotAngle; }
  void SetSpotAngle(float degrees) { _spotAngle = degrees; }
  LightShadows shadows() const { return _shadows; }
  void SetShadows(LightShadows s) { _shadows = s; }
  float shadowStrength() const { return _shadowStrength; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType _type = LightType::Directional;
  Color _color = Color::White();
  float _intensity = 1.0f;
  float _range = 10.0f;
  float _spotAngle = 30.0f;
  LightShadows _shadows = LightShadows::None;
  float _shadowStrength = 1.0f;
};

// The scene's ambient light: three colours by normal height (sky up, equator sideways, ground
// down). The static accessors read and change what the next frames use; a RenderSettings
// component in a scene applies its fields when it is enabled.
class RenderSettings final : public Component {
 public:
  static void Reflect(Reflector& r);

  static Color ambientSkyColor();
  static Color ambientEquatorColor();
  static Color ambientGroundColor();
  static void SetAmbientSkyColor(Color c);
  static void SetAmbientEquatorColor(Color c);
  static void SetAmbientGroundColor(Color c);
  static AmbientData Ambient();
  static void SetAmbient(const AmbientData& ambient);

 protected:
  void OnEnable() override;

 private:
  Color _ambientSkyColor{0.21f, 0.23f, 0.26f, 1};
  Color _ambientEquatorColor{0.11f, 0.12f, 0.13f, 1};
  Color _ambientGroundColor{0.05f, 0.04f, 0.04f, 1};
};

// What a renderer draws into for one camera.
struct RenderContext {
  const CameraView& camera;
  Vec2 screenSize;
  RenderQueue& queue;
};

class Renderer : public Component {
 public:
  static void Reflect(Reflector& r);  // "_materials", "_castShadows", "_receiveShadows", "_sortingOrder"
  // Enabled renderers, in the order they were enabled.
  static const std::vector<Renderer*>& allRenderers();

  // The materials as assigned (shared with whoever else uses them).
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's private copies: the first call replaces every shared material by a copy;
  // later calls return the same copies.
  const std::vector<std::shared_ptr<Material>>& materials();
  std::shared_ptr<Material> material();

  bool castShadows() const { return _castShadows; }
  void SetCastShadows(bool on) { _castShadows = on; }
  bool receiveShadows() const { return _receiveShadows; }
  void SetReceiveShadows(bool on) { _receiveShadows = on; }
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  // Queues this renderer's draw items for one camera.
  virtual void Collect(RenderContext& context) = 0;
  // Run by the render module before this renderer is queued for a camera or a mirror: works out
  // what only its drawing needs (a cone's outline), so a frame that draws nothing, as headless,
  // never pays for it. The hook must be cheap when nothing changed since its last call. A copy
  // of the renderer starts without one (it would act on the original's owner).
  void SetBeforeDraw(std::function<void()> hook) { _beforeDraw = std::move(hook); }
  void BeforeDraw() {
    if (_beforeDraw) _beforeDraw();
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const Component& original) override;
  // A draw item with this renderer's shadow flags and sorting order.
  DrawItem Item(const Mesh& mesh, const Material& material, const Mat4& model, int subMesh = 0) const;

  std::vector<std::shared_ptr<Material>> _materials;
  bool _castShadows = true;
  bool _receiveShadows = true;
  int _sortingOrder = 0;
  bool _materialsPrivate = false;
  std::function<void()> _beforeDraw;
};

// Draws a mesh; sub-mesh i with material i.
class MeshRenderer final : public Renderer {
 public:
  static void Reflect(Reflector& r);  // Renderer's fields and "_mesh"
  const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
  void Collect(RenderContext& context) override;

 private:
  std::shared_ptr<Mesh> _mesh;
};

// A flat sprite in the object's XY plane, facing -Z, tinted by "_color" (default material:
// the "Sprite" shader).
class SpriteRenderer final : public Renderer {
 public:
  static void Reflect(Reflector& r);  // Renderer's and "_sprite", "_color", "_flipX", "_flipY"
  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
  Color color() const { return _color; }
  void SetColor(Color c) { _color = c; }
  bool flipX() const { return _flipX; }
  void SetFlipX(bool f) { _flipX = f; }
  bool flipY() const { return _flipY; }
  void SetFlipY(bool f) { _flipY = f; }
  void Collect(RenderContext& context) override;

 private:
  std::shared_ptr<Sprite> _sprite;
  Color _color = Color::White();
  bool _flipX = false, _flipY = false;
  Mesh _mesh;
  const Sprite* _builtFor = nullptr;
  Vec4 _builtKey{-1};
};

// A line through its positions, drawn as a strip turned towards the camera (default
// material: the "Line" shader).
class LineRenderer final : public Renderer {
 public:
  static void Reflect(Reflector& r);  // Renderer's and "_positions", "_useWorldSpace",
                                      // "_startWidth", "_endWidth", "_startColor", "_endColor", "_loop"
  int positionCount() const { return static_cast<int>(_positions.size()); }
  void SetPositionCount(int count);
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, const Vec3& position);  // ignored outside 0..count-1
  void SetPositions(const std::vector<Vec3>& positions) { _positions = positions; }
  const std::vector<Vec3>& positions() const { return _positions; }
  bool useWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool on) { _useWorldSpace = on; }
  void SetWidth(float start, float end) {
    _startWidth = start;
    _endWidth = end;
  }
  float startWidth() const { return _startWidth; }
  float endWidth() const { return _endWidth; }
  void SetColors(Color start, Color end) {
    _startColor = start;
    _endColor = end;
  }
  Color startColor() const { return _startColor; }
  Color endColor() const { return _endColor; }
  bool loop() const { return _loop; }
  void SetLoop(bool on) { _loop = on; }
  void Collect(RenderContext& context) override;
  const Mesh& builtMesh() const { return _mesh; }

 private:
  std::vector<Vec3> _positions;
  bool _useWorldSpace = true;
  float _startWidth = 0.1f, _endWidth = 0.1f;
  Color _startColor = Color::White(), _endColor = Color::White();
  bool _loop = false;
  Mesh _mesh;
  std::vector<Vec3> _scratch;
};

// A planar mirror: each frame, before a camera draws, the scene on `_reflectLayers` is drawn
// into a texture from the camera mirrored in the object's XZ plane (its up axis is the mirror's
// normal), without what lies behind the plane (moved `_clipPlaneOffset` along the normal). The
// renderer on the same object gets the texture as "_ReflectionTex" on its private materials;
// the "MirrorSurface" shader shows it. `_disablePixelLights` draws the reflection with ambient
// light only.
class MirrorReflection final : public Component {
 public:
  static void Reflect(Reflector& r);  // "_textureSize", "_clipPlaneOffset", "_reflectLayers",
                                      // "_disablePixelLights"
  static const std::vector<MirrorReflection*>& allMirrors();

  int textureSize() const { return _textureSize; }
  void SetTextureSize(int size) { _textureSize = size; }
  float clipPlaneOffset() const { return _clipPlaneOffset; }
  uint32_t reflectLayers() const { return static_cast<uint32_t>(_reflectLayers); }
  void SetReflectLayers(uint32_t mask) { _reflectLayers = static_cast<int64_t>(mask); }
  bool disablePixelLights() const { return _disablePixelLights; }
  void SetDisablePixelLights(bool on) { _disablePixelLights = on; }

  // The texture of the current size (made or remade on demand), and the renderer it feeds.
  const std::shared_ptr<Texture>& Target();
  Renderer* surface() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _textureSize = 256;
  float _clipPlaneOffset = 0.07f;
  int64_t _reflectLayers = 0xFFFFFFFF;
  bool _disablePixelLights = true;
  std::shared_ptr<Texture> _target;
};

// Shared default materials of the renderers ("Sprite" and "Line" shaders, white).
std::shared_ptr<Material> DefaultSpriteMaterial();
std::shared_ptr<Material> DefaultLineMaterial();

}  // namespace eng
