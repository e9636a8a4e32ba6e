#pragma once
// Value types of particle systems and trails, with their template forms:
//   MinMaxFloat   5            or [2, 5]               (a constant, or random between two)
//   MinMaxColor   "#FF8800"    or ["#FF0000", "#00FF00"] (any colour form, or two of them)
//   Curve         1            or [[0, 1], [1, 0]]     (a constant, or [time, value] keys)
//   Gradient      "#FFFFFF"    or [[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]] ([time, r, g, b(, a)])
//   Burst         {"time": 0, "count": 10}  ("count" may be [min, max]; "cycles", "interval")
// Curves and gradients are sampled linearly over 0..1, holding the end keys outside.

#include "engine/core/Reflection.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Small deterministic generator (xorshift32): the same seed gives the same particles on every
// platform and standard library.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed) { _state = seed ? seed : 0x9E3779B9u; }
  uint32_t Next() {
    uint32_t x = _state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return _state = x;
  }
  float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * Value(); }

 private:
  uint32_t _state = 1;
};

struct MinMaxFloat {
  float min = 0.0f;
  float max = 0.0f;
  MinMaxFloat() = default;
  MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
  MinMaxFloat(float a, float b) : min(a), max(b) {}
  float Evaluate(ParticleRandom& rng) const { return min == max ? min : rng.Range(min, max); }
  float Max() const { return min > max ? min : max; }
};

struct MinMaxColor {
  Color min = Color::White();
  Color max = Color::White();
  MinMaxColor() = default;
  MinMaxColor(Color c) : min(c), max(c) {}  // NOLINT
  MinMaxColor(Color a, Color b) : min(a), max(b) {}
  Color Evaluate(ParticleRandom& rng) const {
    return min == max ? min : Lerp(min, max, rng.Value());
  }
};

struct Curve {
  std::vector<Vec2> keys;  // (time, value), ascending times; empty = constant 1
  Curve() = default;
  Curve(float constant) : keys{{0.0f, constant}} {}  // NOLINT
  float Evaluate(float t) const;
};

struct GradientKey {
  float time = 0.0f;
  Color color = Color::White();
};

struct Gradient {
  std::vector<GradientKey> keys;  // ascending times; empty = white
  Gradient() = default;
  Gradient(Color c) : keys{{0.0f, c}} {}  // NOLINT
  Gradient(Color a, Color b) : keys{{0.0f, a}, {1.0f, b}} {}
  Color Evaluate(float t) const;
};

struct Burst {
  float time = 0.0f;
  MinMaxFloat count = 30.0f;  // whole particles (rounded)
  int cycles = 1;             // repeats within one cycle of the system (>= 1)
  float interval = 0.01f;     // seconds between repeats
};

template <>
struct FieldTraits<MinMaxFloat> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(MinMaxFloat& out, const Json& v, FieldReader& reader);
  static void Copy(const MinMaxFloat& from, MinMaxFloat& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<MinMaxColor> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(MinMaxColor& out, const Json& v, FieldReader& reader);
  static void Copy(const MinMaxColor& from, MinMaxColor& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<Curve> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(Curve& out, const Json& v, FieldReader& reader);
  static void Copy(const Curve& from, Curve& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<Gradient> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(Gradient& out, const Json& v, FieldReader& reader);
  static void Copy(const Gradient& from, Gradient& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<Burst> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string Read(Burst& out, const Json& v, FieldReader& reader);
  static void Copy(const Burst& from, Burst& to, const CloneContext&) { to = from; }
};

}  // namespace eng
