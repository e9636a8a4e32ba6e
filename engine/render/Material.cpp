/*
 * Stores a material as a shader plus a list of named values, and reads one from JSON. Setting a
 * value replaces the entry of that name or appends one, and raises the version so that a change
 * can be noticed. The typed getters search the list by name and return a fallback, or an empty
 * result, when the name is absent or holds an unsuitable type. The parser fills a local material
 * through the same setters and assigns it to the caller's only once everything has been accepted.
 */
#include "engine/render/Material.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

namespace eng {

Material::Material() : Material(ShaderLibrary::Find("Unlit")) {}

// The default and by-name constructors delegate here, so a name the library does not find also
// ends up with "Unlit". The test reads the member because the parameter has been moved from.
Material::Material(std::shared_ptr<const Shader> shader) : _shader(std::move(shader)) {
  if (!_shader) _shader = ShaderLibrary::Find("Unlit");
}

Material::Material(const std::string& shaderName) : Material(ShaderLibrary::Find(shaderName)) {}

// The property list is copied, so setting a value on the copy leaves the original alone, while the
// shader and textures stay shared through their pointers. The Resource base starts fresh instead
// of being copied.
Material::Material(const Material& other)
    : Resource(), name(other.name), _shader(other._shader), _renderQueue(other._renderQueue),
      _properties(other._properties), _version(other._version) {}

Material& Material::operator=(const Material& other) {
  name = other.name;
  _shader = other._shader;
  _renderQueue = other._renderQueue;
  _properties = other._properties;
  // Counts on from this object's own version instead of taking the other's. If both stood at 3,
  // copying the number would hide the change; this gives 4.
  ++_version;
  return *this;
}

// A null shader keeps the current one, though the version still rises. Properties survive a change
// of shader.
void Material::SetShader(std::shared_ptr<const Shader> shader) {
  if (shader) _shader = std::move(shader);
  ++_version;
}

int Material::RenderQueue() const {
  // A negative value means no override, so the shader's queue applies.
  if (_renderQueue >= 0) return _renderQueue;
  return _shader ? _shader->queue : kQueueGeometry;
}

// Names stay unique because a match is overwritten where it stands, even if the new value has
// another type. Appending can move the list, so a pointer from Find must not be kept across a
// call.
void Material::Set(const std::string& name, Value value) {
  ++_version;
  for (Property& p : _properties) {
    if (p.name == name) {
      p.value = std::move(value);
      return;
    }
  }
  _properties.push_back({name, std::move(value)});
}

void Material::SetFloatArray(const std::string& name, std::span<const float> values) {
  ++_version;
  for (Property& p : _properties) {
    if (p.name != name) continue;
    // Reuse the buffer: the sight cone rewrites its 256 floats every frame.
    if (auto* v = std::get_if<std::vector<float>>(&p.value)) {
      v->assign(values.begin(), values.end());
    } else {
      p.value = std::vector<float>(values.begin(), values.end());
    }
    return;
  }
  _properties.push_back({name, std::vector<float>(values.begin(), values.end())});
}

const Material::Property* Material::Find(const std::string& name) const {
  for (const Property& p : _properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

float Material::GetFloat(const std::string& name, float fallback) const {
  const Property* p = Find(name);
  if (!p) return fallback;
  if (auto* f = std::get_if<float>(&p->value)) return *f;
  // A vector read as a float gives its x; GetVector goes the other way, turning 0.5 into (0.5, 0,
  // 0, 0).
  if (auto* v = std::get_if<Vec4>(&p->value)) return v->x;
  return fallback;
}

Vec4 Material::GetVector(const std::string& name, Vec4 fallback) const {
  const Property* p = Find(name);
  if (!p) return fallback;
  if (auto* v = std::get_if<Vec4>(&p->value)) return *v;
  if (auto* f = std::get_if<float>(&p->value)) return Vec4(*f, 0, 0, 0);
  return fallback;
}

Color Material::GetColor(const std::string& name, Color fallback) const {
  const Property* p = Find(name);
  if (!p) return fallback;
  // Colours are held as Vec4. Unlike GetVector, this does not widen a float but returns the
  // fallback.
  if (auto* v = std::get_if<Vec4>(&p->value)) return {v->x, v->y, v->z, v->w};
  return fallback;
}

std::span<const float> Material::GetFloatArray(const std::string& name) const {
  const Property* p = Find(name);
  if (!p) return {};
  // The span views the stored buffer without copying it, so setting this property again can leave
  // it stale.
  if (auto* v = std::get_if<std::vector<float>>(&p->value)) return *v;
  return {};
}

std::shared_ptr<const Texture> Material::GetTexture(const std::string& name) const {
  const Property* p = Find(name);
  if (!p) return nullptr;
  if (auto* t = std::get_if<std::shared_ptr<const Texture>>(&p->value)) return *t;
  return nullptr;
}

// On failure `out` is untouched and `error` holds the source and the reason; on success `error` is
// not written.
bool ParseMaterialJson(const std::string& text, const std::string& source, Material& out,
                       std::string& error, const TextureResolver& loadTexture) {
  auto fail = [&](const std::string& what) {
    error = source + ": " + what;
    return false;
  };
  // The false argument turns parse exceptions off, so malformed text comes back as a discarded
  // value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("a material file holds one JSON object");
  auto shaderIt = doc.find("shader");
  if (shaderIt == doc.end() || !shaderIt->is_string()) return fail("\"shader\" (a name) is missing");
  auto shader = ShaderLibrary::Find(shaderIt->get<std::string>());
  if (!shader) return fail("unknown shader \"" + shaderIt->get<std::string>() + "\"");
  Material m(shader);
  // The source serves as the name unless the document gives one.
  m.name = source;
  if (auto n = doc.find("name"); n != doc.end()) {
    if (!n->is_string()) return fail("\"name\" must be a string");
    m.name = n->get<std::string>();
  }
  if (auto q = doc.find("renderQueue"); q != doc.end()) {
    if (!q->is_number_integer()) return fail("\"renderQueue\" must be an integer");
    m.SetRenderQueue(q->get<int>());
  }
  if (auto props = doc.find("properties"); props != doc.end()) {
    if (!props->is_object()) return fail("\"properties\" must be an object");
    for (const auto& [key, v] : props->items()) {
      const std::string where = "property \"" + key + "\": ";
      if (v.is_number()) {
        m.SetFloat(key, v.get<float>());
      } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        Color c;
        // A leading '#' decides between colour and texture path, so a path cannot begin with that
        // character.
        if (!s.empty() && s[0] == '#') {
          if (!Color::FromHex(s.c_str(), c)) return fail(where + "bad colour \"" + s + "\"");
          m.SetColor(key, c);
        } else {
          // Without a resolver each texture property counts as a load failure.
          std::shared_ptr<const Texture> tex = loadTexture ? loadTexture(s) : nullptr;
          if (!tex) return fail(where + "cannot load texture \"" + s + "\"");
          m.SetTexture(key, std::move(tex));
        }
      } else if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
        // Three parts get w = 1, so [0.2, 0.4, 0.6] reads as an opaque colour; two parts leave z
        // and w at 0. Arrays of other lengths end in the error below.
        Vec4 vec(0, 0, 0, v.size() == 3 ? 1.0f : 0.0f);
        for (size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_number()) return fail(where + "vector parts must be numbers");
          vec[static_cast<int>(i)] = v[i].get<float>();
        }
        m.SetVector(key, vec);
      } else if (v.is_object() && v.contains("array") && v["array"].is_array() &&
                 v["array"].size() <= 4096) {
        std::vector<float> values;
        for (const auto& e : v["array"]) {
          if (!e.is_number()) return fail(where + "array elements must be numbers");
          values.push_back(e.get<float>());
        }
        m.SetFloatArray(key, values);
      } else {
        return fail(where + "expected a number, \"#colour\", texture path, [vector] or "
                            "{\"array\": [...]} (at most 4096 numbers)");
      }
    }
  }
  // Assignment raises the version of `out`, so whoever shares that material can notice the new
  // contents.
  out = m;
  return true;
}

}  // namespace eng
