// The save record against files BinaryFormatter wrote (fixtures from tools/save-reference), our
// own files read back, malformed records, and the dump/set text form.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/nrbf/Nrbf.h"
#include "game/data/save/SaveCodec.h"

namespace velmora {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(VELMORA_SOURCE_DIR) + "/tests/game/data/save/fixtures/" + name;
}
// An unreadable path gives no bytes and no error here; the failure shows up in the checks on the
// decoded record.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Opened as binary so that line ends are not translated, since the dumps are compared character by
// character.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Uses EXPECT because gtest's ASSERT macros return without a value and so can't be used in a
// function that returns one. The caller therefore has to check the pointer before using it.
std::shared_ptr<ArchivedData_Character> Decode(const std::vector<uint8_t>& bytes) {
  SaveDecodeResult r = DecodeCharacterData(bytes);
  EXPECT_TRUE(r.record) << r.error;
  return r.record;
}

// Each name stands for a .bin file and a .dump file with the expected text, so a new name needs
// both. The reading, writing and text round-trip tests all run over this list.
const char* const kFixtures[] = {"new", "full", "defaults", "otherbuild"};

TEST(SaveCodec, ReadsWhatBinaryFormatterWrote) {
  for (const char* name : kFixtures) {
    auto record = Decode(ReadBytes(FixturePath(std::string(name) + ".bin")));
    ASSERT_TRUE(record) << name;
    EXPECT_EQ(DumpCharacterData(*record), ReadText(FixturePath(std::string(name) + ".dump"))) << name;
  }
}

TEST(SaveCodec, FullRecordValues) {
  auto r = Decode(ReadBytes(FixturePath("full.bin")));
  ASSERT_TRUE(r);
  // A fraction of .25 is exact in binary, so comparing doubles with == is sound here.
  EXPECT_EQ(r->_recordMinute, 29456789.25);
  EXPECT_EQ(r->_textLanguageType, ELanguage::AR);
  EXPECT_EQ(r->_itemData, nullptr);
  ASSERT_TRUE(r->_taskUidList);
  EXPECT_EQ(r->_taskUidList->size(), 300u);  // not the backing array's 512
  // The items rise by 7 from 1000, so the item at index 299 is 3093. A wrong length or order would
  // show here.
  EXPECT_EQ(r->_taskUidList->back(), 1000 + 299 * 7);
  ASSERT_TRUE(r->_skillArchiveInfoList);
  ASSERT_EQ(r->_skillArchiveInfoList->size(), 6u);
  EXPECT_EQ((*r->_skillArchiveInfoList)[1]->_coolDown, 12.5f);
  // A null slot counts as an item: the list's size of 6 includes it.
  EXPECT_EQ((*r->_skillArchiveInfoList)[5], nullptr);
  ASSERT_TRUE(r->_plotPackageArchiveInfoDic);
  const PlotPackageDic& dic = *r->_plotPackageArchiveInfoDic;
  ASSERT_EQ(dic.size(), 4u);
  EXPECT_TRUE(dic.at(ELevelType::Kill)->_isCashing);
  // The key is there with a null value, which is not the same as an absent key; at() would throw
  // for that.
  EXPECT_EQ(dic.at(ELevelType::Mirror), nullptr);
  ASSERT_TRUE(r->_signInData && r->_signInData->_signInState);
  EXPECT_EQ(r->_signInData->_signInState->size(), 7u);
  EXPECT_EQ((*r->_signInData->_signInState)[3], ESignInState::CanSignIn);
  // The sub-record itself exists and only the list inside it is null.
  EXPECT_EQ(r->_TrailingArchiveInfo->_trailingShowList, nullptr);
}

TEST(SaveCodec, MissingMembersKeepDefaultsAndExtraOnesAreIgnored) {
  auto r = Decode(ReadBytes(FixturePath("otherbuild.bin")));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->_gameNumber, 42);
  EXPECT_EQ(r->_moneyNumber, 77);
  EXPECT_FALSE(r->_isAudio);
  EXPECT_TRUE(r->_isAudioBGM);                     // absent: default
  EXPECT_EQ(r->_textLanguageType, ELanguage::CN);  // absent: default
  ASSERT_TRUE(r->_skinArchiveInfo);
  EXPECT_EQ(r->_skinArchiveInfo->_curSkinID, 9);
  // The sub-record is present in the file, so defaults have to be filled in member by member and
  // not just for whole records.
  EXPECT_EQ(r->_skinArchiveInfo->_SkinDropIndex, 0);
  EXPECT_EQ(r->_signInData, nullptr);
}

TEST(SaveCodec, OurFilesReadBackTheSame) {
  for (const char* name : kFixtures) {
    auto first = Decode(ReadBytes(FixturePath(std::string(name) + ".bin")));
    ASSERT_TRUE(first);
    // The library name is written into the file, and reading must give the same record whichever
    // name stands there.
    for (const char* library : {kSaveLibraryName, "Some.Other.Game, Version=3.1.0.0, Culture=neutral"}) {
      std::vector<uint8_t> bytes;
      std::string error;
      ASSERT_TRUE(EncodeCharacterData(*first, bytes, &error, library)) << error;
      auto again = Decode(bytes);
      ASSERT_TRUE(again) << name;
      // Dumps are compared, not bytes, so our file may be laid out differently from the fixture as
      // long as the record is the same.
      EXPECT_EQ(DumpCharacterData(*again), DumpCharacterData(*first)) << name << " " << library;
    }
  }
}

TEST(SaveCodec, SharedReferencesStayShared) {
  auto r = Decode(ReadBytes(FixturePath("defaults.bin")));
  ASSERT_TRUE(r && r->_TrailingArchiveInfo);
  // Comparing shared_ptrs compares addresses, so two separate lists with equal contents would
  // fail.
  EXPECT_EQ(r->_TrailingArchiveInfo->_trailingShowList, r->_TrailingArchiveInfo->_trailingUnlockList);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeCharacterData(*r, bytes));
  auto again = Decode(bytes);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->_TrailingArchiveInfo->_trailingShowList, again->_TrailingArchiveInfo->_trailingUnlockList);
  // The same sub-record in two list slots, too.
  auto skill = std::make_shared<SSkillArchiveInfo>();
  skill->_level = 4;
  r->_skillArchiveInfoList = std::make_shared<SaveList<std::shared_ptr<SSkillArchiveInfo>>>(
      SaveList<std::shared_ptr<SSkillArchiveInfo>>{skill, skill});
  ASSERT_TRUE(EncodeCharacterData(*r, bytes));
  again = Decode(bytes);
  ASSERT_TRUE(again && again->_skillArchiveInfoList);
  // Both slots must point to one object again; two copies with level 4 would not do.
  EXPECT_EQ((*again->_skillArchiveInfoList)[0], (*again->_skillArchiveInfoList)[1]);
}

// Streams that are valid MS-NRBF but not a readable record: each is an error, not a record.
TEST(SaveCodec, RecordsOfTheWrongShapeAreErrors) {
  const std::vector<uint8_t> full = ReadBytes(FixturePath("full.bin"));
  struct Case {
    const char* name;
    std::function<void(nrbf::Document&)> edit;
  };
  auto rename = [](nrbf::Document& d, int32_t id, std::string to) {
    // The class description is held by a shared_ptr that other objects may use too, so a copy is
    // renamed and given to this object alone.
    auto cls = std::make_shared<nrbf::ClassInfo>(*d.objects[id].cls);
    cls->name = std::move(to);
    d.objects[id].cls = cls;
  };
  // Returns a reference into the document, so a case can assign to it. The index isn't checked, so
  // m must name a member the class has.
  auto member = [](nrbf::Document& d, int32_t id, std::string_view m) -> nrbf::Value& {
    nrbf::Object& o = d.objects[id];
    return o.values[o.cls->IndexOf(m)];
  };
  // Each edit makes one thing wrong. The wrong-class cases point a member at another object
  // already in the document, so the stream itself stays valid. The size of 513 is one past the 512
  // slots of the backing array, the smallest size that can't be filled.
  std::vector<Case> cases = {
      {"root of another class", [&](nrbf::Document& d) { rename(d, d.rootId, "SomethingElse"); }},
      {"int member holding a bool", [&](nrbf::Document& d) { member(d, d.rootId, "_moneyNumber") = nrbf::Value::Bool(true); }},
      {"bool member holding an int", [&](nrbf::Document& d) { member(d, d.rootId, "_isAudio") = nrbf::Value::Int32(1); }},
      {"sub-record of the wrong class",
       [&](nrbf::Document& d) { member(d, d.rootId, "_guideInfo") = member(d, d.rootId, "_levelUnlockInfo"); }},
      {"list of the wrong element type",
       [&](nrbf::Document& d) { member(d, d.rootId, "_taskUidList") = member(d, d.rootId, "_skillArchiveInfoList"); }},
      {"list size past its items",
       [&](nrbf::Document& d) { member(d, member(d, d.rootId, "_taskUidList").id, "_size") = nrbf::Value::Int32(513); }},
      {"negative list size",
       [&](nrbf::Document& d) { member(d, member(d, d.rootId, "_taskUidList").id, "_size") = nrbf::Value::Int32(-1); }},
      {"duplicate dictionary key",
       [&](nrbf::Document& d) {
         // Keys are objects of their own, reached from the dictionary through its KeyValuePairs
         // array and each pair's key member. Copying the first key's values into the second key's
         // object makes both equal while the two pairs stay separate.
         int32_t dic = member(d, d.rootId, "_plotPackageArchiveInfoDic").id;
         nrbf::Object& pairs = d.objects[member(d, dic, "KeyValuePairs").id];
         int32_t firstKey = member(d, pairs.values[0].id, "key").id;
         d.objects[member(d, pairs.values[1].id, "key").id].values = d.objects[firstKey].values;
       }},
      {"number out of range",
       [&](nrbf::Document& d) {
         // Built by hand as an Int64 holding 2^40, about 1.1 trillion, which an int32 member can't
         // hold.
         nrbf::Value v;
         v.kind = nrbf::Value::Kind::Primitive;
         v.primitive = nrbf::PrimitiveType::Int64;
         v.i = int64_t{1} << 40;
         member(d, d.rootId, "_gameNumber") = v;
       }},
  };
  for (const Case& c : cases) {
    // Parsed again for each case, so one edit never adds to another.
    nrbf::ReadResult read = nrbf::Read(full);
    ASSERT_TRUE(read.ok);
    c.edit(read.doc);
    // Values typed differently than their member: drop the types so the writer emits records.
    for (auto& [id, o] : read.doc.objects) {
      if (o.kind == nrbf::Object::Kind::Class && o.cls->hasTypes) {
        bool mismatch = false;
        for (size_t i = 0; i < o.values.size(); ++i) {
          const auto& t = o.cls->memberTypes[i];
          // Only members declared as primitives are compared. With _moneyNumber declared as an
          // Int32 but holding a Bool, the kind matches and the primitive type doesn't, which is a
          // mismatch.
          if (t.binaryType == nrbf::BinaryType::Primitive &&
              (o.values[i].kind != nrbf::Value::Kind::Primitive || o.values[i].primitive != t.primitive)) {
            mismatch = true;
          }
        }
        if (mismatch) {
          // Changed on a copy, as in rename, so that other objects of the class keep their member
          // types.
          auto cls = std::make_shared<nrbf::ClassInfo>(*o.cls);
          cls->hasTypes = false;
          cls->memberTypes.clear();
          o.cls = cls;
        }
      }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // Writing has to succeed, so that the error checked below comes from decoding the record and
    // not from the writer.
    ASSERT_TRUE(nrbf::Write(read.doc, bytes, &error)) << c.name << ": " << error;
    SaveDecodeResult r = DecodeCharacterData(bytes);
    EXPECT_FALSE(r.record) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

TEST(SaveText, FloatsInShortestForm) {
  EXPECT_EQ(FormatFloat(0.625f), "0.625");
  // The float nearest to 0.1 widened to a double prints as 0.10000000149011612, so the shortest
  // form has to be found at float precision.
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(12.5f), "12.5");
  EXPECT_EQ(FormatDouble(29456789.25), "29456789.25");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
}

// Every dump line fed to set on an empty record gives back the same dump. A dictionary's count
// line only holds once its entries exist, so the lines go in twice: the second time all of them
// must apply.
TEST(SaveText, DumpSetDumpRoundTrips) {
  for (const char* name : kFixtures) {
    std::string dump = ReadText(FixturePath(std::string(name) + ".dump"));
    // Declared outside the pass loop, so the second pass runs on the record the first one filled.
    ArchivedData_Character rebuilt;
    for (int pass = 0; pass < 2; ++pass) {
      std::istringstream lines(dump);
      std::string line, error;
      while (std::getline(lines, line)) {
        bool ok = SetCharacterData(rebuilt, line, error);
        // rfind with position 0 tests for a prefix. In the first pass only the dictionary's count
        // line may fail; in the second, no line may.
        if (pass == 1 || line.rfind("_plotPackageArchiveInfoDic.count=", 0) != 0) {
          ASSERT_TRUE(ok) << name << ": " << line << ": " << error;
        }
      }
    }
    EXPECT_EQ(DumpCharacterData(rebuilt), dump) << name;
  }
}

TEST(SaveText, SetChangesWhatThePathNames) {
  auto r = Decode(ReadBytes(FixturePath("full.bin")));
  ASSERT_TRUE(r);
  std::string error;
  // A list index is a position and a dictionary index is a key: [5] names the null sixth skill,
  // and [2] names a key the dictionary doesn't hold yet. Setting a member through either creates
  // the entry.
  for (const char* edit : {"_moneyNumber=5", "_isVibrate=false", "_recordMinute=0.75", "_textLanguageType=3",
                           "_skillArchiveInfoList[5]._level=9", "_plotPackageArchiveInfoDic[2]._maxPlayLevel=4",
                           "_itemData._potionNum=2", "_taskUidList.count=2", "_TrailingArchiveInfo=null"}) {
    ASSERT_TRUE(SetCharacterData(*r, edit, error)) << edit << ": " << error;
  }
  EXPECT_EQ(r->_moneyNumber, 5);
  EXPECT_FALSE(r->_isVibrate);
  EXPECT_EQ(r->_recordMinute, 0.75);
  EXPECT_EQ(r->_textLanguageType, ELanguage::JA);
  EXPECT_EQ((*r->_skillArchiveInfoList)[5]->_level, 9);  // a null slot becomes a default record
  EXPECT_EQ((*r->_skillArchiveInfoList)[5]->_coolDown, 0.0f);
  // The fixture's four entries plus the one that the edit of key 2 created.
  EXPECT_EQ(r->_plotPackageArchiveInfoDic->size(), 5u);
  EXPECT_EQ(r->_plotPackageArchiveInfoDic->at(ELevelType::Football)->_maxPlayLevel, 4);
  // _itemData was null in the fixture, so setting one member created the record and left the
  // others at their defaults.
  EXPECT_EQ(r->_itemData->_gunNum, 0);
  EXPECT_EQ(r->_itemData->_potionNum, 2);
  // Setting a smaller count keeps the front of the list: 2 of the 300 items remain.
  EXPECT_EQ(*r->_taskUidList, (std::vector<int32_t>{1000, 1007}));
  EXPECT_EQ(r->_TrailingArchiveInfo, nullptr);
}

TEST(SaveText, BadEditsChangeNothing) {
  auto r = Decode(ReadBytes(FixturePath("full.bin")));
  ASSERT_TRUE(r);
  // All edits run on the same record, and each is compared with this dump, so even a half-applied
  // edit is caught at the line that caused it.
  const std::string before = DumpCharacterData(*r);
  // Index 300 is one past the last item. The edits with a bad member or value below a null slot,
  // an absent key or the null _itemData matter most: a good edit there creates the record, so a
  // failed one must not leave an empty record behind.
  for (const char* edit :
       {"_nope=1", "_moneyNumber=abc", "_moneyNumber=99999999999", "_moneyNumber=", "_isAudio=1",
        "_taskUidList[300]=1", "_taskUidList[-1]=1", "_taskUidList[x]=1", "_loginDayData=5", "_moneyNumber._x=1",
        "_plotPackageArchiveInfoDic.count=3", "_skinArchiveInfo._skinUnlockList.count=-1", "no equals sign",
        "=5", "_skillArchiveInfoList[5]._nope=1", "_plotPackageArchiveInfoDic[5]._nope=1",
        "_itemData._gunNum=x", "_recordMinute=1.5.2", "_taskUidList.count=99999999"}) {
    // A new string for each edit, so an old message can't pass for this one's.
    std::string error;
    EXPECT_FALSE(SetCharacterData(*r, edit, error)) << edit;
    EXPECT_FALSE(error.empty()) << edit;
    EXPECT_EQ(DumpCharacterData(*r), before) << edit;
  }
}

}  // namespace
}  // namespace velmora
