#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace eng {

FontFace::~FontFace() {
  if (_hbFont != nullptr) hb_font_destroy(_hbFont);
  if (_hbFace != nullptr) hb_face_destroy(_hbFace);
  if (_hbBlob != nullptr) hb_blob_destroy(_hbBlob);
  if (_ftFace != nullptr) FT_Done_Face(_ftFace);
}

uint32_t FontFace::GlyphFor(char32_t c) const {
  return FT_Get_Char_Index(_ftFace, static_cast<FT_ULong>(c));
}

std::vector<FontFaceEntry> FontSet::DefaultFaces() {
  return {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {}},
      {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", {"Arab"}},
      {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
       {"Hani", "Hira", "Kana", "Bopo"}},
      {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", {"Hang"}},
  };
}

std::unique_ptr<FontSet> FontSet::LoadDefault(std::string* error) {
  return Load(DefaultFaces(), error);
}

std::unique_ptr<FontSet> FontSet::Load(const std::vector<FontFaceEntry>& faces, std::string* error) {
  auto fail = [error](const std::string& message) -> std::unique_ptr<FontSet> {
    Log::Error(message);
    if (error != nullptr) *error = message;
    return nullptr;
  };
  if (faces.empty()) return fail("Font set: no font faces given");

  std::unique_ptr<FontSet> set(new FontSet());
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return fail("Font set: FreeType could not start");
  set->_library = library;

  for (const FontFaceEntry& entry : faces) {
    std::unique_ptr<FontFace> face(new FontFace());
    face->_path = entry.path;
    std::vector<uint8_t> bytes;
    const FileRead read = ReadRegularFile(entry.path, kMaxResourceFileBytes, bytes);
    if (read.status == FileReadStatus::Missing) return fail("Font face file missing: " + entry.path);
    if (!read.ok()) return fail("Font face file " + entry.path + ": " + read.error);
    face->_bytes = std::move(bytes);
    if (face->_bytes.empty()) return fail("Font face file is empty: " + entry.path);

    FT_Face ftFace = nullptr;
    const FT_Error ftError =
        FT_New_Memory_Face(library, face->_bytes.data(), static_cast<FT_Long>(face->_bytes.size()),
                           0, &ftFace);
    if (ftError != 0 || ftFace == nullptr) {
      return fail(Log::Join("Font face file is not a font FreeType can read: ", entry.path,
                            " (FreeType error ", ftError, ")"));
    }
    face->_ftFace = ftFace;
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
      return fail("Font face file has no scalable outlines: " + entry.path);
    }
    FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);

    face->_hbBlob = hb_blob_create(reinterpret_cast<const char*>(face->_bytes.data()),
                                   static_cast<unsigned int>(face->_bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->_hbFace = hb_face_create(face->_hbBlob, 0);
    face->_hbFont = hb_font_create(face->_hbFace);
    face->_unitsPerEm = ftFace->units_per_EM;
    // Shaping happens in font units; the layout scales by size / units-per-em.
    hb_font_set_scale(face->_hbFont, face->_unitsPerEm, face->_unitsPerEm);

    const float upem = static_cast<float>(face->_unitsPerEm);
    face->_ascender = static_cast<float>(ftFace->ascender) / upem;
    face->_descender = static_cast<float>(-ftFace->descender) / upem;
    const float height = static_cast<float>(ftFace->height) / upem;
    face->_lineGap = std::max(0.0f, height - face->_ascender - face->_descender);

    for (const std::string& tag : entry.scripts) {
      const hb_script_t script = hb_script_from_string(tag.c_str(), static_cast<int>(tag.size()));
      if (script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID) {
        return fail("Font face " + entry.path + ": unknown script tag '" + tag + "'");
      }
      face->_scripts.push_back(static_cast<uint32_t>(script));
    }
    set->_faces.push_back(std::move(face));
  }
  return set;
}

FontSet::~FontSet() {
  _faces.clear();
  if (_library != nullptr) FT_Done_FreeType(_library);
}

int FontSet::FaceFor(char32_t c, uint32_t script) const {
  const uint64_t key = (static_cast<uint64_t>(script) << 32) | static_cast<uint64_t>(c);
  if (auto it = _faceCache.find(key); it != _faceCache.end()) return it->second;

  int found = -1;
  for (size_t i = 0; i < _faces.size() && found < 0; ++i) {
    const FontFace& face = *_faces[i];
    for (uint32_t preferred : face._scripts) {
      if (preferred == script && face.GlyphFor(c) != 0) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  for (size_t i = 0; i < _faces.size() && found < 0; ++i) {
    if (_faces[i]->GlyphFor(c) != 0) found = static_cast<int>(i);
  }
  _faceCache.emplace(key, found);
  return found;
}

}  // namespace eng
