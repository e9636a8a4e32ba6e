/*
 * Samples keyed curves and gradients, and reads the particle value types from template JSON. Each
 * Read returns an empty string on success and an error text otherwise, and assigns `out` only
 * after the whole value has passed, so a failed read leaves the old value in place. The key
 * readers refuse descending times because both Evaluate functions scan forward and count on that
 * order. Bursts reuse the MinMaxFloat reader for their count, and both colour types go through the
 * Color reader.
 */
#include "engine/particles/ParticleTypes.h"

#include <algorithm>

namespace eng {

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  // A single key is a constant at any t: Curve(5) stores (0, 5), so t = 0.7 still gives 5.
  if (t <= keys.front().x || keys.size() == 1) return keys.front().y;
  if (t >= keys.back().x) return keys.back().y;
  // Here t lies strictly between the first and last times, so the scan stops inside the list and
  // keys[i - 1] exists.
  size_t i = 1;
  while (i < keys.size() && keys[i].x < t) ++i;
  const Vec2 a = keys[i - 1], b = keys[i];
  const float span = b.x - a.x;
  // Keys (0, 1) and (1, 0) at t = 0.25 give 1 + (0 - 1) * 0.25 / 1 = 0.75. Two inner keys with the
  // same time make a step: at that time the first one's value holds, just after it the last one's.
  return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
}

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time || keys.size() == 1) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const GradientKey& a = keys[i - 1];
  const GradientKey& b = keys[i];
  const float span = b.time - a.time;
  return span > 0.0f ? Lerp(a.color, b.color, (t - a.time) / span) : b.color;
}

std::string FieldTraits<MinMaxFloat>::Read(MinMaxFloat& out, const Json& v, FieldReader&) {
  if (v.is_number()) {
    out = MinMaxFloat(v.get<float>());
    return {};
  }
  // The order of the pair is not checked: [5, 2] keeps min = 5, and Range works in either
  // direction.
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    out = MinMaxFloat(v[0].get<float>(), v[1].get<float>());
    return {};
  }
  return "expected a number or [min, max], " + detail::DescribeJson(v);
}

std::string FieldTraits<MinMaxColor>::Read(MinMaxColor& out, const Json& v, FieldReader& reader) {
  // Two colours: a list of two strings or two lists. Anything else is one colour.
  if (v.is_array() && v.size() == 2 && !v[0].is_number()) {
    Color a, b;
    std::string error = FieldTraits<Color>::Read(a, v[0], reader);
    if (error.empty()) error = FieldTraits<Color>::Read(b, v[1], reader);
    if (!error.empty()) return error;
    out = MinMaxColor(a, b);
    return {};
  }
  Color c;
  std::string error = FieldTraits<Color>::Read(c, v, reader);
  if (!error.empty()) return error;
  out = MinMaxColor(c);
  return {};
}

std::string FieldTraits<Curve>::Read(Curve& out, const Json& v, FieldReader&) {
  if (v.is_number()) {
    out = Curve(v.get<float>());
    return {};
  }
  // An empty list is refused here, since a curve without keys would silently evaluate to 1.
  if (!v.is_array() || v.empty()) return "expected a number or [[time, value], ...], " + detail::DescribeJson(v);
  Curve c;
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& k = v[i];
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
      return "key " + std::to_string(i) + ": expected [time, value]";
    }
    const Vec2 key(k[0].get<float>(), k[1].get<float>());
    if (!c.keys.empty() && key.x < c.keys.back().x) return "key times must be ascending";
    c.keys.push_back(key);
  }
  out = std::move(c);
  return {};
}

std::string FieldTraits<Gradient>::Read(Gradient& out, const Json& v, FieldReader& reader) {
  // The first element decides the form: [1, 0, 0] is one colour, [[0, 1, 0, 0]] is a list with one
  // key.
  const bool keyList = v.is_array() && !v.empty() && v[0].is_array();
  if (!keyList) {
    Color c;
    std::string error = FieldTraits<Color>::Read(c, v, reader);
    if (!error.empty()) return "expected a colour or [[time, r, g, b(, a)], ...]: " + error;
    out = Gradient(c);
    return {};
  }
  Gradient g;
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& k = v[i];
    if (!k.is_array() || (k.size() != 4 && k.size() != 5) ||
        !std::all_of(k.begin(), k.end(), [](const Json& x) { return x.is_number(); })) {
      return "key " + std::to_string(i) + ": expected [time, r, g, b] or [time, r, g, b, a]";
    }
    GradientKey key;
    key.time = k[0].get<float>();
    // Without a fifth number the key is opaque: [0.5, 1, 0, 0] is full red with alpha 1 at time
    // 0.5.
    key.color = Color(k[1].get<float>(), k[2].get<float>(), k[3].get<float>(),
                      k.size() == 5 ? k[4].get<float>() : 1.0f);
    if (!g.keys.empty() && key.time < g.keys.back().time) return "key times must be ascending";
    g.keys.push_back(key);
  }
  out = std::move(g);
  return {};
}

std::string FieldTraits<Burst>::Read(Burst& out, const Json& v, FieldReader& reader) {
  if (!v.is_object()) return "expected {\"time\": t, \"count\": n}, " + detail::DescribeJson(v);
  // Keys left out keep the defaults, so {"count": 10} is one burst of 10 at time 0.
  Burst b;
  for (const auto& [key, value] : v.items()) {
    if (key == "time") {
      if (!value.is_number() || value.get<float>() < 0) return "\"time\" must be a number >= 0";
      b.time = value.get<float>();
    } else if (key == "count") {
      std::string error = FieldTraits<MinMaxFloat>::Read(b.count, value, reader);
      if (!error.empty()) return "\"count\": " + error;
      // Both ends are tested because min may be the larger one.
      if (b.count.min < 0 || b.count.max < 0) return "\"count\" must be >= 0";
    } else if (key == "cycles") {
      if (!value.is_number_integer() || value.get<int>() < 1) return "\"cycles\" must be a whole number >= 1";
      b.cycles = value.get<int>();
    } else if (key == "interval") {
      if (!value.is_number() || value.get<float>() <= 0) return "\"interval\" must be a number > 0";
      b.interval = value.get<float>();
    } else {
      return "unknown burst key \"" + key + "\"";
    }
  }
  out = b;
  return {};
}

}  // namespace eng
