#pragma once
// A small codec for MS-NRBF object-graph streams (the .NET binary serialisation format).
//
// Read() turns a stream into a Document: every object of the stream (class instances, strings,
// arrays) keyed by its object id, with member values that are primitives, nulls, references to
// other objects or inline (value-type) objects. Write() turns a Document back into a stream.
// The reader trusts nothing in the input: lengths, counts and ids are checked against the bytes
// that remain and against fixed limits, nesting depth is bounded, and every malformed input
// comes back as an error text. Neither call throws.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::nrbf {

enum class PrimitiveType : uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// The declared type of a member or of an array's items.
struct MemberType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
  std::string className;                         // SystemClass, Class
  int32_t libraryId = 0;                         // Class
};

// The layout of a class as a stream describes it once (later objects of it use ClassWithId).
struct ClassInfo {
  std::string name;
  int32_t libraryId = 0;  // 0: the system library (SystemClass records)
  bool hasTypes = true;   // false: ClassWithMembers / SystemClassWithMembers (every value a record)
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // empty when !hasTypes

  int IndexOf(std::string_view member) const;  // -1 when absent
};

struct Value {
  enum class Kind : uint8_t { Null, Primitive, Reference, Inline };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  bool b = false;
  int64_t i = 0;    // signed integers, TimeSpan
  uint64_t u = 0;   // unsigned integers, DateTime, Char (code point)
  double d = 0.0;   // Double, Single
  std::string text;  // String, Decimal
  int32_t id = 0;    // Reference: the target's id; Inline: the inline object's id

  static Value Null() { return {}; }
  static Value Bool(bool v);
  static Value Int32(int32_t v);
  static Value Single(float v);
  static Value Double(double v);
  static Value Ref(int32_t target);
  static Value InlineObject(int32_t objectId);
};

struct Object {
  enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray };
  Kind kind = Kind::Class;
  int32_t id = 0;
  std::shared_ptr<const ClassInfo> cls;  // Class
  std::vector<Value> values;             // Class: one per member; arrays: the items
  std::string text;                      // String
  MemberType itemType;                   // arrays: the item type (PrimitiveArray: primitive)
};

// Limits that bound what a hostile stream can make the reader allocate or recurse into.
struct ReadLimits {
  size_t maxDepth = 64;            // nesting of inline records
  size_t maxObjects = 1u << 18;    // objects with ids
  size_t maxValues = 1u << 20;     // member values and array items, null runs included (a save has ~2000)
  size_t maxMembers = 4096;        // members of one class
};

struct Document {
  int32_t rootId = 0;
  std::map<int32_t, std::string> libraries;     // id -> name
  std::unordered_map<int32_t, Object> objects;  // every object with an id, inline ones included
  std::vector<int32_t> order;                   // top-level objects in stream order

  const Object* Find(int32_t id) const;
  const Object* Root() const { return Find(rootId); }
  // The object a Reference or Inline value stands for; nullptr for anything else.
  const Object* Target(const Value& v) const;
  // The library name of a class (empty for system classes).
  std::string LibraryName(const ClassInfo& cls) const;
};

struct ReadResult {
  bool ok = false;
  std::string error;  // set when !ok
  Document doc;
};

ReadResult Read(std::span<const uint8_t> bytes, const ReadLimits& limits = {}) noexcept;

// Writes `doc` as a stream: the header, then the objects of `doc.order` at top level, each
// class described once and reused through ClassWithId, each library announced before its first
// use, inline values in place. Returns false (with `error`) when the document is inconsistent.
bool Write(const Document& doc, std::vector<uint8_t>& out, std::string* error = nullptr) noexcept;

}  // namespace velmora::nrbf
