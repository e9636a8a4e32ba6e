#pragma once
// Mesh effects that templates attach to texts and images: outlines built from shifted copies,
// letter spacing and colour gradients. Their settings come from the templates.

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

namespace velmora {

using eng::ui::UIVertex;

// Base of the outlines: hands the graphic's triangle vertices to ModifyVertices, which appends
// copies; adds nothing itself.
class ModifiedShadow : public eng::ui::Shadow {
 public:
  static void Reflect(eng::Reflector& r) { eng::ui::Shadow::Reflect(r); }
  void ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic& graphic) override;
  virtual void ModifyVertices(std::vector<UIVertex>& /*verts*/) {}

 protected:
  // Appends one copy of the original vertices (the first `count` of the list as it was)
  // shifted by (x, y); the copies go behind the originals.
  void AddOutlineCopy(std::vector<UIVertex>& verts, size_t count, size_t& start, size_t& end, float x, float y) const;
};

// Eight copies around the graphic at (dx·i, dy·j), i, j in -1..1, (0, 0) left out.
class Outline8 : public ModifiedShadow {
 public:
  static void Reflect(eng::Reflector& r) { ModifiedShadow::Reflect(r); }
  void ModifyVertices(std::vector<UIVertex>& verts) override;
};

// A grid of copies: (dx / halfX · i, dy / halfY · j) for i in -halfX..halfX, j in -halfY..halfY.
class BoxOutline : public ModifiedShadow {
 public:
  static constexpr int maxHalfSampleCount = 20;
  static void Reflect(eng::Reflector& r);

  int halfSampleCountX() const { return Clamp(_halfSampleCountX); }
  int halfSampleCountY() const { return Clamp(_halfSampleCountY); }
  void SetHalfSampleCountX(int value);
  void SetHalfSampleCountY(int value);
  void ModifyVertices(std::vector<UIVertex>& verts) override;

 private:
  static int Clamp(int v) { return v < 1 ? 1 : (v > maxHalfSampleCount ? maxHalfSampleCount : v); }
  int _halfSampleCountX = 1;
  int _halfSampleCountY = 1;
};

// Rings of copies: ring r of circleCount has firstSample + (r - 1)·sampleIncrement copies.
class CircleOutline : public ModifiedShadow {
 public:
  static void Reflect(eng::Reflector& r);

  int circleCount() const { return _circleCount < 1 ? 1 : _circleCount; }
  int firstSample() const { return _firstSample < 2 ? 2 : _firstSample; }
  int sampleIncrement() const { return _sampleIncrement < 1 ? 1 : _sampleIncrement; }
  void SetCircleCount(int value);
  void SetFirstSample(int value);
  void SetSampleIncrement(int value);
  void ModifyVertices(std::vector<UIVertex>& verts) override;

 private:
  int _circleCount = 2;
  int _firstSample = 4;
  int _sampleIncrement = 2;
};

enum class HorizontalAligmentType : int { Left = 0, Center = 1, Right = 2 };

// Letter spacing of a text label, by its horizontal alignment.
class TextSpacing : public eng::ui::MeshEffect {
 public:
  static void Reflect(eng::Reflector& r);

  struct Line {
    int StartVertexIndex = 0;
    int EndVertexIndex = 0;
    int VertexCount = 0;
  };

  float Spacing = 0;  // per character, in UI units

  void ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic& graphic) override;

  static HorizontalAligmentType AlignmentOf(eng::TextAnchor anchor);
  // The vertex ranges of the lines of `text` (six vertices per character, a line break counted
  // with the line before it).
  static std::vector<Line> SplitLines(const std::string& text);
  // The x shift, in characters, of vertex v of line `line` (last: whether it is the last line).
  static float ShiftOf(HorizontalAligmentType type, const Line& line, bool last, int v);

 private:
  bool _reportedMissing = false;
};

// A colour key of a gradient.
struct ColorGradientKey {
  float time = 0;
  eng::Color color = eng::Color::White();
};

// A colour gradient: keys by time in 0..1, linear in between, the end keys held outside.
struct ColorGradient {
  std::vector<ColorGradientKey> keys{{0, eng::Color::Black()}, {1, eng::Color::White()}};
  eng::Color Evaluate(float t) const;
};

class Gradient : public eng::ui::MeshEffect {
 public:
  enum class Type : int { Horizontal = 0, Vertical = 1 };
  enum class Blend : int { Override = 0, Add = 1, Multiply = 2 };
  static void Reflect(eng::Reflector& r);

  Type _gradientType = Type::Horizontal;
  Blend _blendMode = Blend::Multiply;
  float _offset = 0;
  ColorGradient _effectGradient;

  void ModifyMesh(std::vector<UIVertex>& vertices, eng::ui::Graphic& graphic) override;
  static eng::Color BlendColor(const eng::Color& vertex, const eng::Color& gradient, Blend mode);
};

}  // namespace velmora

namespace eng {
template <>
struct FieldTraits<velmora::ColorGradient> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // [{"time": 0, "color": "#000000"}, {"time": 1, "color": [1, 1, 1, 1]}]
  static std::string Read(velmora::ColorGradient& out, const Json& v, FieldReader& reader);
  static void Copy(const velmora::ColorGradient& from, velmora::ColorGradient& to, const CloneContext&) { to = from; }
};
}  // namespace eng
