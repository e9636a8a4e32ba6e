// Mapping between the typed save record and the object graph of an MS-NRBF stream.

#include "game/data/save/SaveCodec.h"

#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <unordered_map>

#include "game/data/nrbf/Nrbf.h"

namespace velmora {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::MemberType;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

// The number after the backquote is the count of type arguments. The encoder builds names from
// these constants and the decoder compares against them, so both directions change together.
constexpr const char* kListName = "System.Collections.Generic.List`1";
constexpr const char* kDictionaryName = "System.Collections.Generic.Dictionary`2";
// Written only as the assembly of System.Int32 in list names; the decoder drops assembly names
// before comparing, so another version in a file does not matter.
constexpr const char* kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Having kClassName is what makes a type a record here, and it selects the record overloads for
// decoding and encoding.
template <typename T>
concept Record = requires { T::kClassName; };
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<SaveList<T>> : std::true_type {};

// ---------------------------------------------------------------------------------------------
// Names of generic system types: "List`1[[SSkillArchiveInfo, Lib, Version=...]]".

// Splits a generic type name into its base name and the names of its type arguments (without
// their assembly). Returns false when the name is not generic.
bool GenericArgs(std::string_view name, std::string_view& base, std::vector<std::string_view>& args) {
  // For "List`1[[A, Lib]]" the base is "List`1", the inner text is "[A, Lib]" and the single
  // argument comes out as "A". The views point into the given name, so that string must outlive
  // them.
  size_t open = name.find('[');
  // The search for '[' runs first, so back() is never called on an empty name.
  if (open == std::string_view::npos || name.back() != ']') return false;
  base = name.substr(0, open);
  std::string_view inner = name.substr(open + 1, name.size() - open - 2);
  args.clear();
  size_t i = 0;
  while (i < inner.size()) {
    // A comma at this level separates two arguments, as between the two bracketed parts of "[K,
    // Lib],[V, Lib]".
    if (inner[i] == ',') {
      ++i;
      continue;
    }
    if (inner[i] == '[') {
      // "[Type, Assembly...]" with possibly nested brackets in Type.
      int depth = 0;
      // The scan starts on the opening bracket itself, so depth returns to zero exactly at its
      // matching bracket, even when the argument is itself generic.
      size_t start = i + 1, end = i;
      for (; end < inner.size(); ++end) {
        if (inner[end] == '[') ++depth;
        if (inner[end] == ']' && --depth == 0) break;
      }
      // No matching bracket was found, so the name is malformed.
      if (end >= inner.size()) return false;
      std::string_view arg = inner.substr(start, end - start);
      int d = 0;
      size_t cut = arg.size();
      // Cuts at the first comma outside any brackets. In "List`1[[A, Lib]], mscorlib" the comma
      // after A is inside brackets and is skipped; the one before mscorlib ends the type name.
      for (size_t k = 0; k < arg.size(); ++k) {
        if (arg[k] == '[') ++d;
        if (arg[k] == ']') --d;
        if (arg[k] == ',' && d == 0) {
          cut = k;
          break;
        }
      }
      args.push_back(arg.substr(0, cut));
      i = end + 1;
    } else {
      // An argument without its own brackets, as in "List`1[A]", has no assembly part and runs to
      // the next comma or the end.
      size_t end = inner.find(',', i);
      if (end == std::string_view::npos) end = inner.size();
      args.push_back(inner.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

template <typename T>
const char* ElementName() {
  if constexpr (std::is_same_v<T, int32_t>) {
    return "System.Int32";
  } else if constexpr (std::is_enum_v<T>) {
    return EnumName<T>::value;
  } else {
    // Items that are neither integers nor enums are held by shared_ptr, so the name comes from the
    // type pointed to.
    return T::element_type::kClassName;  // shared_ptr<Record>
  }
}

// ---------------------------------------------------------------------------------------------
// Decoding.

struct BadFile {
  std::string what;
};
// Carries a decoding error out of any nesting depth to DecodeCharacterData, which turns it into
// the result's text, for example "root: no record".
[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw BadFile{where + ": " + what}; }

// Walks the stream's objects guided by the typed record: the C++ type of each field picks a Member
// overload, which checks the stored value against that type and fills the field. The document is
// held by reference and must outlive the decoder.
class Decoder {
 public:
  explicit Decoder(const nrbf::Document& doc) : _doc(doc) {}

  std::shared_ptr<ArchivedData_Character> Root() {
    std::shared_ptr<ArchivedData_Character> r;
    // The root is treated as a field holding a reference, so it goes through the same checks and
    // memo as other records, and a reference back to it gives the same object.
    Member("root", Value::Ref(_doc.rootId), r);
    if (!r) Bad("root", "no record");
    return r;
  }

 private:
  const nrbf::Document& _doc;
  struct Memo {
    // The address of kTypeTag for the object's C++ type, compared before the untyped pointer is
    // cast back.
    const void* type;
    std::shared_ptr<void> object;
  };
  std::unordered_map<int32_t, Memo> _memo;  // one typed object per stream object: shared refs stay shared

  const Object& ClassObject(const std::string& where, const Value& v) {
    const Object* obj = _doc.Target(v);
    if (obj == nullptr || obj->kind != Object::Kind::Class) Bad(where, "not an object");
    return *obj;
  }

  template <typename R>
  static inline const char kTypeTag = 0;  // one address per typed object kind

  template <typename R, typename Make>
  std::shared_ptr<R> Memoised(const std::string& where, const Value& v, Make&& make) {
    // Each instantiation of kTypeTag has its own address, which serves as a type id without
    // runtime type information.
    const void* tag = &kTypeTag<R>;
    if (v.kind == Value::Kind::Null) return nullptr;
    const Object* target = _doc.Target(v);
    if (target == nullptr) Bad(where, "not an object");
    auto it = _memo.find(target->id);
    if (it != _memo.end()) {
      // static_pointer_cast from void checks nothing, so a stream object already built as another
      // type has to be rejected here.
      if (it->second.type != tag) Bad(where, "an object shared by members of different types");
      return std::static_pointer_cast<R>(it->second.object);
    }
    auto made = std::make_shared<R>();
    // Entered before the fields are filled, so a reference cycle finds the object under
    // construction instead of recursing without end.
    _memo.emplace(target->id, Memo{tag, made});
    make(*target, *made);
    return made;
  }

  // Accepts any stored integer width and widens it to 64 bits; the caller then narrows to what its
  // field can hold.
  static int64_t Integer(const std::string& where, const Value& v) {
    if (v.kind != Value::Kind::Primitive) Bad(where, "not a number");
    switch (v.primitive) {
      case PrimitiveType::SByte:
      case PrimitiveType::Int16:
      case PrimitiveType::Int32:
      case PrimitiveType::Int64: return v.i;
      case PrimitiveType::Byte:
      case PrimitiveType::UInt16:
      case PrimitiveType::UInt32:
      case PrimitiveType::UInt64:
        // Larger values would turn negative in the cast below.
        if (v.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Bad(where, "a number out of range");
        return static_cast<int64_t>(v.u);
      default: Bad(where, "not an integer");
    }
  }

  void Member(const std::string& where, const Value& v, int32_t& m) {
    int64_t n = Integer(where, v);
    // A stored UInt32 of 3000000000 passes Integer but is refused here, because it does not fit
    // int32_t.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      Bad(where, "a number out of range");
    }
    m = static_cast<int32_t>(n);
  }
  void Member(const std::string& where, const Value& v, bool& m) {
    if (v.kind != Value::Kind::Primitive || v.primitive != PrimitiveType::Boolean) Bad(where, "not a boolean");
    m = v.b;
  }
  void Member(const std::string& where, const Value& v, double& m) {
    if (v.kind != Value::Kind::Primitive ||
        (v.primitive != PrimitiveType::Double && v.primitive != PrimitiveType::Single)) {
      Bad(where, "not a floating-point number");
    }
    m = v.d;
  }
  void Member(const std::string& where, const Value& v, float& m) {
    double d = 0;
    Member(where, v, d);
    m = static_cast<float>(d);
  }
  template <typename E>
    requires std::is_enum_v<E>
  void Member(const std::string& where, const Value& v, E& m) {
    int32_t n = 0;
    // An enum may be stored as a plain number or as an object of the enum's class with one member,
    // "value__"; the encoder writes the second form.
    if (v.kind == Value::Kind::Primitive) {
      Member(where, v, n);
    } else {
      const Object& obj = ClassObject(where, v);
      if (obj.cls->name != EnumName<E>::value) Bad(where, "not an " + std::string(EnumName<E>::value));
      int idx = obj.cls->IndexOf("value__");
      if (idx < 0) Bad(where, "an enum without a value");
      Member(where, obj.values[idx], n);
    }
    m = static_cast<E>(n);
  }
  template <Record R>
  void Member(const std::string& where, const Value& v, std::shared_ptr<R>& m) {
    m = Memoised<R>(where, v, [&](const Object& obj, R& r) {
      // The kind is tested first because cls is only used for class objects; the name test then
      // keeps one record type from being read as another.
      if (obj.kind != Object::Kind::Class || obj.cls->name != R::kClassName) {
        Bad(where, "not a " + std::string(R::kClassName));
      }
      r.Fields([&](const char* name, auto& field) {
        // Members are matched by name, not position. A field absent from the file keeps its
        // default, and a stored member that Fields does not visit is ignored, so records with
        // differing member sets still load.
        int idx = obj.cls->IndexOf(name);
        // The "root" prefix is dropped from error paths: a field b inside the root's field a is
        // reported as "a.b".
        if (idx >= 0) Member(where == "root" ? std::string(name) : where + "." + name, obj.values[idx], field);
      });
    });
  }
  template <typename T>
  void Member(const std::string& where, const Value& v, std::shared_ptr<SaveList<T>>& m) {
    m = Memoised<SaveList<T>>(where, v, [&](const Object& obj, SaveList<T>& list) {
      std::string_view base;
      std::vector<std::string_view> args;
      if (obj.kind != Object::Kind::Class || !GenericArgs(obj.cls->name, base, args) || base != kListName ||
          args.size() != 1 || args[0] != ElementName<T>()) {
        Bad(where, "not a list of " + std::string(ElementName<T>()));
      }
      // A stored list is an object with a count and a separate backing array, and the array may be
      // longer than the count. With _size 3 and four items, the fourth is spare capacity and is
      // not read.
      int sizeIdx = obj.cls->IndexOf("_size");
      int itemsIdx = obj.cls->IndexOf("_items");
      if (sizeIdx < 0 || itemsIdx < 0) Bad(where, "a list without _size or _items");
      int32_t size = 0;
      Member(where, obj.values[sizeIdx], size);
      const Object* items = _doc.Target(obj.values[itemsIdx]);
      // Integers come as a primitive array, while enums and records come as an object array.
      if (items == nullptr || (items->kind != Object::Kind::PrimitiveArray && items->kind != Object::Kind::ObjectArray)) {
        Bad(where, "a list without an item array");
      }
      // Checked before the resize, so a wrong count can neither allocate a huge list nor index
      // past the stored items.
      if (size < 0 || static_cast<size_t>(size) > items->values.size()) Bad(where, "a list size past its items");
      list.resize(static_cast<size_t>(size));
      for (int32_t i = 0; i < size; ++i) Member(where + "[" + std::to_string(i) + "]", items->values[i], list[i]);
    });
  }
  void Member(const std::string& where, const Value& v, std::shared_ptr<PlotPackageDic>& m) {
    m = Memoised<PlotPackageDic>(where, v, [&](const Object& obj, PlotPackageDic& dic) {
      std::string_view base;
      std::vector<std::string_view> args;
      // Both type arguments must match, in order: the key's enum first, then the record type of
      // the values.
      if (obj.kind != Object::Kind::Class || !GenericArgs(obj.cls->name, base, args) || base != kDictionaryName ||
          args.size() != 2 || args[0] != EnumName<ELevelType>::value || args[1] != SPlotPackageArchiveInfo::kClassName) {
        Bad(where, "not a dictionary of ELevelType to SPlotPackageArchiveInfo");
      }
      int pairsIdx = obj.cls->IndexOf("KeyValuePairs");
      // The encoder leaves this member out for an empty dictionary, so its absence is a normal
      // case and the new dictionary stays empty.
      if (pairsIdx < 0 || obj.values[pairsIdx].kind == Value::Kind::Null) return;  // an empty dictionary
      const Object* pairs = _doc.Target(obj.values[pairsIdx]);
      if (pairs == nullptr || pairs->kind != Object::Kind::ObjectArray) Bad(where, "pairs that are not an array");
      for (const Value& p : pairs->values) {
        const Object& pair = ClassObject(where, p);
        int k = pair.cls->IndexOf("key");
        int val = pair.cls->IndexOf("value");
        if (k < 0 || val < 0) Bad(where, "a pair without key or value");
        ELevelType key{};
        // The key is decoded before the value so that the error path for the value can contain the
        // key's number.
        Member(where + ".key", pair.values[k], key);
        std::string at = where + "[" + std::to_string(static_cast<int32_t>(key)) + "]";
        std::shared_ptr<SPlotPackageArchiveInfo> value;
        Member(at, pair.values[val], value);
        // Rejecting a repeated key avoids silently dropping one of the two values.
        if (!dic.emplace(key, std::move(value)).second) Bad(at, "a key that appears twice");
      }
    });
  }
};

// ---------------------------------------------------------------------------------------------
// Encoding.

class Encoder {
 public:
  explicit Encoder(std::string_view library) : _library(library) {}

  // Writes breadth first: each queued job creates one top-level object and queues those it refers
  // to, so nesting depth does not deepen the call stack. The finished document is moved out at the
  // end, so an Encoder serves for one run.
  nrbf::Document Run(const ArchivedData_Character& record) {
    _doc.rootId = 1;
    _doc.libraries[kLibraryId] = _library;
    auto& r = const_cast<ArchivedData_Character&>(record);  // Fields() is shared with the decoder; nothing is changed
    // The root is registered before any job runs, so a pointer back to it becomes a reference to
    // id 1 and not a second copy.
    _ids[&r] = 1;
    _queue.push_back([this, &r] { RecordObject(1, r); });
    while (!_queue.empty()) {
      // The job leaves the queue before it runs, since running it may append further jobs.
      auto job = std::move(_queue.front());
      _queue.pop_front();
      job();
    }
    return std::move(_doc);
  }

 private:
  static constexpr int32_t kLibraryId = 2;
  std::string _library;
  nrbf::Document _doc;
  // One counter feeds both kinds of id: top-level objects use it as it is and inline objects use
  // it negated, so no two objects share a number.
  int32_t _next = 3;  // 1 is the root, 2 the game's library
  std::deque<std::function<void()>> _queue;
  // Keyed by address, which works because the record being encoded stays alive and unchanged
  // during the run.
  std::unordered_map<const void*, int32_t> _ids;
  // Holds one description per class, shared by all objects of that class. It is keyed by class
  // name, with an extra suffix for empty dictionaries.
  std::unordered_map<std::string, std::shared_ptr<ClassInfo>> _classes;

  std::string Qualified(std::string_view type) const { return "[" + std::string(type) + ", " + _library + "]"; }
  std::string ListName(const std::string& arg) const { return std::string(kListName) + "[" + arg + "]"; }
  static MemberType Prim(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
  static MemberType GameClass(std::string name) { return {BinaryType::Class, PrimitiveType::None, std::move(name), kLibraryId}; }
  static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0}; }

  Object& Add(int32_t id, Object::Kind kind, bool topLevel) {
    Object& o = _doc.objects[id];
    o.id = id;
    o.kind = kind;
    // Only top-level objects enter the write order; an inline object is stored in the document and
    // reached through the value that contains it.
    if (topLevel) _doc.order.push_back(id);
    return o;
  }

  // Gives an object its id on first sight and queues it for writing at top level.
  template <typename T, typename Job>
  Value Reference(const std::shared_ptr<T>& p, Job&& job) {
    if (!p) return Value::Null();
    auto it = _ids.find(p.get());
    // A second pointer to the same object yields the same id, so it is written once and sharing
    // survives a round trip. This also ends cycles.
    if (it != _ids.end()) return Value::Ref(it->second);
    int32_t id = _next++;
    _ids.emplace(p.get(), id);
    // The job runs later, but its id is fixed now, so a reference can be written ahead of its
    // target.
    _queue.push_back([id, job = std::forward<Job>(job)] { job(id); });
    return Value::Ref(id);
  }

  std::shared_ptr<ClassInfo>& ClassFor(const std::string& key) { return _classes[key]; }

  template <typename E>
  Value EnumValue(E e) {
    auto& cls = ClassFor(EnumName<E>::value);
    if (!cls) {
      cls = std::make_shared<ClassInfo>();
      cls->name = EnumName<E>::value;
      cls->libraryId = kLibraryId;
      cls->memberNames = {"value__"};
      cls->memberTypes = {Prim(PrimitiveType::Int32)};
    }
    // Each enum value gets its own inline object. If _next is 7, the id is -7 and the next object
    // uses 8.
    int32_t id = -(_next++);
    Object& o = Add(id, Object::Kind::Class, false);
    o.cls = cls;
    o.values = {Value::Int32(static_cast<int32_t>(e))};
    return Value::InlineObject(id);
  }

  // Chooses the stream type and value from the field's C++ type at compile time. A new kind of
  // field needs a branch here and a matching Member overload in the decoder.
  template <typename T>
  void Field(ClassInfo* describe, Object& obj, const char* name, const T& m) {
    MemberType type;
    Value v;
    if constexpr (std::is_same_v<T, int32_t>) {
      type = Prim(PrimitiveType::Int32);
      v = Value::Int32(m);
    } else if constexpr (std::is_same_v<T, bool>) {
      type = Prim(PrimitiveType::Boolean);
      v = Value::Bool(m);
    } else if constexpr (std::is_same_v<T, float>) {
      type = Prim(PrimitiveType::Single);
      v = Value::Single(m);
    } else if constexpr (std::is_same_v<T, double>) {
      type = Prim(PrimitiveType::Double);
      v = Value::Double(m);
    } else if constexpr (std::is_enum_v<T>) {
      type = GameClass(EnumName<T>::value);
      v = EnumValue(m);
    } else if constexpr (std::is_same_v<T, std::shared_ptr<PlotPackageDic>>) {
      type = SystemClass(DictionaryName());
      // The lambda copies the shared_ptr, so the target is held until its job has run.
      v = Reference(m, [this, p = m](int32_t id) { DictionaryObject(id, *p); });
    } else if constexpr (IsList<typename T::element_type>::value) {
      using E = typename T::element_type::value_type;
      type = SystemClass(ListName(ElementArg<E>()));
      v = Reference(m, [this, p = m](int32_t id) { ListObject<E>(id, *p); });
    } else {
      using R = typename T::element_type;
      type = GameClass(R::kClassName);
      v = Reference(m, [this, p = m](int32_t id) { RecordObject(id, *p); });
    }
    // Only the first object of a class passes a description to fill; later ones add values alone.
    if (describe) {
      describe->memberNames.emplace_back(name);
      describe->memberTypes.push_back(std::move(type));
    }
    obj.values.push_back(std::move(v));
  }

  template <Record R>
  void RecordObject(int32_t id, R& r) {
    auto& cls = ClassFor(R::kClassName);
    // Stays null once the class is known. Fields must therefore visit the same members in the same
    // order for every object of a type, or values would no longer line up with the names taken
    // from the first one.
    ClassInfo* describe = nullptr;
    if (!cls) {
      cls = std::make_shared<ClassInfo>();
      cls->name = R::kClassName;
      cls->libraryId = kLibraryId;
      describe = cls.get();
    }
    Object& obj = Add(id, Object::Kind::Class, true);
    obj.cls = cls;
    r.Fields([&](const char* name, auto& m) { Field(describe, obj, name, m); });
  }

  template <typename E>
  std::string ElementArg() const {
    if constexpr (std::is_same_v<E, int32_t>) {
      // These brackets enclose the type and its assembly; ListName adds the outer pair, giving the
      // double brackets GenericArgs expects.
      return std::string("[System.Int32, ") + kMscorlib + "]";
    } else {
      return Qualified(ElementName<E>());
    }
  }

  template <typename E>
  void ListObject(int32_t id, const SaveList<E>& list) {
    std::string name = ListName(ElementArg<E>());
    auto& cls = ClassFor(name);
    if (!cls) {
      cls = std::make_shared<ClassInfo>();
      cls->name = name;
      cls->memberNames = {"_items", "_size", "_version"};
      // Integer lists use a primitive array type; other lists name an array of the game's own
      // type.
      MemberType items = std::is_same_v<E, int32_t> ? MemberType{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0}
                                                    : GameClass(std::string(ElementName<E>()) + "[]");
      cls->memberTypes = {items, Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32)};
    }
    Object& obj = Add(id, Object::Kind::Class, true);
    obj.cls = cls;
    // The item array gets its id now, so the list object can refer to it before the array exists.
    int32_t itemsId = _next++;
    // The count is written as both _size and _version, matching a list filled by one Add per item.
    // The decoder does not read _version.
    obj.values = {Value::Ref(itemsId), Value::Int32(static_cast<int32_t>(list.size())),
                  Value::Int32(static_cast<int32_t>(list.size()))};
    // The reference stays valid because the list belongs to the record being encoded, which
    // outlives the queue.
    _queue.push_back([this, itemsId, &list] { ItemArray<E>(itemsId, list); });
  }

  template <typename E>
  void ItemArray(int32_t id, const SaveList<E>& list) {
    if constexpr (std::is_same_v<E, int32_t>) {
      Object& arr = Add(id, Object::Kind::PrimitiveArray, true);
      arr.itemType = Prim(PrimitiveType::Int32);
      arr.values.reserve(list.size());
      for (int32_t n : list) arr.values.push_back(Value::Int32(n));
    } else {
      Add(id, Object::Kind::ObjectArray, true);
      // Items may add objects (inline enums); look the array up again afterwards.
      std::vector<Value> items;
      items.reserve(list.size());
      for (const E& e : list) {
        if constexpr (std::is_enum_v<E>) {
          items.push_back(EnumValue(e));
        } else {
          // A null item becomes a null value and keeps its place, so later items do not shift.
          items.push_back(Reference(e, [this, p = e](int32_t rid) { RecordObject(rid, *p); }));
        }
      }
      Object& arr = _doc.objects[id];
      arr.itemType = GameClass(ElementName<E>());
      arr.values = std::move(items);
    }
  }

  std::string DictionaryName() const {
    // The two qualified names are joined by a comma inside one outer pair of brackets, which
    // GenericArgs splits back into key type and value type.
    return std::string(kDictionaryName) + "[" + Qualified(EnumName<ELevelType>::value) + "," +
           Qualified(SPlotPackageArchiveInfo::kClassName) + "]";
  }
  std::string PairName() const {
    return "System.Collections.Generic.KeyValuePair`2[" + Qualified(EnumName<ELevelType>::value) + "," +
           Qualified(SPlotPackageArchiveInfo::kClassName) + "]";
  }

  // The bucket count a Dictionary reaches after `count` insertions into an empty one.
  static int32_t HashSize(size_t count) {
    static constexpr int32_t kPrimes[] = {3, 7, 17, 37, 89, 197, 431, 919, 1931, 4049, 8419, 17519, 36353, 75431, 156437};
    if (count == 0) return 0;
    for (int32_t p : kPrimes) {
      // Takes the first listed size that holds all entries: 3 entries give 3, 4 give 7 and 8 give
      // 17.
      if (static_cast<size_t>(p) >= count) return p;
    }
    return 2147483629;  // largest prime below 2^31; never reached by the save
  }

  void DictionaryObject(int32_t id, const PlotPackageDic& dic) {
    bool empty = dic.empty();
    std::string name = DictionaryName();
    // An empty dictionary has three members and a filled one has four, under the same class name.
    // The suffix keeps their descriptions apart in the cache; sharing one would leave member names
    // and values with different counts.
    auto& cls = ClassFor(name + (empty ? "#empty" : ""));
    std::string comparerName =
        "System.Collections.Generic.EnumEqualityComparer`1[" + Qualified(EnumName<ELevelType>::value) + "]";
    if (!cls) {
      cls = std::make_shared<ClassInfo>();
      cls->name = name;
      cls->memberNames = {"Version", "Comparer", "HashSize"};
      cls->memberTypes = {Prim(PrimitiveType::Int32), SystemClass(comparerName), Prim(PrimitiveType::Int32)};
      if (!empty) {
        cls->memberNames.emplace_back("KeyValuePairs");
        cls->memberTypes.push_back(SystemClass(PairName() + "[]"));
      }
    }
    Object& obj = Add(id, Object::Kind::Class, true);
    obj.cls = cls;
    // Ids are taken in the order the jobs are queued below: the comparer first, then the pair
    // array if there is one.
    int32_t comparerId = _next++;
    obj.values = {Value::Int32(static_cast<int32_t>(dic.size())), Value::Ref(comparerId),
                  Value::Int32(HashSize(dic.size()))};
    int32_t pairsId = 0;
    if (!empty) {
      pairsId = _next++;
      obj.values.push_back(Value::Ref(pairsId));
    }
    // comparerName is captured by copy because this function has returned by the time the job
    // runs. The comparer is an object without members, so it receives a class and no values.
    _queue.push_back([this, comparerId, comparerName] {
      auto& c = ClassFor(comparerName);
      if (!c) {
        c = std::make_shared<ClassInfo>();
        c->name = comparerName;
      }
      Add(comparerId, Object::Kind::Class, true).cls = c;
    });
    if (!empty) _queue.push_back([this, pairsId, &dic] { PairArray(pairsId, dic); });
  }

  void PairArray(int32_t id, const PlotPackageDic& dic) {
    Add(id, Object::Kind::ObjectArray, true);
    // This reference is used again inside the loop after EnumValue may have added a class. That
    // works because unordered_map keeps references to its elements valid when it grows.
    auto& cls = ClassFor(PairName());
    if (!cls) {
      cls = std::make_shared<ClassInfo>();
      cls->name = PairName();
      cls->memberNames = {"key", "value"};
      cls->memberTypes = {GameClass(EnumName<ELevelType>::value), GameClass(SPlotPackageArchiveInfo::kClassName)};
    }
    std::vector<Value> items;
    for (const auto& [key, value] : dic) {
      // Pairs and their keys are inline, while the values are top-level objects. With _next at 10,
      // the pair gets -10, its key -11 and a value seen for the first time 12.
      int32_t pairId = -(_next++);
      Value k = EnumValue(key);
      Value v = Reference(value, [this, p = value](int32_t rid) { RecordObject(rid, *p); });
      Object& pair = Add(pairId, Object::Kind::Class, false);
      pair.cls = cls;
      pair.values = {std::move(k), std::move(v)};
      items.push_back(Value::InlineObject(pairId));
    }
    // The array is looked up again because the loop has added objects to the document since it was
    // created.
    Object& arr = _doc.objects[id];
    arr.itemType = SystemClass(PairName());
    arr.values = std::move(items);
  }
};

}  // namespace

// Turns every outcome into a result, since no exception may leave a noexcept function. Callers
// recognise failure by the missing record and find the reason in error.
SaveDecodeResult DecodeCharacterData(std::span<const uint8_t> bytes) noexcept {
  SaveDecodeResult result;
  try {
    nrbf::ReadResult read = nrbf::Read(bytes);
    if (!read.ok) {
      result.error = read.error;
      return result;
    }
    // The decoder keeps a reference to read.doc, which lives until the end of this block.
    Decoder decoder(read.doc);
    result.record = decoder.Root();
  } catch (const BadFile& e) {
    result.record.reset();
    result.error = e.what;
  } catch (const std::bad_alloc&) {
    result.record.reset();
    result.error = "out of memory";
  } catch (...) {
    result.record.reset();
    result.error = "unreadable record";
  }
  return result;
}

bool EncodeCharacterData(const ArchivedData_Character& record, std::vector<uint8_t>& out, std::string* error,
                         std::string_view libraryName) noexcept {
  try {
    Encoder encoder(libraryName);
    nrbf::Document doc = encoder.Run(record);
    // nrbf::Write receives the same error pointer and can report its own reason there.
    return nrbf::Write(doc, out, error);
  } catch (const std::bad_alloc&) {
    // The error pointer is optional, so it is tested before use.
    if (error) *error = "out of memory";
  } catch (...) {
    if (error) *error = "cannot encode the record";
  }
  return false;
}

}  // namespace velmora
