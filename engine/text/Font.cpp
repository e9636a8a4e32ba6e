/*
 * Opens font files for shaping and rasterising and chooses a face for each character. Load builds
 * the chain and opens its first face; FaceFor later probes the faces through GlyphFor, which opens
 * a fallback on its first probe. FreeType and HarfBuzz both read the bytes a face holds in place,
 * so these must outlive the library objects made from them. The faces in turn share the FreeType
 * library of their set and must be released before it.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <sys/stat.h>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace eng {

// Runs before the members are destroyed, so _bytes is still there while the objects reading it are
// released. A face that was never opened, or failed early, has null pointers here.
FontFace::~FontFace() {
  if (_hbFont != nullptr) hb_font_destroy(_hbFont);
  if (_hbFace != nullptr) hb_face_destroy(_hbFace);
  if (_hbBlob != nullptr) hb_blob_destroy(_hbBlob);
  if (_ftFace != nullptr) FT_Done_Face(_ftFace);
}

uint32_t FontFace::GlyphFor(char32_t c) const {
  if (!Open()) return 0;
  return FT_Get_Char_Index(_ftFace, static_cast<FT_ULong>(c));
}

bool FontFace::Open(std::string* error) const {
  if (_opened) return !_failed;
  // Set before any work, so a failure is remembered as well: later calls return false at once,
  // without reading the file or reporting again.
  _opened = true;
  auto fail = [&](const std::string& message) {
    _failed = true;
    if (error != nullptr) *error = message;
    else Log::Error(message);
    return false;
  };
  std::vector<uint8_t> bytes;
  const FileRead read = ReadRegularFile(_path, kMaxResourceFileBytes, bytes);
  if (read.status == FileReadStatus::Missing) return fail("Font face file missing: " + _path);
  if (!read.ok()) return fail("Font face file " + _path + ": " + read.error);
  // The bytes must stay unchanged from here on, because FT_New_Memory_Face does not copy them.
  _bytes = std::move(bytes);
  if (_bytes.empty()) return fail("Font face file is empty: " + _path);

  FT_Face ftFace = nullptr;
  const FT_Error ftError =
      FT_New_Memory_Face(_library, _bytes.data(), static_cast<FT_Long>(_bytes.size()), 0, &ftFace);
  if (ftError != 0 || ftFace == nullptr) {
    return fail(Log::Join("Font face file is not a font FreeType can read: ", _path, " (FreeType error ", ftError, ")"));
  }
  // Stored before the next check, so the destructor releases the FreeType face even when that
  // check fails.
  _ftFace = ftFace;
  if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) return fail("Font face file has no scalable outlines: " + _path);
  FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);

  // No destroy callback is given: the blob only points into _bytes, and the face keeps ownership
  // of them.
  _hbBlob = hb_blob_create(reinterpret_cast<const char*>(_bytes.data()), static_cast<unsigned int>(_bytes.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  _hbFace = hb_face_create(_hbBlob, 0);
  _hbFont = hb_font_create(_hbFace);
  _unitsPerEm = ftFace->units_per_EM;
  // Shaping happens in font units; the layout scales by size / units-per-em.
  hb_font_set_scale(_hbFont, _unitsPerEm, _unitsPerEm);

  // FreeType gives the descender as negative below the baseline, hence the sign change. With 1000
  // units per em, ascender 800, descender -200 and height 1200, this gives 0.8, 0.2 and a line gap
  // of 0.2. A height smaller than ascender plus descender gives a gap of 0.
  const float upem = static_cast<float>(_unitsPerEm);
  _ascender = static_cast<float>(ftFace->ascender) / upem;
  _descender = static_cast<float>(-ftFace->descender) / upem;
  const float height = static_cast<float>(ftFace->height) / upem;
  _lineGap = std::max(0.0f, height - _ascender - _descender);
  return true;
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
  // Handed to the set at once, so each early return below also shuts FreeType down. The loop's
  // face is declared after the set and is therefore destroyed before it.
  set->_library = library;

  for (const FontFaceEntry& entry : faces) {
    std::unique_ptr<FontFace> face(new FontFace());
    face->_path = entry.path;
    face->_library = library;
    for (const std::string& tag : entry.scripts) {
      const hb_script_t script = hb_script_from_string(tag.c_str(), static_cast<int>(tag.size()));
      if (script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID) {
        return fail("Font face " + entry.path + ": unknown script tag '" + tag + "'");
      }
      face->_scripts.push_back(static_cast<uint32_t>(script));
    }
    if (set->_faces.empty()) {
      std::string why;
      // Passing `why` keeps Open from logging, so the message is logged once, by fail.
      if (!face->Open(&why)) return fail(why);
    } else {
      // A fallback face is read when a character needs it; what can be told without reading it
      // fails now.
      struct stat st {};
      if (::stat(entry.path.c_str(), &st) != 0) return fail("Font face file missing: " + entry.path);
      const std::string kind = NonRegularKind(entry.path);
      if (!kind.empty()) return fail("Font face file " + entry.path + ": not a regular file (" + kind + ")");
      if (st.st_size == 0) return fail("Font face file is empty: " + entry.path);
      // The same limit Open passes when it reads the file, so an oversized fallback is refused now
      // and not in the middle of a layout.
      if (static_cast<uint64_t>(st.st_size) > kMaxResourceFileBytes)
        return fail("Font face file " + entry.path + ": too large (" + std::to_string(st.st_size) + " bytes)");
    }
    set->_faces.push_back(std::move(face));
  }
  return set;
}

// The faces must go first: as a member, _faces would otherwise be destroyed after this body, and
// FT_Done_Face would run on faces the library had already freed.
FontSet::~FontSet() {
  _faces.clear();
  if (_library != nullptr) FT_Done_FreeType(_library);
}

int FontSet::FaceFor(char32_t c, uint32_t script) const {
  // Script in the high half, character in the low half: Arab (0x41726162) with U+0627 gives
  // 0x4172616200000627.
  const uint64_t key = (static_cast<uint64_t>(script) << 32) | static_cast<uint64_t>(c);
  if (auto it = _faceCache.find(key); it != _faceCache.end()) return it->second;

  int found = -1;
  for (size_t i = 0; i < _faces.size() && found < 0; ++i) {
    const FontFace& face = *_faces[i];
    for (uint32_t preferred : face._scripts) {
      // The script is compared first, so a fallback file is not read here for a script it does not
      // list.
      if (preferred == script && face.GlyphFor(c) != 0) {
        found = static_cast<int>(i);
        break;
      }
    }
  }
  // Chain order without regard to script. A character that no face has makes this pass open every
  // face; the -1 is cached too, so the search is not repeated.
  for (size_t i = 0; i < _faces.size() && found < 0; ++i) {
    if (_faces[i]->GlyphFor(c) != 0) found = static_cast<int>(i);
  }
  _faceCache.emplace(key, found);
  return found;
}

}  // namespace eng
