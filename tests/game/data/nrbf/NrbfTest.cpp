// The codec on hand-made streams: what it builds, and that malformed input is an error.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/data/nrbf/Nrbf.h"

namespace velmora::nrbf {
namespace {

// Builds streams byte by byte.
struct Bytes {
  std::vector<uint8_t> b;
  // Each builder method returns the same object, so a whole stream can be written as one chain in
  // wire order.
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    // memcpy keeps the host's byte order, and the format stores integers little-endian.
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  Bytes& str(const std::string& s) {
    // The format's length prefix holds seven bits per byte, with the high bit meaning another byte
    // follows. One byte therefore covers lengths up to 127; a 128-character string would be read
    // as an unfinished prefix.
    u8(static_cast<uint8_t>(s.size()));  // short strings only
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Record type 0, root id, header id -1, then version 1.0. The root defaults to 1 because the
  // tests give their first object that id.
  Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(int32_t id, const std::string& name) { return u8(12).i32(id).str(name); }
  // ClassWithMembersAndTypes with Int32 members.
  Bytes& intClass(int32_t id, const std::string& name, const std::vector<std::string>& members, int32_t lib = 2) {
    // This writes the layout only: the caller must append one i32 per member as the object's
    // values, as in `intClass(1, "A", {"x"}).i32(5)`.
    u8(5).i32(id).str(name).i32(static_cast<int32_t>(members.size()));
    for (const auto& m : members) str(m);
    // The format groups these by kind, not by member: first a type byte for each member (0,
    // primitive), then the details for each (8, Int32).
    for (size_t i = 0; i < members.size(); ++i) u8(0);
    for (size_t i = 0; i < members.size(); ++i) u8(8);
    return i32(lib);
  }
  Bytes& end() { return u8(11); }
};

// A file that cannot be opened gives an empty vector, not an error, so callers need to check the
// size.
std::vector<uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/game/data/save/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Nrbf, ReadsClassesReferencesAndArrays) {
  Bytes s;
  s.header().library(2, "Any Library, Version=9.9.9.9");
  // Root: members a (Int32) and list (reference to an Int32 array), then a second object of the
  // same class through ClassWithId.
  s.u8(5).i32(1).str("Root").i32(2).str("a").str("next").u8(0).u8(4).u8(8).str("Root").i32(2).i32(2);
  // The values of object 1: a is 7, and next is a reference (record 9) to id 3, which has not been
  // read yet. The reader has to accept forward references.
  s.i32(7).u8(9).i32(3);
  // Record 1 defines object 3 by reusing the layout of object 1, so its values follow at once: 8,
  // then a null (record 10).
  s.u8(1).i32(3).i32(1).i32(8).u8(10);
  s.end();
  ReadResult r = Read(s.b);
  ASSERT_TRUE(r.ok) << r.error;
  const Object* root = r.doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->cls->name, "Root");
  EXPECT_EQ(r.doc.LibraryName(*root->cls), "Any Library, Version=9.9.9.9");
  EXPECT_EQ(root->values[0].i, 7);
  const Object* next = r.doc.Target(root->values[1]);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->cls, root->cls);  // the layout is shared, not copied
  EXPECT_EQ(next->values[0].i, 8);
  EXPECT_EQ(next->values[1].kind, Value::Kind::Null);
}

TEST(Nrbf, WriteThenReadKeepsTheGraph) {
  Document doc;
  doc.rootId = 1;
  doc.libraries[2] = "Lib";
  auto cls = std::make_shared<ClassInfo>();
  cls->name = "Node";
  cls->libraryId = 2;
  cls->memberNames = {"x", "f", "items", "other"};
  cls->memberTypes = {{BinaryType::Primitive, PrimitiveType::Int32, {}, 0},
                      {BinaryType::Primitive, PrimitiveType::Single, {}, 0},
                      {BinaryType::Class, PrimitiveType::None, "Node[]", 2},
                      {BinaryType::Class, PrimitiveType::None, "Node", 2}};
  auto add = [&](int32_t id, int32_t x) -> Object& {
    Object& o = doc.objects[id];
    o.id = id;
    o.cls = cls;
    // 0.625 is exact in binary, so the value survives the trip through a 32-bit float and can be
    // compared with EXPECT_EQ.
    o.values = {Value::Int32(x), Value::Single(0.625f), Value::Null(), Value::Null()};
    doc.order.push_back(id);
    return o;
  };
  // References are plain ids, so objects 3 and 4 can be named here before they are added.
  add(1, 10).values[2] = Value::Ref(3);
  doc.objects[1].values[3] = Value::Ref(4);
  Object& arr = doc.objects[3];
  arr.id = 3;
  arr.kind = Object::Kind::ObjectArray;
  arr.itemType = {BinaryType::Class, PrimitiveType::None, "Node", 2};
  arr.values.assign(300, Value::Null());  // a long null run
  // With both ends set, 298 nulls lie between them, more than a one-byte run count can hold.
  arr.values[0] = Value::Ref(4);
  arr.values[299] = Value::Ref(4);  // shared
  doc.order.push_back(3);
  add(4, 20);

  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Write(doc, bytes, &error)) << error;
  ReadResult r = Read(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  const Object* root = r.doc.Root();
  EXPECT_EQ(root->values[0].i, 10);
  EXPECT_EQ(root->values[1].d, 0.625);
  const Object* items = r.doc.Target(root->values[2]);
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->values.size(), 300u);
  EXPECT_EQ(items->values[0].id, 4);
  EXPECT_EQ(items->values[150].kind, Value::Kind::Null);
  EXPECT_EQ(items->values[299].id, 4);
  EXPECT_EQ(r.doc.Target(root->values[3])->values[0].i, 20);

  // A document whose references lead nowhere is refused rather than written.
  doc.order.pop_back();
  // pop_back took id 4 out of the write order, though it is still in doc.objects. Objects 1 and 3
  // still refer to it, so the output would have dangling references.
  EXPECT_FALSE(Write(doc, bytes, &error));
  EXPECT_NE(error.find("not written"), std::string::npos) << error;
  // The buffer still held the good stream from the first Write, so this shows that a refused write
  // leaves no old bytes behind.
  EXPECT_TRUE(bytes.empty());
}

// Each malformed stream must come back as an error.
TEST(Nrbf, MalformedStreamsAreErrors) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", Bytes{}});
  cases.push_back({"no header", Bytes{}.u8(11)});
  cases.push_back({"wrong version", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).end()});
  cases.push_back({"no message end", Bytes{}.header().library(2, "L").intClass(1, "A", {"x"}).i32(5)});
  cases.push_back({"root missing", Bytes{}.header(9).library(2, "L").intClass(1, "A", {"x"}).i32(5).end()});
  // The class names library 7, which no record declares.
  cases.push_back({"undeclared library", Bytes{}.header().intClass(1, "A", {"x"}, 7).i32(5).end()});
  cases.push_back({"duplicate id",
                   Bytes{}.header().library(2, "L").intClass(1, "A", {"x"}).i32(5).intClass(1, "B", {"y"}).i32(6).end()});
  cases.push_back({"duplicate library", Bytes{}.header().library(2, "L").library(2, "M").intClass(1, "A", {}).end()});
  cases.push_back({"unknown metadata", Bytes{}.header().u8(1).i32(1).i32(42).end()});
  cases.push_back({"unknown record type", Bytes{}.header().u8(99).end()});
  // 0xFF 0x7F decodes to 127 + 127 * 128 = 16383, but little more than one character follows.
  cases.push_back({"string longer than the stream", Bytes{}.header().u8(6).i32(1).u8(0xFF).u8(0x7F).u8('a').end()});
  cases.push_back({"string length of six bytes",
                   Bytes{}.header().u8(6).i32(1).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x01).end()});
  cases.push_back({"negative array length", Bytes{}.header().u8(15).i32(1).i32(-1).u8(8).end()});
  cases.push_back({"array longer than the stream", Bytes{}.header().u8(15).i32(1).i32(0x7FFFFFFF).u8(8).end()});
  // The run must be checked against the two slots of the array before anything is filled in.
  cases.push_back({"huge null run", Bytes{}.header().u8(16).i32(1).i32(2).u8(14).i32(0x7FFFFFFF).end()});
  cases.push_back({"null run past the array", Bytes{}.header().u8(16).i32(1).i32(2).u8(13).u8(3).end()});
  // The three lengths multiply to 125 trillion. Two of them already exceed a signed 32-bit
  // integer, so a product kept in 32 bits would wrap and could look small.
  cases.push_back({"huge rectangular array",
                   Bytes{}.header().u8(7).i32(1).u8(2).i32(3).i32(50000).i32(50000).i32(50000).u8(0).u8(8).end()});
  cases.push_back({"huge member count", Bytes{}.header().library(2, "L").u8(5).i32(1).str("A").i32(0x7FFFFFFF).end()});
  cases.push_back({"dangling reference",
                   Bytes{}.header().library(2, "L").u8(5).i32(1).str("A").i32(1).str("r").u8(2).i32(2).u8(9).i32(77).end()});
  cases.push_back({"bad boolean",
                   Bytes{}.header().library(2, "L").u8(5).i32(1).str("A").i32(1).str("b").u8(0).u8(1).i32(2).u8(5).end()});
  // 4 is not assigned to any primitive type in the format; the Boolean case above uses 1.
  cases.push_back({"bad primitive type",
                   Bytes{}.header().library(2, "L").u8(5).i32(1).str("A").i32(1).str("b").u8(0).u8(4).i32(2).u8(5).end()});
  cases.push_back({"null at top level", Bytes{}.header().u8(10).end()});
  cases.push_back({"second header", Bytes{}.header().header().end()});
  cases.push_back({"bytes after the end", Bytes{}.header().u8(6).i32(1).str("s").end().u8(0)});
  // Inline objects nested far deeper than any record.
  Bytes deep;
  deep.header().library(2, "L").u8(5).i32(1).str("A").i32(1).str("a").u8(2).i32(2);
  // Each pass starts another object of class A as the single member of the one before, with ids
  // running from -2 to -201.
  for (int i = 0; i < 200; ++i) deep.u8(1).i32(-2 - i).i32(1);
  cases.push_back({"deep nesting", deep});
  for (const Case& c : cases) {
    ReadResult r = Read(c.stream.b);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    // A failed read must not hand back the objects it had built before the error.
    EXPECT_TRUE(r.doc.objects.empty()) << c.name;
  }
}

// Every prefix of a real file, and many damaged copies, read as an error or a document: never
// a crash (the sanitizer and fuzz builds make this check sharper).
TEST(Nrbf, TruncatedAndDamagedFilesNeverCrash) {
  std::vector<uint8_t> full = Fixture("full.bin");
  // Stops the test when the fixture is missing; an empty vector would skip the prefix loop and
  // make the modulo below divide by zero.
  ASSERT_GT(full.size(), 1000u);
  ASSERT_TRUE(Read(full).ok);
  // The message end comes last, so each shorter prefix lacks it and has to fail.
  for (size_t n = 0; n < full.size(); ++n) {
    EXPECT_FALSE(Read(std::span<const uint8_t>(full.data(), n)).ok) << "prefix " << n;
  }
  // The fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> copy = full;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) copy[rng() % copy.size()] = static_cast<uint8_t>(rng());
    ReadResult r = Read(copy);
    // Damage may hit only a stored value, or write back the byte that was there, so a successful
    // read is allowed too.
    if (!r.ok) {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(Nrbf, LimitsBoundTheReader) {
  std::vector<uint8_t> full = Fixture("full.bin");
  ReadLimits tight;
  tight.maxValues = 100;
  EXPECT_FALSE(Read(full, tight).ok);
  // Resetting restores the default maxValues, so the second failure can only come from maxObjects.
  tight = {};
  tight.maxObjects = 10;
  EXPECT_FALSE(Read(full, tight).ok);
}

}  // namespace
}  // namespace velmora::nrbf
