// The save tool's text form of the record: dump lines and PATH=VALUE edits.

#include <charconv>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/platform/FloatChars.h"
#include "game/data/save/SaveCodec.h"

namespace velmora {
namespace {

// A type with a kClassName member counts as a record. Put and Set use this to choose the overload
// that walks into its fields.
template <typename T>
concept Record = requires { T::kClassName; };
template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<SaveList<T>> : std::true_type {};

// Bounds what .count accepts, so that one edit cannot ask resize() for more than 1048576 elements.
constexpr size_t kMaxListCount = 1u << 20;

// Builds the dump by recursion: Fields hands each member to the Put overload for its type, and the
// path grows on the way down, as in "_itemData" + "." + "_gunNum". Setter parses the same path
// form, so the two must change together.
class Dumper {
 public:
  std::string out;

  template <Record R>
  void Fields(const std::string& prefix, R& r) {
    r.Fields([&](const char* name, auto& m) { Put(prefix + name, m); });
  }

 private:
  void Line(const std::string& path, std::string_view v) {
    out += path;
    out += '=';
    out += v;
    out += '\n';
  }
  void Put(const std::string& p, int32_t v) { Line(p, std::to_string(v)); }
  // Without this overload a bool would promote to int and print as 1 or 0, which Set(bool&)
  // rejects.
  void Put(const std::string& p, bool v) { Line(p, v ? "true" : "false"); }
  void Put(const std::string& p, float v) { Line(p, FormatFloat(v)); }
  void Put(const std::string& p, double v) { Line(p, FormatDouble(v)); }
  template <typename E>
    requires std::is_enum_v<E>
  void Put(const std::string& p, E v) {
    Line(p, std::to_string(static_cast<int32_t>(v)));
  }
  template <Record R>
  void Put(const std::string& p, std::shared_ptr<R>& m) {
    if (!m) return Line(p, "null");
    Fields(p + ".", *m);
  }
  template <typename T>
  void Put(const std::string& p, std::shared_ptr<SaveList<T>>& m) {
    if (!m) return Line(p, "null");
    // The count comes before the elements because Setter refuses an index past the list's end:
    // lines fed back in order size the list first. An empty list prints count 0, a null one prints
    // null.
    Line(p + ".count", std::to_string(m->size()));
    for (size_t i = 0; i < m->size(); ++i) Put(p + "[" + std::to_string(i) + "]", (*m)[i]);
  }
  void Put(const std::string& p, std::shared_ptr<PlotPackageDic>& m) {
    if (!m) return Line(p, "null");
    Line(p + ".count", std::to_string(m->size()));
    for (auto& [key, value] : *m) Put(p + "[" + std::to_string(static_cast<int32_t>(key)) + "]", value);
  }
};

// The whole text must be one number in [lo, hi]: "12x", "+5", an empty text and a value too big
// for int64_t all fail, and out is then untouched.
bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Applies one edit by eating the path from the front while value stays fixed. For
// "_skillArchiveInfoList[2]._level", Fields matches the list's name and passes "[2]._level" on;
// the list's Set takes index 2 and passes "._level"; the record's Set drops the dot and calls
// Fields again; the int Set then gets an empty rest and stores the value.
class Setter {
 public:
  std::string error;
  std::string_view value;

  template <Record R>
  bool Fields(R& r, std::string_view path) {
    size_t cut = path.find_first_of(".[");
    std::string_view name = path.substr(0, cut);
    std::string_view rest = cut == std::string_view::npos ? std::string_view() : path.substr(cut);
    bool found = false, ok = false;
    r.Fields([&](const char* field, auto& m) {
      // The visit cannot be stopped early, so members after the match are passed over here.
      if (found || name != field) return;
      found = true;
      ok = Set(m, rest);
    });
    // An empty name, as in "_itemData.", matches no field and is reported here as well.
    if (!found) return Fail("no field \"" + std::string(name) + "\" in " + R::kClassName);
    return ok;
  }

 private:
  bool Fail(std::string what) {
    // The first message is kept, and the false result lets callers return Fail() directly.
    if (error.empty()) error = std::move(what);
    return false;
  }
  bool Leaf(std::string_view rest) { return rest.empty() ? true : Fail("\"" + std::string(rest) + "\" goes past a value"); }

  bool Set(int32_t& m, std::string_view rest) {
    int64_t v = 0;
    if (!Leaf(rest)) return false;
    // Parsing in 64 bits against the 32-bit limits rejects 2147483648 instead of letting it wrap.
    if (!ParseInt(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) {
      return Fail("\"" + std::string(value) + "\" is not a 32-bit integer");
    }
    m = static_cast<int32_t>(v);
    return true;
  }
  bool Set(bool& m, std::string_view rest) {
    if (!Leaf(rest)) return false;
    if (value != "true" && value != "false") return Fail("\"" + std::string(value) + "\" is not true or false");
    m = value == "true";
    return true;
  }
  template <typename F>
    requires std::is_floating_point_v<F>
  bool Set(F& m, std::string_view rest) {
    if (!Leaf(rest)) return false;
    F v{};
    auto [end, ec] = eng::FloatFromChars(value.data(), value.data() + value.size(), v);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      return Fail("\"" + std::string(value) + "\" is not a number");
    }
    m = v;
    return true;
  }
  template <typename E>
    requires std::is_enum_v<E>
  bool Set(E& m, std::string_view rest) {
    int32_t n = 0;
    // Goes through the int32_t overload; the number is not compared with the enumeration's known
    // values.
    if (!Set(n, rest)) return false;
    m = static_cast<E>(n);
    return true;
  }
  template <Record R>
  bool Set(std::shared_ptr<R>& m, std::string_view rest) {
    if (rest.empty()) {
      if (value != "null") return Fail("a record takes null or one of its fields");
      m.reset();
      return true;
    }
    if (rest[0] != '.') return Fail("\"" + std::string(rest) + "\" is not a field of " + R::kClassName);
    // A null record is created on the way to its field, before the rest of the path is known to be
    // good. SetCharacterData's trial on a copy keeps such leftovers out of the real record.
    if (!m) m = std::make_shared<R>();
    return Fields(*m, rest.substr(1));
  }
  // "[N]" at the start of rest: N and what follows.
  bool Index(std::string_view rest, int64_t lo, int64_t hi, int64_t& n, std::string_view& tail) {
    // For "[12]._level" the bracket closes at 3, so the number is the 2 characters from 1 and the
    // tail is "._level". The tests before substr() matter: they rule out an empty rest, where
    // substr(1) would throw.
    size_t close = rest.find(']');
    if (rest.empty() || rest[0] != '[' || close == std::string_view::npos ||
        !ParseInt(rest.substr(1, close - 1), lo, hi, n)) {
      return Fail("\"" + std::string(rest) + "\" is not a valid index");
    }
    tail = rest.substr(close + 1);
    return true;
  }
  template <typename T>
  bool Set(std::shared_ptr<SaveList<T>>& m, std::string_view rest) {
    if (rest.empty()) {
      if (value != "null") return Fail("a list takes null, .count or [index]");
      m.reset();
      return true;
    }
    if (rest == ".count") {
      int64_t n = 0;
      if (!ParseInt(value, 0, kMaxListCount, n)) return Fail("\"" + std::string(value) + "\" is not a list count");
      if (!m) m = std::make_shared<SaveList<T>>();
      if constexpr (std::is_same_v<T, std::shared_ptr<SSkillArchiveInfo>>) {
        size_t old = m->size();
        m->resize(static_cast<size_t>(n));
        // Plain resize() would leave null pointers in the new slots; skills get default records
        // instead. Existing entries are kept, and a smaller count drops those at the end.
        for (size_t i = old; i < m->size(); ++i) (*m)[i] = std::make_shared<SSkillArchiveInfo>();
      } else {
        m->resize(static_cast<size_t>(n), T{});
      }
      return true;
    }
    int64_t i = 0;
    std::string_view tail;
    if (!Index(rest, 0, std::numeric_limits<int32_t>::max(), i, tail)) return false;
    // An index never grows the list; .count has to be set first.
    if (!m || static_cast<size_t>(i) >= m->size()) return Fail("index " + std::to_string(i) + " is past the list's end");
    return Set((*m)[static_cast<size_t>(i)], tail);
  }
  bool Set(std::shared_ptr<PlotPackageDic>& m, std::string_view rest) {
    if (rest.empty()) {
      if (value != "null") return Fail("a dictionary takes null, .count or [KEY]");
      m.reset();
      return true;
    }
    if (rest == ".count") {
      // 0 empties the dictionary; entries are added through [KEY]. The current count is
      // accepted as it stands, so a dump's own lines can be fed back.
      int64_t n = 0;
      // With 3 entries, only 3 and 0 are accepted; a null dictionary accepts only 0 and becomes an
      // empty one.
      if (!ParseInt(value, 0, kMaxListCount, n) || (n != 0 && (!m || static_cast<size_t>(n) != m->size()))) {
        return Fail("a dictionary's count can be set to 0 or left as it is; add entries with [KEY]");
      }
      if (!m) m = std::make_shared<PlotPackageDic>();
      if (n == 0) m->clear();
      return true;
    }
    int64_t k = 0;
    std::string_view tail;
    if (!Index(rest, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), k, tail)) return false;
    if (!m) m = std::make_shared<PlotPackageDic>();
    // A new key is added before the rest of the path is checked, another change the trial copy
    // absorbs if the edit fails.
    return Set((*m)[static_cast<ELevelType>(k)], tail);
  }
};

}  // namespace

std::string FormatFloat(float v) {
  char buf[64];
  // Formatted as a float on purpose: widened to double first, 0.1f would print as
  // 0.10000000149011612.
  auto [end, ec] = eng::FloatToChars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string FormatDouble(double v) {
  char buf[64];
  auto [end, ec] = eng::FloatToChars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string DumpCharacterData(const ArchivedData_Character& record) {
  Dumper d;
  d.Fields("", const_cast<ArchivedData_Character&>(record));  // Fields() only reads here
  // A member is not moved out implicitly on return, so without std::move the whole text would be
  // copied.
  return std::move(d.out);
}

bool SetCharacterData(ArchivedData_Character& record, std::string_view assignment, std::string& error) {
  size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "\"" + std::string(assignment) + "\" is not PATH=VALUE";
    return false;
  }
  // Try the edit on a copy first, so that a failure halfway leaves the record untouched.
  std::vector<uint8_t> bytes;
  // The copy goes through the codec because copying the struct would share its shared_ptr parts,
  // and the trial would then edit the real record. A record that cannot be encoded therefore
  // cannot be edited either.
  if (!EncodeCharacterData(record, bytes, &error)) return false;
  SaveDecodeResult copy = DecodeCharacterData(bytes);
  if (!copy.record) {
    error = copy.error;
    return false;
  }
  Setter trial;
  trial.value = assignment.substr(eq + 1);
  if (!trial.Fields(*copy.record, assignment.substr(0, eq))) {
    error = trial.error;
    return false;
  }
  Setter real;
  real.value = trial.value;
  // The result is not checked because the same path and value have just succeeded on the copy.
  real.Fields(record, assignment.substr(0, eq));
  return true;
}

}  // namespace velmora
