/*
 * Turns template JSON into rotation and colour values, and keeps the table of component types that
 * templates are read against. A type is described first, which runs its Reflect function to fill
 * the field and method lists; a name is then mapped to that description. Registering or marking a
 * type before it is described throws, because both reach the description through at(). The JSON
 * readers report failure as a message, empty on success.
 */
#include "engine/core/Reflection.h"

#include "engine/log/Log.h"

#include <cxxabi.h>

#include <cstdlib>

namespace eng {

namespace detail {

std::string DescribeJson(const Json& value) {
  std::string text = value.dump();
  // Text over 40 bytes keeps its first 37 and gains three dots, so the result stays within 40; a
  // text of exactly 40 is left whole.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return "got " + text;
}

// Writes into out as it goes, so [1, 2, "x"] fails with two floats already stored. Callers
// therefore pass a scratch array with room for count floats and use it only on success.
bool ReadFloats(const Json& value, float* out, int count, std::string& error) {
  if (!value.is_array() || static_cast<int>(value.size()) != count) {
    error = "expected a list of " + std::to_string(count) + " numbers, " + DescribeJson(value);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!value[i].is_number()) {
      error = "expected a list of " + std::to_string(count) + " numbers, " + DescribeJson(value);
      return false;
    }
    out[i] = value[i].get<float>();
  }
  return true;
}

const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) {
  return TypeRegistry::Instance().EnumNames(type);
}

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // __cxa_demangle returns a malloc'd buffer that the caller must free, so the text is copied out
  // first. On failure the raw type name serves instead, and freeing null does nothing.
  std::string result = status == 0 && name ? name : type.name();
  std::free(name);
  return result;
}

}  // namespace detail

std::string FieldTraits<Quat>::Read(Quat& out, const Json& v, FieldReader&) {
  float f[4];
  std::string error;
  if (v.is_array() && v.size() == 3) {
    if (!detail::ReadFloats(v, f, 3, error)) return error;
    out = math::FromEuler({f[0], f[1], f[2]});
    return {};
  }
  if (v.is_array() && v.size() == 4) {
    if (!detail::ReadFloats(v, f, 4, error)) return error;
    // JSON puts w last while this constructor is given it first: [0, 0, 0, 2] becomes Quat(2, 0,
    // 0, 0), which normalises to the identity rotation.
    out = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
    return {};
  }
  return "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], " +
         detail::DescribeJson(v);
}

std::string FieldTraits<Color>::Read(Color& out, const Json& v, FieldReader&) {
  if (v.is_string()) {
    if (!Color::FromHex(v.get<std::string>().c_str(), out)) {
      return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", " + detail::DescribeJson(v);
    }
    return {};
  }
  float f[4] = {1, 1, 1, 1};
  std::string error;
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    if (!detail::ReadFloats(v, f, static_cast<int>(v.size()), error)) return error;
    out = Color(f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.0f);
    return {};
  }
  return "expected a colour [r, g, b] or [r, g, b, a] or \"#RRGGBB\", " + detail::DescribeJson(v);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : _fields) {
    if (f->name() == name) return f.get();
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const auto& m : _methods) {
    if (m->name() == name) return m.get();
  }
  return nullptr;
}

// A repeated name takes over the existing slot, so a derived class that lists a base field again
// overrides it without changing the field order. The old FieldInfo is destroyed, and pointers to
// it from FindField go stale.
void TypeInfo::AddField(std::unique_ptr<FieldInfo> field) {
  for (auto& f : _fields) {
    if (f->name() == field->name()) {
      f = std::move(field);
      return;
    }
  }
  _fields.push_back(std::move(field));
}

void TypeInfo::AddMethod(std::unique_ptr<MethodInfo> method) {
  for (auto& m : _methods) {
    if (m->name() == method->name()) {
      m = std::move(method);
      return;
    }
  }
  _methods.push_back(std::move(method));
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = _byName.find(std::string(name));
  return it == _byName.end() ? nullptr : it->second;
}

bool TypeRegistry::Register(const TypeInfo& type, std::string_view name) {
  const std::string key(name);
  auto it = _byName.find(key);
  if (it != _byName.end()) {
    if (it->second == &type) return true;
    Log::Error("Type registry: \"", key, "\" already names ", it->second->name(),
               "; not registering it again for ", type.name());
    return false;
  }
  _byName.emplace(key, &type);
  auto& info = *_byType.at(type.cppType());
  // Only the first name becomes the type's own: after registering "A" and then "B", both find the
  // type but name() stays "A".
  if (!info._registered) {
    info._name = key;
    info._registered = true;
  }
  return true;
}

void TypeRegistry::MarkAsBody(const TypeInfo& type) { _byType.at(type.cppType())->_countsAsBody = true; }

// A type registered under two names appears twice, and the order is that of the hash map.
std::vector<const TypeInfo*> TypeRegistry::RegisteredTypes() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, type] : _byName) out.push_back(type);
  return out;
}

TypeInfo& TypeRegistry::Describe(std::type_index type, std::string_view cppName,
                                 Component* (*factory)(), void (*reflect)(Reflector&),
                                 bool& created) {
  auto it = _byType.find(type);
  if (it != _byType.end()) {
    created = false;
    return *it->second;
  }
  auto info = std::make_unique<TypeInfo>(std::string(cppName), type);
  info->_factory = factory;
  TypeInfo& ref = *info;
  // The map owns the TypeInfo through a unique_ptr, so ref stays valid even if reflect describes
  // further types and the map rehashes.
  _byType.emplace(type, std::move(info));
  Reflector r(ref);
  reflect(r);
  created = true;
  return ref;
}

void TypeRegistry::SetEnumNames(std::type_index type,
                                std::vector<std::pair<std::string, int>> names) {
  _enums[type] = std::move(names);
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::EnumNames(
    std::type_index type) const {
  auto it = _enums.find(type);
  return it == _enums.end() ? nullptr : &it->second;
}

}  // namespace eng
