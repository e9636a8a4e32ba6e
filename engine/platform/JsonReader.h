#pragma once
// A quick reader of JSON text into nlohmann values, for the files the game reads at start-up and
// when a level loads (templates, tables, animator controllers): several times faster than the
// library's own parser, which reads one character at a time through its lexer.
//
// ReadJson gives exactly the document the library's parser gives (the same values, number kinds,
// strings and member order) for every text that parser takes without an error and in which no
// object names a member twice. For anything else (a syntax error, invalid UTF-8, a number out of
// range, a repeated member, nesting deeper than asked) it returns false and the caller asks
// the library's parser, which then reports the error or keeps its own handling, as before.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/FloatChars.h"
#include "engine/platform/Utf8.h"

namespace eng::json_reader {

inline constexpr int kMaxDepth = 512;

template <typename BasicJson>
class Reader {
 public:
  Reader(std::string_view text, int maxDepth) : _p(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth) {}

  bool Document(BasicJson& out) {
    // The library skips a UTF-8 byte order mark at the start.
    if (_end - _p >= 3 && static_cast<unsigned char>(_p[0]) == 0xEF && static_cast<unsigned char>(_p[1]) == 0xBB &&
        static_cast<unsigned char>(_p[2]) == 0xBF)
      _p += 3;
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return _p == _end;
  }

 private:
  using String = typename BasicJson::string_t;
  using Object = typename BasicJson::object_t;
  using Array = typename BasicJson::array_t;
  // An ordered object (a vector of members) is filled at the back; its own emplace would search
  // it at every member.
  static constexpr bool kOrdered = requires(Object& o, String k, BasicJson v) { o.emplace_back(std::move(k), std::move(v)); };

  void SkipSpace() {
    while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }

  bool Literal(std::string_view word) {
    if (static_cast<size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word) return false;
    _p += word.size();
    return true;
  }

  bool Value(BasicJson& out, int depth) {
    if (_p == _end) return false;
    switch (*_p) {
      case '{': return ObjectValue(out, depth + 1);
      case '[': return ArrayValue(out, depth + 1);
      case '"': {
        String s;
        if (!StringValue(s)) return false;
        out = BasicJson(std::move(s));
        return true;
      }
      case 't':
        if (!Literal("true")) return false;
        out = BasicJson(true);
        return true;
      case 'f':
        if (!Literal("false")) return false;
        out = BasicJson(false);
        return true;
      case 'n':
        if (!Literal("null")) return false;
        out = BasicJson(nullptr);
        return true;
      default: return Number(out);
    }
  }

  // Members and items are gathered on a stack shared by the whole document and moved into their
  // object or array once it is complete, in one allocation: an ordered object grown member by
  // member would copy every name it holds at each growth (its names are const).
  bool ObjectValue(BasicJson& out, int depth) {
    if (depth > _maxDepth) return false;
    ++_p;  // {
    const size_t first = _members.size();
    SkipSpace();
    if (_p != _end && *_p == '}') {
      ++_p;
      out = BasicJson(BasicJson::value_t::object);
      return true;
    }
    while (true) {
      if (_p == _end || *_p != '"') return false;
      String key;
      if (!StringValue(key)) return false;
      SkipSpace();
      if (_p == _end || *_p != ':') return false;
      ++_p;
      SkipSpace();
      BasicJson value;
      if (!Value(value, depth)) return false;
      _members.emplace_back(std::move(key), std::move(value));
      if (!AfterElement('}')) return false;
      if (_closed) break;
    }
    const auto begin = _members.begin() + static_cast<std::ptrdiff_t>(first);
    if (!NoMemberTwice(begin, _members.end())) return false;
    out = BasicJson(BasicJson::value_t::object);
    Object& members = *out.template get_ptr<Object*>();
    if constexpr (kOrdered) members.reserve(static_cast<size_t>(_members.end() - begin));
    for (auto it = begin; it != _members.end(); ++it) {
      if constexpr (kOrdered) {
        members.emplace_back(std::move(it->first), std::move(it->second));
      } else {
        members.emplace(std::move(it->first), std::move(it->second));
      }
    }
    _members.erase(begin, _members.end());
    return true;
  }

  // After a member or an item: a comma and the next one, or `close`, which sets _closed.
  bool AfterElement(char close) {
    SkipSpace();
    if (_p == _end) return false;
    _closed = *_p == close;
    if (!_closed && *_p != ',') return false;
    ++_p;
    if (!_closed) SkipSpace();
    return true;
  }

  template <typename It>
  static bool NoMemberTwice(It begin, It end) {
    const size_t n = static_cast<size_t>(end - begin);
    if (n <= 16) {
      for (auto i = begin; i != end; ++i)
        for (auto j = begin; j != i; ++j)
          if (i->first == j->first) return false;
      return true;
    }
    std::vector<std::string_view> names;
    names.reserve(n);
    for (auto i = begin; i != end; ++i) names.emplace_back(i->first);
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
  }

  bool ArrayValue(BasicJson& out, int depth) {
    if (depth > _maxDepth) return false;
    ++_p;  // [
    const size_t first = _items.size();
    SkipSpace();
    if (_p != _end && *_p == ']') {
      ++_p;
      out = BasicJson(BasicJson::value_t::array);
      return true;
    }
    while (true) {
      BasicJson item;
      if (!Value(item, depth)) return false;
      _items.push_back(std::move(item));
      if (!AfterElement(']')) return false;
      if (_closed) break;
    }
    const auto begin = _items.begin() + static_cast<std::ptrdiff_t>(first);
    out = BasicJson(BasicJson::value_t::array);
    Array& items = *out.template get_ptr<Array*>();
    items.reserve(static_cast<size_t>(_items.end() - begin));
    for (auto it = begin; it != _items.end(); ++it) items.push_back(std::move(*it));
    _items.erase(begin, _items.end());
    return true;
  }

  // The number as the library reads it: an integer without a sign is unsigned, with one signed,
  // anything with a fraction or an exponent a double (correctly rounded, as strtod rounds).
  bool Number(BasicJson& out) {
    const char* start = _p;
    if (_p != _end && *_p == '-') ++_p;
    if (_p == _end) return false;
    if (*_p == '0') {
      ++_p;
    } else if (*_p >= '1' && *_p <= '9') {
      while (_p != _end && *_p >= '0' && *_p <= '9') ++_p;
    } else {
      return false;
    }
    bool integer = true;
    if (_p != _end && *_p == '.') {
      integer = false;
      ++_p;
      const char* digits = _p;
      while (_p != _end && *_p >= '0' && *_p <= '9') ++_p;
      if (_p == digits) return false;
    }
    if (_p != _end && (*_p == 'e' || *_p == 'E')) {
      integer = false;
      ++_p;
      if (_p != _end && (*_p == '+' || *_p == '-')) ++_p;
      const char* digits = _p;
      while (_p != _end && *_p >= '0' && *_p <= '9') ++_p;
      if (_p == digits) return false;
    }
    if (integer && *start == '-') {
      typename BasicJson::number_integer_t v = 0;
      const auto [ptr, ec] = std::from_chars(start, _p, v);
      if (ec != std::errc() || ptr != _p) return false;
      out = BasicJson(v);
      return true;
    }
    if (integer) {
      typename BasicJson::number_unsigned_t v = 0;
      const auto [ptr, ec] = std::from_chars(start, _p, v);
      if (ec != std::errc() || ptr != _p) return false;
      out = BasicJson(v);
      return true;
    }
    double v = 0;
    const auto [ptr, ec] = FloatFromChars(start, _p, v);
    if (ec != std::errc() || ptr != _p) return false;
    out = BasicJson(static_cast<typename BasicJson::number_float_t>(v));
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool CodeUnit(uint32_t& unit) {  // after "\u"
    if (_end - _p < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(_p[i]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<uint32_t>(h);
    }
    _p += 4;
    return true;
  }

  // Length of the well-formed UTF-8 sequence at _p (lead byte >= 0x80), 0 when it is not one.
  size_t Utf8Length() const {
    auto at = [this](ptrdiff_t i) { return _p + i < _end ? static_cast<unsigned char>(_p[i]) : 0u; };
    auto cont = [&](ptrdiff_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(i) >= lo && at(i) <= hi; };
    const unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  bool StringValue(String& s) {
    ++_p;  // "
    while (true) {
      const char* run = _p;
      while (_p != _end && *_p != '"' && *_p != '\\' && static_cast<unsigned char>(*_p) >= 0x20 &&
             static_cast<unsigned char>(*_p) < 0x80)
        ++_p;
      s.append(run, static_cast<size_t>(_p - run));
      if (_p == _end) return false;
      const unsigned char c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        ++_p;
        return true;
      }
      if (c < 0x20) return false;  // a control character must be escaped
      if (c >= 0x80) {
        const size_t n = Utf8Length();
        if (n == 0) return false;
        s.append(_p, n);
        _p += n;
        continue;
      }
      // A backslash.
      ++_p;
      if (_p == _end) return false;
      switch (*_p++) {
        case '"': s.push_back('"'); break;
        case '\\': s.push_back('\\'); break;
        case '/': s.push_back('/'); break;
        case 'b': s.push_back('\b'); break;
        case 'f': s.push_back('\f'); break;
        case 'n': s.push_back('\n'); break;
        case 'r': s.push_back('\r'); break;
        case 't': s.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!CodeUnit(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {  // a high surrogate: its low half must follow
            if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
            _p += 2;
            uint32_t low = 0;
            if (!CodeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          AppendUtf8(s, cp);
          break;
        }
        default: return false;
      }
    }
  }

  const char* _p;
  const char* _end;
  int _maxDepth;
  bool _closed = false;
  std::vector<std::pair<String, BasicJson>> _members;
  std::vector<BasicJson> _items;
};

// See the top of the file: true and the library's document, or false and nothing promised.
// `maxDepth` bounds the nesting it reads (the outermost array or object is depth 1).
template <typename BasicJson>
bool ReadJson(std::string_view text, BasicJson& out, int maxDepth = kMaxDepth) {
  return Reader<BasicJson>(text, maxDepth).Document(out);
}

}  // namespace eng::json_reader
