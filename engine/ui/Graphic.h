#pragma once
// Graphics: UI components that draw. A graphic builds its vertex list in its rectangle's local
// space (a triangle list, three vertices per triangle), lets the mesh effects on its object
// edit the list, and the canvas moves it to the screen and batches it by texture.
//
// The vertex type is the text engine's TextVertex: position, uv, colour, page (the glyph
// atlas page for text, 0 for other graphics; -1 draws nothing), and for text the character
// and line each vertex belongs to (text has six vertices per character).

#include "engine/core/Core.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class FontSet;
class GlyphAtlas;
class TextEngine;
}  // namespace eng

namespace eng::ui {

using UIVertex = TextVertex;
class Canvas;
class Graphic;

// Where a graphic's texels come from.
struct TextureSource {
  enum class Kind : uint8_t { White, Texture, Atlas };
  Kind kind = Kind::White;
  const Texture* texture = nullptr;  // Kind::Texture
  int page = 0;                      // Kind::Atlas (from each vertex)
  bool operator==(const TextureSource&) const = default;
};

// A component that edits the vertex list of the graphic on its object before it is drawn
// (outlines, shadows, gradients, letter spacing). Effects run in the order they were added.
// Changing an effect's settings should call graphic->SetVerticesDirty().
class MeshEffect : public Component {
 public:
  virtual void ModifyMesh(std::vector<UIVertex>& vertices, Graphic& graphic) = 0;
  Graphic* graphic() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// One shifted, recoloured copy of the vertices, drawn behind them.
class Shadow : public MeshEffect {
 public:
  static void Reflect(Reflector& r);
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  void ModifyMesh(std::vector<UIVertex>& vertices, Graphic& graphic) override;

 protected:
  // Appends a copy of vertices [start, end) moved by (x, y) in the effect colour.
  void AddCopy(std::vector<UIVertex>& vertices, size_t start, size_t end, float x, float y) const;
};

// Four copies at (+-dx, +-dy).
class Outline : public Shadow {
 public:
  static void Reflect(Reflector& r) { Shadow::Reflect(r); }
  void ModifyMesh(std::vector<UIVertex>& vertices, Graphic& graphic) override;
};

// Lets a graphic refuse pointer hits at some points (shapes with holes).
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

class Graphic : public Component {
 public:
  static void Reflect(Reflector& r);

  const Color& color() const { return _color; }
  void SetColor(const Color& c);
  bool raycastTarget = true;

  // Multiplies the colour when drawing: set by selectables (colour tint) and toggles.
  const Color& tint() const { return _tint; }
  void SetTint(const Color& c) { _tint = c; }
  float crossFadeAlpha() const { return _fadeAlpha; }
  void SetCrossFadeAlpha(float a) { _fadeAlpha = a; }

  RectTransform* rectTransform() const { return RectTransform::Of(*gameObject()); }
  Canvas* canvas() const { return GetComponentInParent<Canvas>(); }

  // The vertex list in local space, after mesh effects; rebuilt when marked dirty, when the
  // rectangle's size changed or when the graphic says so (text after atlas growth).
  const std::vector<UIVertex>& GetMesh();
  void SetVerticesDirty() { _dirty = true; }
  virtual TextureSource textureSource() const { return {}; }

  // Does a pointer at this screen point hit the graphic (rectangle, raycast filters)?
  virtual bool Raycast(Vec2 screenPoint) const;

  // Order of this graphic in the last drawing of its canvas (0 = drawn first).
  int depth() const { return _depth; }
  void SetDepth(int d) { _depth = d; }

  virtual Vec2 preferredSize() const { return {0, 0}; }

  // Lets a graphic change the stencil use the canvas gives it (`maskDepth` masks above it; the
  // buffer holds (1 << maskDepth) - 1 where they all drew). Drawing only outside the innermost
  // mask, for example, tests NotEqual against that value.
  virtual void ModifyStencil(StencilState& /*state*/, int /*maskDepth*/) const {}

 protected:
  virtual void PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) = 0;
  virtual bool NeedsRebuild() { return false; }
  void OnEnable() override { _dirty = true; }
  void OnCloned(const Component&) override { _dirty = true; }
  static void AddQuad(std::vector<UIVertex>& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                      const Color& c);

  Color _color = Color::White();

 private:
  std::vector<UIVertex> _mesh;
  Rect _meshRect;
  bool _dirty = true;
  Color _tint = Color::White();
  float _fadeAlpha = 1.0f;
  int _depth = -1;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial360 Bottom 0, Right 1,
// Top 2, Left 3; Radial90 corners BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
// Radial180 Bottom 0, Left 1, Top 2, Right 3.

class Image : public Graphic {
 public:
  static void Reflect(Reflector& r);

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> s);
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float v);
  float pixelsPerUnitMultiplier = 1;

  TextureSource textureSource() const override;
  Vec2 preferredSize() const override;
  // Makes the rectangle the sprite's size in canvas units.
  void SetNativeSize();

 protected:
  void PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) override;
  // The public settings are plain fields: a change to any of them is noticed here.
  bool NeedsRebuild() override;

 private:
  struct Built {
    ImageType type;
    bool preserveAspect, fillCenter, clockwise;
    FillMethod method;
    int origin;
    float ppu;
    Vec4 spriteRect, border;
    bool operator==(const Built&) const = default;
  };
  Built Snapshot() const;
  Built _built{};
  void Simple(std::vector<UIVertex>& out, Rect r, Vec4 uv) const;
  void Sliced(std::vector<UIVertex>& out, const Rect& r, Vec4 uv) const;
  void Tiled(std::vector<UIVertex>& out, const Rect& r, Vec4 uv) const;
  void Filled(std::vector<UIVertex>& out, Rect r, Vec4 uv) const;
  Rect Fit(Rect r) const;

  std::shared_ptr<Sprite> _sprite;
  float _fillAmount = 1;
};

class RawImage : public Graphic {
 public:
  static void Reflect(Reflector& r);
  std::shared_ptr<Texture> texture;
  Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in texture coordinates
  TextureSource textureSource() const override;

 protected:
  void PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) override;
  bool NeedsRebuild() override;

 private:
  Vec4 _builtUv{-1, -1, -1, -1};
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// The shared text engine over the default font chain (created on first use; null, with one
// logged error, when the fonts cannot be loaded).
TextEngine* UITextEngine();
GlyphAtlas* UIGlyphAtlas();

class Text : public Graphic {
 public:
  static void Reflect(Reflector& r);

  const std::string& text() const { return _text; }
  void SetText(std::string_view t);
  int fontSize() const { return _fontSize; }
  void SetFontSize(int s);
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool supportRichText = true;
  FontStyle fontStyle = FontStyle::Normal;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The settings the text lays out with: `alignment`, mirrored while texts read right to left.
  TextSettings Settings() const;
  // Right-to-left reading (for every text): left and right alignments swap, centred ones stay.
  // A changed setting lays the texts out again at their next draw.
  static void SetMirroredAlignment(bool mirrored);
  static bool MirroredAlignment();
  static TextAnchor Mirrored(TextAnchor anchor);
  // Width of the longest line unwrapped; height of the lines wrapped at the rectangle's width.
  float preferredWidth() const;
  float preferredHeight() const;
  float PreferredHeightAt(float width) const;
  Vec2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }
  // The layout of the last mesh build (empty before the first).
  const TextLayout& layout() const { return _lastLayout ? *_lastLayout : _empty; }
  TextureSource textureSource() const override { return {TextureSource::Kind::Atlas, nullptr, 0}; }

 protected:
  void PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) override;
  bool NeedsRebuild() override;

 private:
  std::string _text;
  int _fontSize = 14;
  CachedTextLayout _cache;
  const TextLayout* _lastLayout = nullptr;
  TextLayout _empty;
};

// Clips the graphics below it to the shape of the graphic on its own object (stencil): they
// draw only where the mask's graphic drew. Masks nest (up to 8 deep); pointers outside the
// mask's rectangle do not reach what it clips.
class Mask final : public Component {
 public:
  static void Reflect(Reflector& r);
  bool showMaskGraphic = true;
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  bool MaskEnabled() const { return isActiveAndEnabled() && graphic(); }
};

}  // namespace eng::ui
