/*
 * Changes the vertex list of a UI graphic before it is drawn. The outlines append shifted copies
 * of the original vertices, TextSpacing moves characters sideways, and Gradient recolours vertices
 * by their position. Each effect works on the list as it receives it, so effects on one graphic
 * build on each other and their order matters. The last part reads gradient keys from JSON in the
 * sorted order that Evaluate relies on.
 */
#include "game/ui/widgets/MeshEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"

namespace velmora {

// ---- outlines ----

void ModifiedShadow::ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic&) {
  if (vertices.empty()) return;
  ModifyVertices(vertices);
}

void ModifiedShadow::AddOutlineCopy(std::vector<UIVertex>& verts, size_t count, size_t& start, size_t& end, float x,
                                    float y) const {
  // AddCopy leaves the copy where the originals were and moves them to the end, so after each
  // copy the originals are again the last `count` vertices.
  AddCopy(verts, start, end, x, y);
  // With 6 vertices the range goes from 0..6 to 6..12 after the first copy, end exclusive. The
  // originals thus stay last in the list and are drawn over their copies.
  start = end;
  end = start + count;
}

void Outline8::ModifyVertices(std::vector<UIVertex>& verts) {
  const size_t count = verts.size();
  // Room for eight copies and the originals, so the list does not reallocate while it grows.
  verts.reserve(count * 9);
  const float dx = effectDistance.x, dy = effectDistance.y;
  size_t start = 0, end = count;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      AddOutlineCopy(verts, count, start, end, dx * i, dy * j);
    }
  }
}

void BoxOutline::Reflect(eng::Reflector& r) {
  ModifiedShadow::Reflect(r);
  r.field("halfSampleCountX", &BoxOutline::_halfSampleCountX).field("halfSampleCountY", &BoxOutline::_halfSampleCountY);
}

// The setters clamp to 1..20 and ask the graphic to rebuild. Reflected values go straight into the
// fields, which is why the getters clamp again.
void BoxOutline::SetHalfSampleCountX(int value) {
  _halfSampleCountX = Clamp(value);
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void BoxOutline::SetHalfSampleCountY(int value) {
  _halfSampleCountY = Clamp(value);
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void BoxOutline::ModifyVertices(std::vector<UIVertex>& verts) {
  const int hx = halfSampleCountX(), hy = halfSampleCountY();
  const size_t count = verts.size();
  // Half counts 2 and 1 give a 5 by 3 grid: 14 copies plus the originals in the middle cell.
  verts.reserve(count * (2 * hx + 1) * (2 * hy + 1));
  // The getters return at least 1, so neither division is by zero. A distance of 4 with hx = 2
  // gives shifts of -4, -2, 0, 2 and 4.
  const float stepX = effectDistance.x / hx, stepY = effectDistance.y / hy;
  size_t start = 0, end = count;
  for (int i = -hx; i <= hx; ++i) {
    for (int j = -hy; j <= hy; ++j) {
      if (i == 0 && j == 0) continue;
      AddOutlineCopy(verts, count, start, end, stepX * i, stepY * j);
    }
  }
}

void CircleOutline::Reflect(eng::Reflector& r) {
  ModifiedShadow::Reflect(r);
  r.field("circleCount", &CircleOutline::_circleCount)
      .field("firstSample", &CircleOutline::_firstSample)
      .field("sampleIncrement", &CircleOutline::_sampleIncrement);
}

// As in BoxOutline, the limits are applied here and again in the getters. There is no upper limit,
// and the vertex count grows with the square of the ring count.
void CircleOutline::SetCircleCount(int value) {
  _circleCount = std::max(1, value);
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void CircleOutline::SetFirstSample(int value) {
  _firstSample = std::max(2, value);
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void CircleOutline::SetSampleIncrement(int value) {
  _sampleIncrement = std::max(1, value);
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void CircleOutline::ModifyVertices(std::vector<UIVertex>& verts) {
  const int rings = circleCount(), first = firstSample(), inc = sampleIncrement();
  const size_t count = verts.size();
  // The sum of the ring sizes plus one for the originals. With 2 rings, 4 first samples and
  // increment 2 it is 2 * (8 + 2) / 2 + 1 = 11, that is 4 + 6 copies and the originals.
  verts.reserve(count * (rings * (2 * first + inc * (rings - 1)) / 2 + 1));
  const float dx = effectDistance.x, dy = effectDistance.y;
  size_t start = 0, end = count;
  for (int r = 1; r <= rings; ++r) {
    const int n = first + (r - 1) * inc;
    const float step = 2 * eng::math::kPi / n;
    // Odd rings start half a step round, so that copies of neighbouring rings do not all line up.
    // Ring 1 with 4 copies starts at 45 degrees, ring 2 at 0.
    float a = (r % 2 == 1) ? step * 0.5f : 0.0f;
    // The outermost ring reaches the full effect distance; of two rings the inner one lies at half
    // of it.
    const float radius = static_cast<float>(r) / rings;
    for (int k = 0; k < n; ++k, a += step) {
      AddOutlineCopy(verts, count, start, end, dx * radius * std::cos(a), dy * radius * std::sin(a));
    }
  }
}

// ---- letter spacing ----

void TextSpacing::Reflect(eng::Reflector& r) { r.field("Spacing", &TextSpacing::Spacing); }

HorizontalAligmentType TextSpacing::AlignmentOf(eng::TextAnchor anchor) {
  switch (anchor) {
    case eng::TextAnchor::UpperLeft:
    case eng::TextAnchor::MiddleLeft:
    case eng::TextAnchor::LowerLeft:
      return HorizontalAligmentType::Left;
    case eng::TextAnchor::UpperCenter:
    case eng::TextAnchor::MiddleCenter:
    case eng::TextAnchor::LowerCenter:
      return HorizontalAligmentType::Center;
    default:
      return HorizontalAligmentType::Right;
  }
}

namespace {
// Characters (code points) of UTF-8 text.
int CountChars(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // once.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

// Lengths are collected first because the size of a range depends on whether its line is the last.
// For "ab\ncd" the first line gets 3 characters with its break, vertices 0..17, and the second
// gets 2, vertices 18..29. End indices are inclusive.
std::vector<TextSpacing::Line> TextSpacing::SplitLines(const std::string& text) {
  std::vector<int> lengths;
  size_t from = 0;
  while (true) {
    const size_t cut = text.find('\n', from);
    lengths.push_back(CountChars(std::string_view(text).substr(from, cut == std::string::npos ? std::string::npos : cut - from)));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  std::vector<Line> lines;
  int start = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    const bool lastNotFirst = i + 1 == lengths.size() && i > 0;
    const int c = lastNotFirst ? lengths[i] : lengths[i] + 1;
    Line line;
    line.StartVertexIndex = start;
    line.VertexCount = 6 * c;
    line.EndVertexIndex = start + 6 * c - 1;
    lines.push_back(line);
    start = line.EndVertexIndex + 1;
  }
  return lines;
}

float TextSpacing::ShiftOf(HorizontalAligmentType type, const Line& line, bool last, int v) {
  const int s = line.StartVertexIndex;
  // In a text of several lines, L is 6n + 5 for a line of n characters: the break adds 6 to the
  // earlier lines, and the last one gets them here.
  const int L = line.EndVertexIndex - s + (last ? 6 : 0);
  switch (type) {
    case HorizontalAligmentType::Left:
      // Integer division gives the six vertices of a character the same shift, so its shape is
      // kept. The first character stays put and the next ones move by 1, 2 and so on.
      return static_cast<float>((v - s) / 6);
    case HorizontalAligmentType::Center: {
      // An even count has no middle character, so half a step centres it: two characters of such a
      // line move by -0.5 and 0.5, three by -1, 0 and 1.
      const float h = (L / 6) % 2 == 0 ? 0.5f : 0.0f;
      return static_cast<float>((v - s) / 6 - L / 12) + h;
    }
    case HorizontalAligmentType::Right:
      // The last character stays and earlier ones move left: with n = 2, L is 17 and the shifts
      // are -1 and 0. Division truncates towards zero, which keeps each group of six together here
      // too.
      return static_cast<float>((v - s - L) / 6 + 1);
  }
  return 0;
}

void TextSpacing::ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic& graphic) {
  auto* label = dynamic_cast<eng::ui::Text*>(&graphic);
  if (label == nullptr) {
    // Reported once per component, since the mesh can be rebuilt many times.
    if (!_reportedMissing) eng::Log::Error("Missing Text component");
    _reportedMissing = true;
    return;
  }
  if (vertices.empty()) return;
  const HorizontalAligmentType type = AlignmentOf(label->alignment);
  const std::vector<Line> lines = SplitLines(label->text());
  const int count = static_cast<int>(vertices.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const bool last = i + 1 == lines.size();
    // The ranges come from the text, not from the mesh, so the second test stops the loop when
    // there are fewer vertices than the text suggests.
    for (int v = line.StartVertexIndex; v <= line.EndVertexIndex && v < count; ++v) {
      vertices[v].position.x += Spacing * ShiftOf(type, line, last, v);
    }
  }
}

// ---- gradient ----

eng::Color ColorGradient::Evaluate(float t) const {
  // Keys must be in ascending time. Two keys with the same time make a hard step: exactly at that
  // time the earlier colour is returned, just after it blending starts from the later one.
  if (keys.empty()) return eng::Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return eng::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

void Gradient::Reflect(eng::Reflector& r) {
  r.field("_gradientType", &Gradient::_gradientType)
      .field("_blendMode", &Gradient::_blendMode)
      .field("_offset", &Gradient::_offset)
      .field("_effectGradient", &Gradient::_effectGradient);
}

// Alpha is blended like the other channels, so Override also replaces the vertex's transparency.
// Sums are not clamped: 0.8 + 0.5 gives 1.3.
eng::Color Gradient::BlendColor(const eng::Color& v, const eng::Color& g, Blend mode) {
  switch (mode) {
    case Blend::Override:
      return g;
    case Blend::Add:
      return {v.r + g.r, v.g + g.g, v.b + g.b, v.a + g.a};
    case Blend::Multiply:
      return {v.r * g.r, v.g * g.g, v.b * g.b, v.a * g.a};
  }
  return v;
}

void Gradient::ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic&) {
  if (vertices.empty()) return;
  const int axis = _gradientType == Type::Horizontal ? 0 : 1;
  // The bounds start reversed so that the first vertex sets both; lowest() is needed because
  // positions can be negative. They span all vertices, so a text of several lines shares one
  // gradient.
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (const UIVertex& v : vertices) {
    lo = std::min(lo, v.position[axis]);
    hi = std::max(hi, v.position[axis]);
  }
  const float range = hi - lo;
  for (UIVertex& v : vertices) {
    // A graphic with no extent along the axis takes the gradient's start.
    const float t = (range > 0 ? (v.position[axis] - lo) / range : 0.0f) - _offset;
    // With x from 10 to 60, a vertex at 35 has t = 0.5, and an offset of 0.2 makes it 0.3. A t
    // outside 0..1 takes an end colour when the keys span 0..1.
    v.color = BlendColor(v.color, _effectGradient.Evaluate(t), _blendMode);
  }
}

}  // namespace velmora

namespace eng {

// Returns an empty string on success, otherwise a message naming the key's index. The default keys
// are dropped once the value proves to be a list; an empty list is accepted and evaluates to
// white.
std::string FieldTraits<velmora::ColorGradient>::Read(velmora::ColorGradient& out, const Json& v, FieldReader& reader) {
  if (!v.is_array()) return "expected a list of colour keys, " + detail::DescribeJson(v);
  out.keys.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    const Json& k = v[i];
    if (!k.is_object() || !k.contains("time") || !k.contains("color"))
      return "key " + std::to_string(i) + ": expected {\"time\": .., \"color\": ..}";
    velmora::ColorGradientKey key;
    std::string e = FieldTraits<float>::Read(key.time, k["time"], reader);
    if (e.empty()) e = FieldTraits<Color>::Read(key.color, k["color"], reader);
    if (!e.empty()) return "key " + std::to_string(i) + ": " + e;
    out.keys.push_back(key);
  }
  // Templates may list keys in any order. The stable sort keeps keys of equal time as listed,
  // which decides the direction of a hard step.
  std::stable_sort(out.keys.begin(), out.keys.end(),
                   [](const velmora::ColorGradientKey& a, const velmora::ColorGradientKey& b) { return a.time < b.time; });
  return {};
}

}  // namespace eng
