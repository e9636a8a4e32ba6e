#pragma once
// A shader: GLSL sources (330 core, kept within what GLES 3.0 offers) and the fixed render
// state it draws with. Shaders are found by name; the built-in ones are always there and more
// can be registered (for example from shader files).

#include "engine/core/Resources.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Draw order buckets: everything below kQueueTransparent is opaque and drawn first, front to
// back; the rest is drawn back to front with depth writes as the shader says.
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueTransparent = 3000;

struct ShaderDesc {
  std::string name;
  std::string vertexSource;
  std::string fragmentSource;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  bool depthTest = true;
  int queue = kQueueGeometry;
  // Opaque shaders that cast into the directional light's shadow map.
  bool castsShadows = false;
  // Values of material uniforms a material leaves unset (floats use x; every element of a
  // float array gets x). Unlisted ones are zero; unset textures are white.
  struct Default {
    std::string name;
    Vec4 value;
  };
  std::vector<Default> defaults;

  bool IsTransparent() const { return queue >= kQueueTransparent; }
};

// A shader resource ("Shader/..." files); copies are new resources.
struct Shader : public Resource, public ShaderDesc {
  Shader() = default;
  Shader(const Shader& other) : Resource(), ShaderDesc(other) {}
  Shader& operator=(const Shader& other) {
    ShaderDesc::operator=(other);
    return *this;
  }
};

// Built-in names: "Lit", "Unlit", "Transparent", "Sprite", "Line", "Particle",
// "ParticleAdditive", "SightCone", "MirrorSurface".
class ShaderLibrary {
 public:
  static std::shared_ptr<const Shader> Find(const std::string& name);
  // Adds or replaces a shader under its name.
  static void Register(std::shared_ptr<const Shader> shader);
  static std::vector<std::string> Names();
};

// Reads a shader file: JSON with "name", "vertex", "fragment" (GLSL bodies) and optional
// "blend" ("Opaque", "Alpha", "Additive"), "cull" ("Back", "Front", "Off"), "depthWrite",
// "depthTest", "queue", "castsShadows".
bool ParseShaderJson(const std::string& text, const std::string& source, Shader& out,
                     std::string& error);

// Number of angular slices of the sight cone's "_SightDepthBuffer".
inline constexpr int kSightSlices = 256;

}  // namespace eng
