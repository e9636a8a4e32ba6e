// MS-NRBF writer: lays a Document out the way the .NET BinaryFormatter does, so that
// BinaryFormatter reads it back.

#include <cstring>
#include <new>
#include <set>

#include "game/data/nrbf/Nrbf.h"

namespace velmora::nrbf {
namespace {

// Serializes one Document into a byte vector as a flat run of records, nearly all of them a type
// byte followed by fields. Run writes the header, then the objects in the document's order; an
// inline value leads from RecordValue back into WriteObject, so its object lands inside its owner.
// Sets of written objects, announced libraries and described layouts decide whether something is
// written in full, by id or refused. Any inconsistency throws up to Write, which empties the
// output and returns false.
struct Inconsistent {
  std::string what;
};
[[noreturn]] void Fail(std::string what) { throw Inconsistent{std::move(what)}; }

class Writer {
 public:
  Writer(const Document& doc, std::vector<uint8_t>& out) : _doc(doc), _out(out) {}

  void Run() {
    // Stream header: record type 0, root id, header id, then format version 1.0.
    U8(0);
    I32(_doc.rootId);
    I32(-1);
    I32(1);
    I32(0);
    // An object written inline must not be listed in the order as well, because WriteObject
    // refuses a second write of the same id.
    for (int32_t id : _doc.order) WriteObject(Get(id), 0);
    if (_written.count(_doc.rootId) == 0) Fail("the root object is not written");
    // A reader resolves references against the objects of the stream: all of them must be in it.
    for (const auto& [id, obj] : _doc.objects) {
      // Runs after all objects are out, since a reference may point forward. Objects that were
      // never written are skipped: their references are not in the stream.
      if (_written.count(id) == 0) continue;
      for (const Value& v : obj.values) {
        if (v.kind == Value::Kind::Reference && _written.count(v.id) == 0) {
          Fail("a reference to object " + std::to_string(v.id) + ", which is not written");
        }
      }
    }
    U8(11);
  }

 private:
  const Document& _doc;
  std::vector<uint8_t>& _out;
  // Keyed by address, so objects share a layout only when they share the same ClassInfo; an equal
  // copy is described again in full.
  std::unordered_map<const ClassInfo*, int32_t> _described;  // class layout -> first object id
  std::set<int32_t> _announced;                               // libraries already written
  std::set<int32_t> _written;                                 // objects already written

  const Object& Get(int32_t id) const {
    const Object* o = _doc.Find(id);
    if (o == nullptr) Fail("object " + std::to_string(id) + " is missing");
    return *o;
  }

  void U8(uint8_t v) { _out.push_back(v); }
  template <typename T>
  void Raw(T v) {
    size_t at = _out.size();
    _out.resize(at + sizeof(T));
    // Copies the host's byte order, so the format's little-endian layout relies on a little-endian
    // host.
    std::memcpy(_out.data() + at, &v, sizeof(T));
  }
  void I32(int32_t v) { Raw(v); }
  void String(std::string_view s) {
    if (s.size() > 0x7FFFFFFFu) Fail("a string too long");
    uint32_t n = static_cast<uint32_t>(s.size());
    // Byte length in groups of seven bits, lowest first, with the high bit set while more follow:
    // 300 becomes AC 02. Testing at the end gives an empty string its single zero byte.
    do {
      uint8_t c = n & 0x7F;
      n >>= 7;
      U8(n != 0 ? (c | 0x80) : c);
    } while (n != 0);
    _out.insert(_out.end(), s.begin(), s.end());
  }

  // Emits a whole record, so it must be called before the type byte of the record that needs the
  // library. Id 0 means a system class, which has none.
  void Announce(int32_t libraryId) {
    if (libraryId == 0 || _announced.count(libraryId) != 0) return;
    auto it = _doc.libraries.find(libraryId);
    if (it == _doc.libraries.end()) Fail("library " + std::to_string(libraryId) + " is missing");
    U8(12);
    I32(libraryId);
    String(it->second);
    _announced.insert(libraryId);
  }

  void AdditionalInfo(const MemberType& t) {
    switch (t.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: String(t.className); break;
      case BinaryType::Class:
        String(t.className);
        I32(t.libraryId);
        break;
      default: break;
    }
  }

  // The caller's declared type picks the encoding and width; v.primitive is not compared with it.
  void Primitive(PrimitiveType t, const Value& v) {
    if (v.kind != Value::Kind::Primitive) Fail("a primitive member holds no primitive");
    switch (t) {
      case PrimitiveType::Boolean: U8(v.b ? 1 : 0); break;
      case PrimitiveType::Byte: Raw(static_cast<uint8_t>(v.u)); break;
      case PrimitiveType::SByte: Raw(static_cast<int8_t>(v.i)); break;
      case PrimitiveType::Int16: Raw(static_cast<int16_t>(v.i)); break;
      case PrimitiveType::UInt16: Raw(static_cast<uint16_t>(v.u)); break;
      case PrimitiveType::Int32: Raw(static_cast<int32_t>(v.i)); break;
      case PrimitiveType::UInt32: Raw(static_cast<uint32_t>(v.u)); break;
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan: Raw(static_cast<int64_t>(v.i)); break;
      case PrimitiveType::UInt64:
      case PrimitiveType::DateTime: Raw(static_cast<uint64_t>(v.u)); break;
      case PrimitiveType::Single: Raw(static_cast<float>(v.d)); break;
      case PrimitiveType::Double: Raw(v.d); break;
      case PrimitiveType::Decimal:
      case PrimitiveType::String: String(v.text); break;
      // UTF-8 without a length, as the lead byte tells it: E9 becomes C3 A9, and 20AC becomes E2
      // 82 AC.
      case PrimitiveType::Char: {
        uint32_t cp = static_cast<uint32_t>(v.u);
        if (cp < 0x80) {
          U8(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
          U8(static_cast<uint8_t>(0xC0 | (cp >> 6)));
          U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
          U8(static_cast<uint8_t>(0xE0 | ((cp >> 12) & 0x0F)));
          U8(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
          U8(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        }
        break;
      }
      default: Fail("a bad primitive type");
    }
  }

  // A value in a slot whose declared type is not primitive: a record of its own.
  void RecordValue(const Value& v, size_t depth) {
    switch (v.kind) {
      case Value::Kind::Null: U8(10); break;
      case Value::Kind::Reference:
        U8(9);
        I32(v.id);
        break;
      case Value::Kind::Primitive:
        U8(8);
        // The slot declares no primitive type, so the value carries its own.
        U8(static_cast<uint8_t>(v.primitive));
        Primitive(v.primitive, v);
        break;
      case Value::Kind::Inline: WriteObject(Get(v.id), depth + 1); break;
    }
  }

  void WriteObject(const Object& obj, size_t depth) {
    if (depth > 64) Fail("objects nested too deeply");
    // The id is recorded before the contents are written, so an object that contains itself inline
    // fails here instead of recursing.
    if (!_written.insert(obj.id).second) Fail("object " + std::to_string(obj.id) + " is written twice");
    switch (obj.kind) {
      case Object::Kind::String:
        U8(6);
        I32(obj.id);
        String(obj.text);
        return;
      case Object::Kind::Class: WriteClass(obj, depth); return;
      case Object::Kind::PrimitiveArray:
        U8(15);
        I32(obj.id);
        I32(static_cast<int32_t>(obj.values.size()));
        U8(static_cast<uint8_t>(obj.itemType.primitive));
        for (const Value& v : obj.values) Primitive(obj.itemType.primitive, v);
        return;
      case Object::Kind::ObjectArray: WriteObjectArray(obj, depth); return;
    }
  }

  void WriteClass(const Object& obj, size_t depth) {
    if (!obj.cls) Fail("a class object without a class");
    const ClassInfo& cls = *obj.cls;
    if (obj.values.size() != cls.memberNames.size()) Fail("a class object with the wrong number of values");
    if (cls.hasTypes && cls.memberTypes.size() != cls.memberNames.size()) Fail("a class with the wrong number of types");
    auto known = _described.find(&cls);
    if (known != _described.end()) {
      // Short form: the object's id and that of an earlier object with the same layout, from which
      // the reader takes names and types.
      U8(1);
      I32(obj.id);
      I32(known->second);
    } else {
      Announce(cls.libraryId);
      // Member libraries also go out now, because a library record cannot interrupt the class
      // record begun below.
      for (const MemberType& t : cls.memberTypes) {
        if (t.binaryType == BinaryType::Class) Announce(t.libraryId);
      }
      bool system = cls.libraryId == 0;
      U8(cls.hasTypes ? (system ? 4 : 5) : (system ? 2 : 3));
      I32(obj.id);
      String(cls.name);
      I32(static_cast<int32_t>(cls.memberNames.size()));
      for (const std::string& n : cls.memberNames) String(n);
      if (cls.hasTypes) {
        // Two passes: the format wants all the type bytes first, then the extra details of those
        // types that have any.
        for (const MemberType& t : cls.memberTypes) U8(static_cast<uint8_t>(t.binaryType));
        for (const MemberType& t : cls.memberTypes) AdditionalInfo(t);
      }
      if (!system) I32(cls.libraryId);
      // Registered before the values, so an inline member of the same class can already use the
      // short form.
      _described.emplace(&cls, obj.id);
    }
    for (size_t i = 0; i < obj.values.size(); ++i) {
      // Only a declared primitive is written bare; without type information even a number needs a
      // tagged record.
      if (cls.hasTypes && cls.memberTypes[i].binaryType == BinaryType::Primitive) {
        Primitive(cls.memberTypes[i].primitive, obj.values[i]);
      } else {
        RecordValue(obj.values[i], depth);
      }
    }
  }

  void WriteObjectArray(const Object& arr, size_t depth) {
    const MemberType& t = arr.itemType;
    // Object and string arrays have compact records of their own; other item types need the
    // general array record, which spells out rank, length and item type.
    if (t.binaryType == BinaryType::Object || t.binaryType == BinaryType::String) {
      U8(t.binaryType == BinaryType::Object ? 16 : 17);
      I32(arr.id);
      I32(static_cast<int32_t>(arr.values.size()));
    } else {
      if (t.binaryType == BinaryType::Class) Announce(t.libraryId);
      U8(7);
      I32(arr.id);
      U8(0);  // single-dimensional
      I32(1);
      I32(static_cast<int32_t>(arr.values.size()));
      U8(static_cast<uint8_t>(t.binaryType));
      AdditionalInfo(t);
    }
    for (size_t i = 0; i < arr.values.size();) {
      if (arr.values[i].kind != Value::Kind::Null) {
        RecordValue(arr.values[i], depth);
        ++i;
        continue;
      }
      // Adjacent nulls collapse into one record: three give 13 3, while 300 exceed the one-byte
      // count and take 14 with a 32-bit count. Class members get no such merging.
      size_t run = 1;
      while (i + run < arr.values.size() && arr.values[i + run].kind == Value::Kind::Null) ++run;
      if (run == 1) {
        U8(10);
      } else if (run < 256) {
        U8(13);
        U8(static_cast<uint8_t>(run));
      } else {
        U8(14);
        I32(static_cast<int32_t>(run));
      }
      i += run;
    }
  }
};

}  // namespace

bool Write(const Document& doc, std::vector<uint8_t>& out, std::string* error) noexcept {
  try {
    out.clear();
    Writer(doc, out).Run();
    return true;
  } catch (const Inconsistent& e) {
    if (error) *error = e.what;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
  } catch (...) {
    if (error) *error = "cannot write the document";
  }
  // Drops the partial stream, so a caller sees a complete document or nothing.
  out.clear();
  return false;
}

}  // namespace velmora::nrbf
