#pragma once
// Component reflection: each component class lists its fields and its methods called by name
// once, next to the class:
//
//   class GL_Guard_Patrol : public GL_GuardBase {
//    public:
//     static void Reflect(eng::Reflector& r) {
//       GL_GuardBase::Reflect(r);  // fields of the base first
//       r.field("_moveSpeed", &GL_Guard_Patrol::_moveSpeed)
//        .field("_roadPoints", &GL_Guard_Patrol::_roadPoints)
//        .method("PowerGridDeadFinish", &GL_Guard_Patrol::PowerGridDeadFinish);
//     }
//   };
//   eng::RegisterComponent<GL_Guard_Patrol>("GL_Guard_Patrol");  // once, at start-up
//
// Templates set fields by these names, Instantiate copies them, Invoke calls the methods.
// Supported field types: bool, integers, float, double, std::string, Vec2/3/4, Quat, Color,
// enums, std::vector of any of these, Ref<GameObject>, Ref<Transform>, Ref<AnyComponent> and
// std::shared_ptr<AnyResource>. Other types plug in by specialising eng::FieldTraits<T>.

#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::ordered_json;

class Resource;
class TypeInfo;

// What a field's value reader may ask of the template being read.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // Queues a reference by path from the template root ("" is the root, "Body/Head" a
  // descendant). Once the whole tree is built, `bind` gets the object and returns an error
  // message (empty when it could bind).
  virtual void DeferReference(std::string path, std::function<std::string(GameObject&)> bind) = 0;
  // Loads a resource of the given type; nullptr (already reported) when it cannot.
  virtual std::shared_ptr<Resource> LoadResource(std::type_index type, const std::string& path) = 0;

  template <typename R>
  std::shared_ptr<R> Load(const std::string& path) {
    return std::static_pointer_cast<R>(LoadResource(std::type_index(typeid(R)), path));
  }
};

// Maps originals to their copies while Instantiate runs.
class CloneContext {
 public:
  Object* Remap(Object* original) const {
    return original && original->_cloneTarget ? original->_cloneTarget : original;
  }
};

enum class FieldKind : uint8_t {
  Bool, Int, Float, String, Vector, Quat, Color, Enum, List, Reference, Resource, Custom
};

// FieldTraits<T>: how a field type is read from template JSON and copied by Instantiate.
//   static constexpr FieldKind kind;
//   static std::string Read(T& out, const Json& value, FieldReader& reader);  // "" = ok
//   static void Copy(const T& from, T& to, const CloneContext& ctx);
template <typename T, typename Enable = void>
struct FieldTraits;

namespace detail {
std::string DescribeJson(const Json& value);  // short "got ..." text for messages
bool ReadFloats(const Json& value, float* out, int count, std::string& error);
// Enum names registered with RegisterEnum; nullptr when none.
const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type);
template <typename T>
T* ComponentOf(GameObject& object);  // defined with GameObject
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static std::string Read(bool& out, const Json& v, FieldReader&) {
    if (!v.is_boolean()) return "expected true or false, " + detail::DescribeJson(v);
    out = v.get<bool>();
    return {};
  }
  static void Copy(const bool& from, bool& to, const CloneContext&) { to = from; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldKind kind = FieldKind::Int;
  static std::string Read(T& out, const Json& v, FieldReader&) {
    if (v.is_number_integer()) {
      out = static_cast<T>(v.get<int64_t>());
      return {};
    }
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (d == static_cast<double>(static_cast<int64_t>(d))) {
        out = static_cast<T>(d);
        return {};
      }
    }
    return "expected a whole number, " + detail::DescribeJson(v);
  }
  static void Copy(const T& from, T& to, const CloneContext&) { to = from; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldKind kind = FieldKind::Float;
  static std::string Read(T& out, const Json& v, FieldReader&) {
    if (!v.is_number()) return "expected a number, " + detail::DescribeJson(v);
    out = v.get<T>();
    return {};
  }
  static void Copy(const T& from, T& to, const CloneContext&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static std::string Read(std::string& out, const Json& v, FieldReader&) {
    if (!v.is_string()) return "expected a string, " + detail::DescribeJson(v);
    out = v.get<std::string>();
    return {};
  }
  static void Copy(const std::string& from, std::string& to, const CloneContext&) { to = from; }
};

template <int N>
struct VectorFieldTraits {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr FieldKind kind = FieldKind::Vector;
  static std::string Read(V& out, const Json& v, FieldReader&) {
    float f[N];
    std::string error;
    if (!detail::ReadFloats(v, f, N, error)) return error;
    for (int i = 0; i < N; ++i) out[i] = f[i];
    return {};
  }
  static void Copy(const V& from, V& to, const CloneContext&) { to = from; }
};
template <> struct FieldTraits<Vec2> : VectorFieldTraits<2> {};
template <> struct FieldTraits<Vec3> : VectorFieldTraits<3> {};
template <> struct FieldTraits<Vec4> : VectorFieldTraits<4> {};

// A rotation is written as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> {
  static constexpr FieldKind kind = FieldKind::Quat;
  static std::string Read(Quat& out, const Json& v, FieldReader& reader);
  static void Copy(const Quat& from, Quat& to, const CloneContext&) { to = from; }
};

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static std::string Read(Color& out, const Json& v, FieldReader& reader);
  static void Copy(const Color& from, Color& to, const CloneContext&) { to = from; }
};

// An enum is its number, or one of the names given to RegisterEnum.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static std::string Read(E& out, const Json& v, FieldReader&) {
    if (v.is_number_integer()) {
      out = static_cast<E>(v.get<int64_t>());
      return {};
    }
    if (v.is_string()) {
      if (const auto* names = detail::EnumNames(std::type_index(typeid(E)))) {
        const std::string s = v.get<std::string>();
        for (const auto& [name, value] : *names) {
          if (name == s) {
            out = static_cast<E>(value);
            return {};
          }
        }
        return "no enum value named \"" + s + "\"";
      }
    }
    return "expected an enum number or name, " + detail::DescribeJson(v);
  }
  static void Copy(const E& from, E& to, const CloneContext&) { to = from; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string Read(std::vector<T>& out, const Json& v, FieldReader& reader) {
    if (!v.is_array()) return "expected a list, " + detail::DescribeJson(v);
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      std::string error = FieldTraits<T>::Read(out[i], v[i], reader);
      if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    return {};
  }
  static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneContext& ctx) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldTraits<T>::Copy(from[i], to[i], ctx);
  }
};

// std::vector<bool> packs its bits, so it reads item by item.
template <>
struct FieldTraits<std::vector<bool>> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string Read(std::vector<bool>& out, const Json& v, FieldReader&) {
    if (!v.is_array()) return "expected a list, " + detail::DescribeJson(v);
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_boolean()) return "item " + std::to_string(i) + ": expected true or false";
      out.push_back(v[i].get<bool>());
    }
    return {};
  }
  static void Copy(const std::vector<bool>& from, std::vector<bool>& to, const CloneContext&) {
    to = from;
  }
};

// A reference is a path from the template root, or null. A component reference names the
// object that carries the component (the first of the field's type there).
template <typename T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Reference;
  static std::string Read(Ref<T>& out, const Json& v, FieldReader& reader) {
    out = nullptr;
    if (v.is_null()) return {};
    if (!v.is_string()) return "expected a path string or null, " + detail::DescribeJson(v);
    Ref<T>* slot = &out;
    reader.DeferReference(v.get<std::string>(), [slot](GameObject& object) -> std::string {
      T* target = detail::ComponentOf<T>(object);
      if (!target) return "the object has no component of the field's type";
      *slot = target;
      return {};
    });
    return {};
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, const CloneContext& ctx) {
    to = static_cast<T*>(ctx.Remap(from.Get()));
  }
};

// A resource is its resource path (no extension), or null.
template <typename R>
struct FieldTraits<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Resource, R>>> {
  static constexpr FieldKind kind = FieldKind::Resource;
  static std::string Read(std::shared_ptr<R>& out, const Json& v, FieldReader& reader) {
    out.reset();
    if (v.is_null()) return {};
    if (!v.is_string()) return "expected a resource path or null, " + detail::DescribeJson(v);
    out = reader.template Load<R>(v.get<std::string>());
    if (!out) return "cannot load resource \"" + v.get<std::string>() + "\"";
    return {};
  }
  static void Copy(const std::shared_ptr<R>& from, std::shared_ptr<R>& to, const CloneContext&) {
    to = from;
  }
};

template <typename T>
concept ReflectableField = requires(T& a, const T& b, const Json& j, FieldReader& r,
                                    const CloneContext& c) {
  { FieldTraits<T>::Read(a, j, r) } -> std::convertible_to<std::string>;
  FieldTraits<T>::Copy(b, a, c);
};

class FieldInfo {
 public:
  FieldInfo(std::string name, FieldKind kind, std::type_index valueType)
      : _name(std::move(name)), _kind(kind), _valueType(valueType) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return _name; }
  FieldKind kind() const { return _kind; }
  std::type_index valueType() const { return _valueType; }

  // Sets the field of `target` from template JSON. Returns an error message, empty on success.
  virtual std::string Read(Component& target, const Json& value, FieldReader& reader) const = 0;
  virtual void Copy(const Component& source, Component& target, const CloneContext& ctx) const = 0;
  virtual void* Address(Component& target) const = 0;

 private:
  std::string _name;
  FieldKind _kind;
  std::type_index _valueType;
};

class MethodInfo {
 public:
  explicit MethodInfo(std::string name) : _name(std::move(name)) {}
  virtual ~MethodInfo() = default;
  const std::string& name() const { return _name; }
  virtual void Call(Component& target) const = 0;

 private:
  std::string _name;
};

template <typename C, typename M>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string name, M C::*member)
      : FieldInfo(std::move(name), FieldTraits<M>::kind, std::type_index(typeid(M))),
        _member(member) {}
  std::string Read(Component& target, const Json& value, FieldReader& reader) const override {
    return FieldTraits<M>::Read(static_cast<C&>(target).*_member, value, reader);
  }
  void Copy(const Component& source, Component& target, const CloneContext& ctx) const override {
    FieldTraits<M>::Copy(static_cast<const C&>(source).*_member, static_cast<C&>(target).*_member,
                         ctx);
  }
  void* Address(Component& target) const override { return &(static_cast<C&>(target).*_member); }

 private:
  M C::*_member;
};

template <typename C>
class MemberMethod final : public MethodInfo {
 public:
  MemberMethod(std::string name, void (C::*fn)()) : MethodInfo(std::move(name)), _fn(fn) {}
  void Call(Component& target) const override { (static_cast<C&>(target).*_fn)(); }

 private:
  void (C::*_fn)();
};

class TypeInfo {
 public:
  TypeInfo(std::string name, std::type_index type) : _name(std::move(name)), _type(type) {}
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  // The registered name ("GL_Guard_Patrol"), or the C++ name until one is registered.
  const std::string& name() const { return _name; }
  std::type_index cppType() const { return _type; }
  bool registered() const { return _registered; }

  // Fields in declaration order (a later field of the same name replaces an earlier one).
  const std::vector<std::unique_ptr<FieldInfo>>& fields() const { return _fields; }
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  // A new, unattached component of this type; nullptr for types that cannot be made by name.
  Component* Create() const { return _factory ? _factory() : nullptr; }
  // Each component of this type is a body of the physics world (a collider): templates are
  // limited in how many they may hold.
  bool countsAsBody() const { return _countsAsBody; }

 private:
  friend class Reflector;
  friend class TypeRegistry;
  void AddField(std::unique_ptr<FieldInfo> field);
  void AddMethod(std::unique_ptr<MethodInfo> method);

  std::string _name;
  std::type_index _type;
  bool _registered = false;
  bool _countsAsBody = false;
  Component* (*_factory)() = nullptr;
  std::vector<std::unique_ptr<FieldInfo>> _fields;
  std::vector<std::unique_ptr<MethodInfo>> _methods;
};

// Passed to a class's static Reflect(Reflector&).
class Reflector {
 public:
  explicit Reflector(TypeInfo& type) : _type(type) {}

  template <typename C, typename M>
  Reflector& field(std::string_view name, M C::*member) {
    static_assert(ReflectableField<M>,
                  "field type has no eng::FieldTraits (see engine/core/Reflection.h)");
    _type.AddField(std::make_unique<MemberField<C, M>>(std::string(name), member));
    return *this;
  }
  template <typename C>
  Reflector& method(std::string_view name, void (C::*fn)()) {
    _type.AddMethod(std::make_unique<MemberMethod<C>>(std::string(name), fn));
    return *this;
  }

 private:
  TypeInfo& _type;
};

// Process-wide table of component types. It holds only type descriptions (never objects or
// game state), so engines can come and go around it; registering again is harmless.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Type by registered name; nullptr when unknown.
  const TypeInfo* Find(std::string_view name) const;
  // Gives the type a name templates can use. Returns false (and logs) when the name already
  // belongs to another type.
  bool Register(const TypeInfo& type, std::string_view name);
  std::vector<const TypeInfo*> RegisteredTypes() const;
  // Marks a type whose components are physics bodies (see TypeInfo::countsAsBody).
  void MarkAsBody(const TypeInfo& type);

  // Internal: the description of a C++ type, built once.
  TypeInfo& Describe(std::type_index type, std::string_view cppName, Component* (*factory)(),
                     void (*reflect)(Reflector&), bool& created);

  void SetEnumNames(std::type_index type, std::vector<std::pair<std::string, int>> names);
  const std::vector<std::pair<std::string, int>>* EnumNames(std::type_index type) const;

 private:
  TypeRegistry() = default;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> _byType;
  std::unordered_map<std::string, const TypeInfo*> _byName;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> _enums;
};

namespace detail {
std::string DemangledName(const std::type_info& type);
template <typename T>
Component* MakeComponent() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    return new T();
  } else {
    return nullptr;
  }
}
template <typename T>
void ReflectType(Reflector& r) {
  if constexpr (requires(Reflector& x) { T::Reflect(x); }) T::Reflect(r);
}
}  // namespace detail

// The description of component type T (built on first use from T::Reflect, if it has one).
template <typename T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    bool created = false;
    return &TypeRegistry::Instance().Describe(std::type_index(typeid(T)),
                                              detail::DemangledName(typeid(T)),
                                              &detail::MakeComponent<T>, &detail::ReflectType<T>,
                                              created);
  }();
  return *info;
}

// Registers T under `name` so templates can create it ("type": name).
template <typename T>
bool RegisterComponent(std::string_view name) {
  return TypeRegistry::Instance().Register(TypeOf<T>(), name);
}

// Lets templates write enum values by name: RegisterEnum<EGuardType>({{"Patrol", 0}, ...}).
template <typename E>
void RegisterEnum(std::initializer_list<std::pair<std::string_view, int>> names) {
  std::vector<std::pair<std::string, int>> list;
  for (const auto& [n, v] : names) list.emplace_back(std::string(n), v);
  TypeRegistry::Instance().SetEnumNames(std::type_index(typeid(E)), std::move(list));
}

}  // namespace eng
