/*
 * Holds images as RGBA bytes, bottom row first, and converts them from PNG or JPEG data and to PNG
 * files. SetEncoded reads just the header and keeps the compressed bytes until the first pixel
 * access runs Decode, while DecodeImage and LoadImageFile unpack at once. A non-empty _encoded
 * means that _pixels is not filled yet, so the pixel accessors test it first. The sprite functions
 * turn a pixel rectangle into world size and UVs, and ParseSpriteMeta reads that rectangle from
 * JSON.
 */
#include "engine/render/Texture.h"

#include "engine/platform/RegularFile.h"

// These macros must come before the includes. The size limit makes stb_image refuse larger images,
// which caps a decoded one at 4096 x 4096 x 4 bytes, or 64 MiB. The STATIC macros keep the library
// functions local to this file.
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace eng {

namespace {
// Adding 0.5 rounds to the nearest byte instead of cutting down: 0.5 becomes 128, and 1.0 gives
// 255.5, which is cut to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Negative sizes become 0 and give an empty texture. The size_t cast keeps the byte count from
// being computed in int.
Texture::Texture(int width, int height, Color fill) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _pixels.resize(size_t(_width) * _height * 4);
  const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

// Sets a size of 1 to 4096 a side but allocates no pixel bytes.
std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height) {
  auto t = std::make_shared<Texture>();
  t->_width = std::clamp(width, 1, 4096);
  t->_height = std::clamp(height, 1, 4096);
  t->_renderTarget = true;
  return t;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgbaBottomUp) {
  // Compressed bytes from an earlier SetEncoded must go, or the next read would decode them over
  // the new pixels.
  _encoded.clear();
  _width = width;
  _height = height;
  _pixels = std::move(rgbaBottomUp);
  // Makes the buffer fit the size: 12 bytes given for 2 x 2 grow to 16, leaving the last pixel
  // transparent black, and extra bytes are cut off.
  _pixels.resize(size_t(std::max(0, width)) * std::max(0, height) * 4);
  MarkChanged();
}

// Although const, the first call after SetEncoded decodes the image and fills _pixels.
const std::vector<uint8_t>& Texture::Pixels() const {
  if (!_encoded.empty()) Decode();
  return _pixels;
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  // Decoding has to come before the write, since a later Decode would replace the whole buffer and
  // lose this pixel.
  if (!_encoded.empty()) Decode();
  uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  MarkChanged();
}

// Outside the image the result is clear, and the bounds test comes first so that such a read does
// not trigger decoding.
Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  if (!_encoded.empty()) Decode();
  const uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// One shared 1 x 1 texture, made on first use. Multiplying by it leaves a colour unchanged.
std::shared_ptr<const Texture> WhiteTexture() {
  static const std::shared_ptr<const Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1, Color::White());
    t->name = "White";
    return t;
  }();
  return white;
}

namespace {

// stb_image's pixels (top row first) as a texture's rows (bottom row first).
std::vector<uint8_t> BottomUp(const stbi_uc* pixels, int w, int h) {
  std::vector<uint8_t> rows(size_t(w) * h * 4);
  const size_t stride = size_t(w) * 4;
  // For h = 3, row 0 is copied from source row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rows[size_t(y) * stride], pixels + size_t(h - 1 - y) * stride, stride);
  return rows;
}

}  // namespace

// The size is known on return, but damage past the header shows up only in Decode. On failure the
// texture stays as it was.
bool Texture::SetEncoded(std::string bytes, const std::string& source, std::string& error) {
  // stb_image takes the length as an int, and this limit keeps the casts below within range.
  if (bytes.size() > size_t(1) << 30) {
    error = source + ": image file too large";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > STBI_MAX_DIMENSIONS || h > STBI_MAX_DIMENSIONS) {
    error = source + ": cannot decode image (" + (stbi_failure_reason() ? stbi_failure_reason() : "bad size") + ")";
    return false;
  }
  _width = w;
  _height = h;
  _pixels.clear();
  _encoded = std::move(bytes);
  _source = source;
  if (name.empty()) name = source;
  MarkChanged();
  return true;
}

// Expects _encoded to be filled. The size read from the header is already in use, so a decoded
// image of another size counts as a failure.
void Texture::Decode() const {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(_encoded.data()),
                                          static_cast<int>(_encoded.size()), &w, &h, &channels, 4);
  if (pixels != nullptr && w == _width && h == _height) {
    _pixels = BottomUp(pixels, w, h);
  } else {
    // The header read but the image data does not: the texture keeps its size, drawn magenta
    // so the broken file shows.
    Log::Error(_source, ": cannot decode image (", pixels ? "size changed" : stbi_failure_reason(), ")");
    // All bytes start at 255, then the green ones at 1, 5, 9 and so on become 0, giving opaque
    // (255, 0, 255).
    _pixels.assign(size_t(_width) * _height * 4, 255);
    for (size_t i = 1; i < _pixels.size(); i += 4) _pixels[i] = 0;
  }
  if (pixels != nullptr) stbi_image_free(pixels);
  // Swapping with an empty string frees the memory, which clear() need not do. It also marks
  // decoding as done, so a broken image is reported once and not tried again.
  std::string().swap(_encoded);
}

// Decodes at once, so damaged image data is reported here through `error`. `out` changes only
// after success, and a name it already has is kept.
bool DecodeImage(const uint8_t* data, size_t size, const std::string& source, Texture& out,
                 std::string& error) {
  if (size > size_t(1) << 30) {
    error = source + ": image file too large";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    error = source + ": cannot decode image (" + stbi_failure_reason() + ")";
    return false;
  }
  std::vector<uint8_t> rows = BottomUp(pixels, w, h);
  stbi_image_free(pixels);
  out.SetPixels(w, h, std::move(rows));
  if (out.name.empty()) out.name = source;
  return true;
}

bool LoadImageFile(const std::string& path, Texture& out, std::string& error) {
  std::vector<uint8_t> bytes;
  const FileRead read = ReadRegularFile(path, kMaxResourceFileBytes, bytes);
  if (!read.ok()) {
    error = path + ": " + read.error;
    return false;
  }
  return DecodeImage(bytes.data(), bytes.size(), path, out, error);
}

// The rectangle counts only if both its width and height are above 0; otherwise the whole texture
// is used, or 1 x 1 without one.
Vec4 Sprite::PixelRect() const {
  if (rect.z > 0 && rect.w > 0) return rect;
  if (!texture) return {0, 0, 1, 1};
  return {0, 0, float(texture->Width()), float(texture->Height())};
}

// A 200 x 50 pixel sprite at 100 pixels per unit measures 2 x 0.5 world units.
Vec2 Sprite::WorldSize() const {
  const Vec4 r = PixelRect();
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return {r.z / ppu, r.w / ppu};
}

// Returns two corners, not a corner and a size: in a 256 x 128 texture, the rectangle (64, 32,
// 128, 64) gives (0.25, 0.25, 0.75, 0.75).
Vec4 Sprite::UvRect() const {
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
  const Vec4 r = PixelRect();
  const float w = float(texture->Width()), h = float(texture->Height());
  return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

Image::Pixel Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * image.height * 4) {
    error = path + ": no image to write";
    return false;
  }
  const int stride = image.width * 4;
  // Start at the top row and walk up the buffer with a negative stride.
  const uint8_t* top = image.rgba.data() + size_t(image.height - 1) * stride;
  // With width 2 and height 3 the stride is 8, so rows are read at bytes 16, 8 and 0.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, top, -stride)) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

namespace {

// A missing key keeps the current values. Numbers are stored as they are checked, so a bad third
// entry leaves the first two already written.
bool ReadNumbers(const nlohmann::json& doc, const char* key, float* out, int n, std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_array() || int(it->size()) != n) {
    error = std::string("\"") + key + "\" must be " + std::to_string(n) + " numbers";
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!(*it)[i].is_number()) {
      error = std::string("\"") + key + "\" must be " + std::to_string(n) + " numbers";
      return false;
    }
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

}  // namespace

// Keys that are absent leave the sprite's fields alone. Fields are written one after another, so
// after a failure the sprite may hold some of the new values.
bool ParseSpriteMeta(const std::string& text, Sprite& sprite, std::string& error) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!ReadNumbers(doc, "rect", &sprite.rect.x, 4, error) ||
      !ReadNumbers(doc, "pivot", &sprite.pivot.x, 2, error) ||
      !ReadNumbers(doc, "border", &sprite.border.x, 4, error)) {
    return false;
  }
  if (auto p = doc.find("pixelsPerUnit"); p != doc.end()) {
    if (!p->is_number() || p->get<float>() <= 0) {
      error = "\"pixelsPerUnit\" must be a number above 0";
      return false;
    }
    sprite.pixelsPerUnit = p->get<float>();
  }
  return true;
}

}  // namespace eng
