// MS-NRBF reader. Parsing errors travel as a private exception inside this file and leave Read()
// as an error text; nothing escapes.

#include <cstring>
#include <limits>
#include <new>

#include "game/data/nrbf/Nrbf.h"

namespace velmora::nrbf {

// Linear search in declaration order; if a name occurs twice, the first index wins. The index also
// fits the values of an object of this class, which hold one entry per member.
int ClassInfo::IndexOf(std::string_view member) const {
  for (size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == member) return static_cast<int>(i);
  }
  return -1;
}

Value Value::Bool(bool v) {
  Value r;
  r.kind = Kind::Primitive;
  r.primitive = PrimitiveType::Boolean;
  r.b = v;
  return r;
}
Value Value::Int32(int32_t v) {
  Value r;
  r.kind = Kind::Primitive;
  r.primitive = PrimitiveType::Int32;
  r.i = v;
  return r;
}
Value Value::Single(float v) {
  Value r;
  r.kind = Kind::Primitive;
  r.primitive = PrimitiveType::Single;
  // Widening a float to double is exact, so a cast back to float gives the same number.
  r.d = v;
  return r;
}
Value Value::Double(double v) {
  Value r;
  r.kind = Kind::Primitive;
  r.primitive = PrimitiveType::Double;
  r.d = v;
  return r;
}
// The target is not looked up here. For a document that was read, Reader::Run checks all
// references at the end.
Value Value::Ref(int32_t target) {
  Value r;
  r.kind = Kind::Reference;
  r.id = target;
  return r;
}
Value Value::InlineObject(int32_t objectId) {
  Value r;
  r.kind = Kind::Inline;
  r.id = objectId;
  return r;
}

// The pointer leads into the map itself: it survives later insertions but not the removal of the
// object or the end of the document.
const Object* Document::Find(int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const Object* Document::Target(const Value& v) const {
  if (v.kind != Value::Kind::Reference && v.kind != Value::Kind::Inline) return nullptr;
  return Find(v.id);
}

std::string Document::LibraryName(const ClassInfo& cls) const {
  auto it = libraries.find(cls.libraryId);
  return it == libraries.end() ? std::string() : it->second;
}

namespace {

struct Malformed {
  std::string what;
};

// Being noreturn, it lets a function or switch case end in a call to it without a return value or
// a break.
[[noreturn]] void Fail(std::string what) { throw Malformed{std::move(what)}; }

// The record type bytes of the format. The enum is unscoped so that a byte from the stream
// compares with them directly.
enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// The smallest number of bytes one value can take in the stream. ArrayItems divides the remaining
// bytes by it to refuse impossible lengths before reading: ten Int32 items with 36 bytes left
// fail, as 36 / 4 = 9.
size_t PrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 1;  // variable-length kinds take at least one byte
  }
}

// The numbering has a gap at 4. Null (17) and String (18) pass here, so callers exclude them where
// a slot cannot hold them.
bool ValidPrimitive(uint8_t t) { return t >= 1 && t <= 18 && t != 4; }

// A recursive descent over the bytes in a single pass. RecordValue handles one record and calls
// ClassValues or ArrayItems for its contents, which come back to RecordValue for nested records.
// It refers to the caller's bytes, limits and document, so all three must outlive it.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const ReadLimits& limits, Document& doc)
      : _p(bytes.data()), _end(bytes.data() + bytes.size()), _limits(limits), _doc(doc) {}

  void Run() {
    if (U8() != kHeader) Fail("the stream does not start with a header record");
    _doc.rootId = I32();
    I32();  // header id
    int32_t major = I32();
    int32_t minor = I32();
    if (major != 1 || minor != 0) Fail("unsupported format version");
    for (;;) {
      uint8_t type = U8();
      if (type == kMessageEnd) break;
      if (type == kBinaryLibrary) {
        Library();
        continue;
      }
      // Objects are returned as Inline values at top level too; here only the id is kept, as the
      // object already sits in the document.
      Value v = RecordValue(type, 0, false);
      if (v.kind != Value::Kind::Inline) Fail("a top-level record is not an object");
      _doc.order.push_back(v.id);
    }
    if (_p != _end) Fail("bytes after the end of the message");
    // Every reference must land on an object of the stream.
    for (const auto& [id, obj] : _doc.objects) {
      for (const Value& v : obj.values) {
        // Checked only after the last record, because a reference may point to an object that
        // comes later in the stream. Inline values need no check: their object was created while
        // reading them.
        if (v.kind == Value::Kind::Reference && _doc.objects.find(v.id) == _doc.objects.end()) {
          Fail("a reference to object " + std::to_string(v.id) + ", which the stream lacks");
        }
      }
    }
    if (_doc.Root() == nullptr) Fail("the root object is missing");
  }

 private:
  const uint8_t* _p;
  const uint8_t* _end;
  const ReadLimits& _limits;
  Document& _doc;
  // Each class object adds its own id, so a ClassWithId record may name any earlier object of the
  // class, not just the one that carried the description.
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> _classes;  // by object id
  // Running total for the whole stream, so many small arrays count against the limit like one
  // large array.
  size_t _values = 0;

  size_t Left() const { return static_cast<size_t>(_end - _p); }
  // Compares with the bytes left instead of advancing the pointer first, so a huge n cannot carry
  // it past the end.
  void Need(size_t n) const {
    if (Left() < n) Fail("the stream ends early");
  }
  uint8_t U8() {
    Need(1);
    return *_p++;
  }
  template <typename T>
  T Raw() {
    Need(sizeof(T));
    T v;
    // Copied bytewise because values in the stream have no alignment.
    std::memcpy(&v, _p, sizeof(T));  // little-endian host
    _p += sizeof(T);
    return v;
  }
  int32_t I32() { return Raw<int32_t>(); }
  // Reads a signed count and refuses negatives, which would turn into huge sizes once cast to
  // size_t.
  int32_t Count(const char* what) {
    int32_t n = I32();
    if (n < 0) Fail(std::string("a negative ") + what);
    return n;
  }

  // Strings start with their byte length in groups of seven bits, lowest first, the top bit
  // meaning that another byte follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
  std::string String() {
    uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
      if (shift == 35) Fail("a string length longer than five bytes");
      uint8_t c = U8();
      // Four bytes have supplied 28 bits, so the fifth may add three more, which keeps the length
      // below 2^31. The mask also refuses a further continuation bit.
      if (shift == 28 && (c & 0xF8) != 0) Fail("a string length out of range");
      len |= static_cast<uint32_t>(c & 0x7F) << shift;
      if ((c & 0x80) == 0) break;
    }
    Need(len);
    std::string s(reinterpret_cast<const char*>(_p), len);
    _p += len;
    return s;
  }

  void CountValues(size_t n) {
    // Written as a subtraction so that the sum cannot overflow; the first test keeps the
    // subtraction from going below zero. With a limit of 10 and 8 values counted, 3 more fail
    // because 8 > 10 - 3.
    if (n > _limits.maxValues || _values > _limits.maxValues - n) Fail("too many values");
    _values += n;
  }

  // Registers the object before its contents are read, so objects nested in it can refer back to
  // it and cannot reuse its id. Negative ids are accepted; 0 is not.
  Object& NewObject(int32_t id, Object::Kind kind) {
    if (id == 0) Fail("an object id of 0");
    if (_doc.objects.size() >= _limits.maxObjects) Fail("too many objects");
    auto [it, fresh] = _doc.objects.try_emplace(id);
    if (!fresh) Fail("object id " + std::to_string(id) + " is used twice");
    it->second.id = id;
    it->second.kind = kind;
    return it->second;
  }

  void Library() {
    int32_t id = I32();
    std::string name = String();
    if (!_doc.libraries.emplace(id, std::move(name)).second) Fail("library id used twice");
  }

  void CheckLibrary(int32_t id) const {
    if (_doc.libraries.find(id) == _doc.libraries.end()) Fail("a class of an undeclared library");
  }

  // Reads the extra data that follows a type byte: a primitive type, a class name, or a class name
  // with its library. The other kinds carry none and consume nothing.
  MemberType AdditionalInfo(BinaryType bt) {
    MemberType t;
    t.binaryType = bt;
    switch (bt) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        uint8_t p = U8();
        if (!ValidPrimitive(p) || p == static_cast<uint8_t>(PrimitiveType::Null)) Fail("a bad primitive type");
        if (bt == BinaryType::PrimitiveArray && p == static_cast<uint8_t>(PrimitiveType::String)) {
          Fail("a bad primitive array type");
        }
        t.primitive = static_cast<PrimitiveType>(p);
        break;
      }
      case BinaryType::SystemClass: t.className = String(); break;
      case BinaryType::Class:
        t.className = String();
        t.libraryId = I32();
        break;
      default: break;
    }
    return t;
  }

  BinaryType ReadBinaryType() {
    uint8_t b = U8();
    if (b > 7) Fail("a bad member type");
    return static_cast<BinaryType>(b);
  }

  std::shared_ptr<ClassInfo> ClassHeader(bool withTypes, bool system, int32_t& objectId) {
    auto cls = std::make_shared<ClassInfo>();
    objectId = I32();
    cls->name = String();
    int32_t n = Count("member count");
    // Each member name takes at least its length byte, so a count above the bytes left cannot be
    // true. The test comes before the reserve, which would otherwise allocate for a made-up count.
    if (static_cast<size_t>(n) > _limits.maxMembers || static_cast<size_t>(n) > Left()) Fail("too many members");
    cls->memberNames.reserve(n);
    for (int32_t i = 0; i < n; ++i) cls->memberNames.push_back(String());
    cls->hasTypes = withTypes;
    if (withTypes) {
      // The stream lists the type bytes of all members first and the extra data of all members
      // afterwards, so this needs two loops; reading both per member would lose the position.
      std::vector<BinaryType> kinds;
      kinds.reserve(n);
      for (int32_t i = 0; i < n; ++i) kinds.push_back(ReadBinaryType());
      cls->memberTypes.reserve(n);
      for (int32_t i = 0; i < n; ++i) {
        cls->memberTypes.push_back(AdditionalInfo(kinds[i]));
        if (cls->memberTypes.back().binaryType == BinaryType::Class) CheckLibrary(cls->memberTypes.back().libraryId);
      }
    }
    // The class's own library id comes after the member data, and only for classes outside the
    // system library.
    if (!system) {
      cls->libraryId = I32();
      CheckLibrary(cls->libraryId);
    }
    return cls;
  }

  Value Primitive(PrimitiveType t) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = t;
    switch (t) {
      case PrimitiveType::Boolean: {
        uint8_t b = U8();
        if (b > 1) Fail("a boolean that is neither 0 nor 1");
        v.b = b != 0;
        break;
      }
      case PrimitiveType::Byte: v.u = Raw<uint8_t>(); break;
      case PrimitiveType::SByte: v.i = Raw<int8_t>(); break;
      case PrimitiveType::Int16: v.i = Raw<int16_t>(); break;
      case PrimitiveType::UInt16: v.u = Raw<uint16_t>(); break;
      case PrimitiveType::Int32: v.i = Raw<int32_t>(); break;
      case PrimitiveType::UInt32: v.u = Raw<uint32_t>(); break;
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan: v.i = Raw<int64_t>(); break;
      case PrimitiveType::UInt64:
      case PrimitiveType::DateTime: v.u = Raw<uint64_t>(); break;
      case PrimitiveType::Single: v.d = Raw<float>(); break;
      case PrimitiveType::Double: v.d = Raw<double>(); break;
      case PrimitiveType::Char: {
        // One UTF-8 encoded character.
        uint8_t c = U8();
        // The lead byte tells how many continuation bytes follow, and the shifted mask strips its
        // length bits. For C3 A9, extra is 1 and C3 & 1F gives 3; then (3 << 6) | 0x29 = 233, the
        // code point of é.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) Fail("a bad character");
        uint64_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 0; k < extra; ++k) {
          uint8_t n = U8();
          if ((n & 0xC0) != 0x80) Fail("a bad character");
          cp = (cp << 6) | (n & 0x3F);
        }
        v.u = cp;
        break;
      }
      // A decimal is stored as text in the stream and stays text here, so no digits are lost.
      case PrimitiveType::Decimal:
      case PrimitiveType::String: v.text = String(); break;
      default: Fail("a bad primitive type");
    }
    return v;
  }

  // A value in a member slot or array item slot, typed by `type`.
  Value TypedValue(const MemberType& type, size_t depth) {
    // A slot declared primitive holds the bare value with no record byte in front, so the declared
    // type alone decides how many bytes are read.
    if (type.binaryType == BinaryType::Primitive) return Primitive(type.primitive);
    uint8_t rec = U8();
    // Library declarations may stand in front of the value that needs them; they fill no slot
    // themselves.
    while (rec == kBinaryLibrary) {
      Library();
      rec = U8();
    }
    if (rec == kObjectNullMultiple256 || rec == kObjectNullMultiple) Fail("a run of nulls outside an array");
    return RecordValue(rec, depth + 1, true);
  }

  void ClassValues(Object& obj, size_t depth) {
    const ClassInfo& cls = *obj.cls;
    size_t n = cls.memberNames.size();
    CountValues(n);
    obj.values.reserve(n);
    // Its default type is Object, so without declared types each member is read as a full record,
    // and primitives arrive as MemberPrimitiveTyped.
    static const MemberType kUntyped{};
    for (size_t i = 0; i < n; ++i) {
      const MemberType& t = cls.hasTypes ? cls.memberTypes[i] : kUntyped;
      obj.values.push_back(TypedValue(t, depth));
    }
  }

  Value ClassObject(std::shared_ptr<const ClassInfo> cls, int32_t id, size_t depth) {
    Object& obj = NewObject(id, Object::Kind::Class);
    obj.cls = cls;
    // Entered before the values are read, so a nested object of the same class, such as the next
    // node of a list, can already name this one.
    _classes.emplace(id, cls);
    // `obj` stays valid: unordered_map nodes do not move on insertion.
    ClassValues(obj, depth);
    return Value::InlineObject(id);
  }

  void ArrayItems(Object& arr, size_t count, size_t depth) {
    CountValues(count);
    // A null run can fill many items from a few bytes, so count may rightly exceed the bytes left.
    // The reserve is only a hint and is capped: a count of 1000000 with 50 bytes left reserves 51.
    arr.values.reserve(std::min(count, Left() + 1));
    if (arr.itemType.binaryType == BinaryType::Primitive) {
      size_t size = PrimitiveSize(arr.itemType.primitive);
      if (count > Left() / size) Fail("an array longer than the stream");
      for (size_t i = 0; i < count; ++i) arr.values.push_back(Primitive(arr.itemType.primitive));
      return;
    }
    // Loops on the number of items filled, not on records read, since one null run fills several.
    while (arr.values.size() < count) {
      uint8_t rec = U8();
      while (rec == kBinaryLibrary) {
        Library();
        rec = U8();
      }
      if (rec == kObjectNullMultiple256 || rec == kObjectNullMultiple) {
        size_t run = rec == kObjectNullMultiple256 ? U8() : static_cast<size_t>(Count("null run"));
        // A run of zero is refused, and so is one longer than the open rest: with 2 of 5 items
        // filled, 3 nulls fit and 4 fail. The resize below adds default values, which are nulls.
        if (run == 0 || run > count - arr.values.size()) Fail("a run of nulls past the end of an array");
        arr.values.resize(arr.values.size() + run);
        continue;
      }
      arr.values.push_back(RecordValue(rec, depth + 1, true));
    }
  }

  // Reads the body of a record whose type byte is already consumed. inMember is false only for
  // calls from Run, where nulls, references and bare primitives have no place. Depth grows by one
  // per nested record, and testing it first bounds the recursion before more stack is used.
  Value RecordValue(uint8_t rec, size_t depth, bool inMember) {
    if (depth > _limits.maxDepth) Fail("records nested too deeply");
    switch (rec) {
      case kObjectNull:
        if (!inMember) Fail("a null at top level");
        return Value::Null();
      case kMemberReference: {
        if (!inMember) Fail("a reference at top level");
        return Value::Ref(I32());
      }
      case kMemberPrimitiveTyped: {
        if (!inMember) Fail("a primitive at top level");
        uint8_t p = U8();
        // A string has its own record type with an object id and a null has its own records, so
        // neither is accepted as a typed primitive.
        if (!ValidPrimitive(p) || p == static_cast<uint8_t>(PrimitiveType::Null) ||
            p == static_cast<uint8_t>(PrimitiveType::String)) {
          Fail("a bad primitive type");
        }
        return Primitive(static_cast<PrimitiveType>(p));
      }
      case kBinaryObjectString: {
        int32_t id = I32();
        Object& s = NewObject(id, Object::Kind::String);
        s.text = String();
        return Value::InlineObject(id);
      }
      case kClassWithId: {
        int32_t id = I32();
        int32_t meta = I32();
        auto it = _classes.find(meta);
        if (it == _classes.end()) Fail("a class record refers to an unknown class");
        return ClassObject(it->second, id, depth);
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        bool types = rec == kSystemClassWithMembersAndTypes || rec == kClassWithMembersAndTypes;
        bool system = rec == kSystemClassWithMembers || rec == kSystemClassWithMembersAndTypes;
        // Filled in by ClassHeader, because the object id stands in front of the class name in the
        // same record.
        int32_t id = 0;
        auto cls = ClassHeader(types, system, id);
        return ClassObject(std::move(cls), id, depth);
      }
      case kArraySinglePrimitive: {
        int32_t id = I32();
        int32_t len = Count("array length");
        uint8_t p = U8();
        if (!ValidPrimitive(p) || p == static_cast<uint8_t>(PrimitiveType::Null) ||
            p == static_cast<uint8_t>(PrimitiveType::String)) {
          Fail("a bad primitive array type");
        }
        Object& arr = NewObject(id, Object::Kind::PrimitiveArray);
        arr.itemType.binaryType = BinaryType::Primitive;
        arr.itemType.primitive = static_cast<PrimitiveType>(p);
        ArrayItems(arr, static_cast<size_t>(len), depth);
        return Value::InlineObject(id);
      }
      case kArraySingleObject:
      case kArraySingleString: {
        int32_t id = I32();
        int32_t len = Count("array length");
        Object& arr = NewObject(id, Object::Kind::ObjectArray);
        arr.itemType.binaryType = rec == kArraySingleObject ? BinaryType::Object : BinaryType::String;
        ArrayItems(arr, static_cast<size_t>(len), depth);
        return Value::InlineObject(id);
      }
      case kBinaryArray: {
        int32_t id = I32();
        uint8_t shape = U8();
        if (shape > 5) Fail("a bad array shape");
        int32_t rank = Count("array rank");
        if (rank < 1 || rank > 32) Fail("a bad array rank");
        uint64_t total = 1;
        for (int32_t r = 0; r < rank; ++r) {
          // Tested after each factor, so the product is within the limit before the next
          // multiplication. Lengths 3 and 4 give 12 items in one flat list; a length of 0 gives an
          // empty array.
          total *= static_cast<uint64_t>(Count("array length"));
          if (total > _limits.maxValues) Fail("an array too large");
        }
        // Shapes 3 to 5 are the variants with offsets and store one lower bound per dimension. The
        // bounds are dropped but must be read to reach the item type.
        if (shape >= 3) {
          for (int32_t r = 0; r < rank; ++r) I32();  // lower bounds: items are kept flat
        }
        BinaryType bt = ReadBinaryType();
        MemberType itemType = AdditionalInfo(bt);
        if (itemType.binaryType == BinaryType::Class) CheckLibrary(itemType.libraryId);
        Object& arr = NewObject(id, itemType.binaryType == BinaryType::Primitive ? Object::Kind::PrimitiveArray
                                                                                  : Object::Kind::ObjectArray);
        arr.itemType = std::move(itemType);
        ArrayItems(arr, static_cast<size_t>(total), depth);
        return Value::InlineObject(id);
      }
      case kHeader: Fail("a second header");
      case kMessageEnd: Fail("the message ends inside an object");
      default: Fail("unknown record type " + std::to_string(rec));
    }
  }
};

}  // namespace

// Turns each failure into an error text. The last handler takes whatever the first two do not,
// since an exception leaving a noexcept function would end the process.
ReadResult Read(std::span<const uint8_t> bytes, const ReadLimits& limits) noexcept {
  ReadResult result;
  try {
    Reader reader(bytes, limits, result.doc);
    reader.Run();
    result.ok = true;
  } catch (const Malformed& e) {
    result.error = e.what;
  } catch (const std::bad_alloc&) {
    result.error = "out of memory";
  } catch (...) {
    result.error = "unreadable stream";
  }
  // A failed read may have filled part of the document; it is emptied so that callers see either
  // the whole graph or nothing.
  if (!result.ok) result.doc = Document{};
  return result;
}

}  // namespace velmora::nrbf
