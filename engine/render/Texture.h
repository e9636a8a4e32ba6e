#pragma once
// RGBA8 images on the CPU side. Rows are stored bottom row first, so texture coordinate (0,0)
// is the bottom-left pixel, as GL samples it. Sprites are rectangles of a texture.

#include "engine/core/Resources.h"
#include "engine/math/Math.h"
#include "engine/render/GpuResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture : public Resource {
 public:
  Texture() = default;
  Texture(int width, int height, Color fill = Color::White());
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  // A texture the GPU draws into (reflections); it has no CPU pixels.
  static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);
  bool IsRenderTarget() const { return _renderTarget; }

  std::string name;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Clamp;
  // Smaller copies for minified drawing (bilinear textures only); set before the first draw.
  bool mipmaps = false;

  int Width() const { return _width; }
  int Height() const { return _height; }
  // 4 bytes per pixel, bottom row first. An image file is decoded here on first use (a run
  // that never draws it, headless, never decodes it).
  const std::vector<uint8_t>& Pixels() const;
  void SetPixels(int width, int height, std::vector<uint8_t> rgbaBottomUp);
  // x from the left, y from the bottom.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  void MarkChanged() { ++_version; }
  uint64_t Version() const { return _version; }

  mutable GpuSlot gpu;

  // Keeps an image file's bytes to decode on first use; its size is read now. False (with
  // `error`) when the bytes are no image stb_image reads, or it is too large.
  bool SetEncoded(std::string bytes, const std::string& source, std::string& error);
  bool IsDecoded() const { return _encoded.empty(); }

 private:
  void Decode() const;

  int _width = 0, _height = 0;
  bool _renderTarget = false;
  mutable std::vector<uint8_t> _pixels;
  mutable std::string _encoded, _source;  // an image file not decoded yet
  uint64_t _version = 1;
};

// A white 1x1 texture: what an unset "_MainTex" samples.
std::shared_ptr<const Texture> WhiteTexture();

// PNG (or any format stb_image reads) from a file or from memory. At most 4096 pixels a side.
bool LoadImageFile(const std::string& path, Texture& out, std::string& error);
bool DecodeImage(const uint8_t* data, size_t size, const std::string& source, Texture& out,
                 std::string& error);

// A sprite resource: an image file, with an optional "<path>.sprite.json" beside it giving
// "rect", "pivot", "pixelsPerUnit" and "border".
struct Sprite : public Resource {
  Sprite() = default;
  explicit Sprite(std::shared_ptr<const Texture> texture_, Vec4 rect_ = Vec4(0),
                  Vec2 pivot_ = Vec2(0.5f), float pixelsPerUnit_ = 100.0f)
      : texture(std::move(texture_)), rect(rect_), pivot(pivot_), pixelsPerUnit(pixelsPerUnit_) {}
  Sprite(const Sprite& o)
      : Resource(), texture(o.texture), rect(o.rect), pivot(o.pivot), pixelsPerUnit(o.pixelsPerUnit),
        border(o.border) {}

  std::shared_ptr<const Texture> texture;
  // Pixel rectangle in the texture (x, y from the bottom-left, width, height); zero size means
  // the whole texture.
  Vec4 rect{0, 0, 0, 0};
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within the rectangle
  float pixelsPerUnit = 100.0f;
  // Pixels kept unstretched at the left, bottom, right and top edges (sliced images).
  Vec4 border{0, 0, 0, 0};

  Vec4 PixelRect() const;
  // World-space size of the sprite at scale 1.
  Vec2 WorldSize() const;
  // Texture coordinates of the rectangle: (u0, v0, u1, v1).
  Vec4 UvRect() const;
};

// An image read back from the screen: RGBA8, bottom row first (pixel (0,0) is the screen's
// bottom-left, as screen positions are).
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  struct Pixel {
    uint8_t r, g, b, a;
  };
  Pixel At(int x, int y) const;
};

// Writes an image as PNG (top row first, as PNG viewers expect).
bool WritePng(const std::string& path, const Image& image, std::string& error);

// Reads a "<path>.sprite.json" beside an image into `sprite` (rect, pivot, border,
// pixelsPerUnit; missing keys keep their values). On failure returns false and sets `error`.
bool ParseSpriteMeta(const std::string& text, Sprite& sprite, std::string& error);

}  // namespace eng
