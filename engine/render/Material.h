#pragma once
// A material: a shader and named properties (colours and vectors, floats, float arrays,
// textures). The property names are the shader's uniform names ("_Color", "_MainTex", ...).
// Copying a material gives an independent copy, which is how objects get private materials.

#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Material : public Resource {
 public:
  using Value = std::variant<float, Vec4, std::vector<float>, std::shared_ptr<const Texture>>;
  struct Property {
    std::string name;
    Value value;
  };

  Material();  // "Unlit"
  explicit Material(std::shared_ptr<const Shader> shader);
  explicit Material(const std::string& shaderName);
  // A private copy: same shader and property values, a resource of its own.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;

  const std::shared_ptr<const Shader>& GetShader() const { return _shader; }
  void SetShader(std::shared_ptr<const Shader> shader);
  // The shader's queue unless set (>= 0).
  int RenderQueue() const;
  void SetRenderQueue(int queue) { _renderQueue = queue; }

  void SetFloat(const std::string& name, float v) { Set(name, v); }
  void SetVector(const std::string& name, Vec4 v) { Set(name, v); }
  void SetColor(const std::string& name, Color c) { Set(name, c.ToVec4()); }
  void SetFloatArray(const std::string& name, std::span<const float> values);
  void SetTexture(const std::string& name, std::shared_ptr<const Texture> texture) {
    Set(name, std::move(texture));
  }

  bool HasProperty(const std::string& name) const { return Find(name) != nullptr; }
  float GetFloat(const std::string& name, float fallback = 0) const;
  Vec4 GetVector(const std::string& name, Vec4 fallback = Vec4(0)) const;
  Color GetColor(const std::string& name, Color fallback = Color::White()) const;
  // Empty span when unset.
  std::span<const float> GetFloatArray(const std::string& name) const;
  std::shared_ptr<const Texture> GetTexture(const std::string& name) const;

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<const Texture> t) { SetTexture("_MainTex", std::move(t)); }

  const std::vector<Property>& Properties() const { return _properties; }
  // Bumped by every change; lets a back end skip re-binding an unchanged material.
  uint64_t Version() const { return _version; }

 private:
  void Set(const std::string& name, Value value);
  const Property* Find(const std::string& name) const;

  std::shared_ptr<const Shader> _shader;
  int _renderQueue = -1;
  std::vector<Property> _properties;
  uint64_t _version = 1;
};

// Reads a material file (JSON; format in docs/rendering.md). `loadTexture` resolves texture
// resource paths; it may return null, which is an error naming the path.
using TextureResolver = std::function<std::shared_ptr<const Texture>(const std::string& path)>;
bool ParseMaterialJson(const std::string& text, const std::string& source, Material& out,
                       std::string& error, const TextureResolver& loadTexture = {});

}  // namespace eng
