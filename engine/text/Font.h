#pragma once
// Font faces and the fallback chain that picks, per character, the face that draws it.
// Faces are read through FreeType (rasterising) and HarfBuzz (shaping) from one copy of the file
// bytes held in memory. The first face of a set is read when the set loads; the fallback faces
// behind it (megabytes of Chinese, Japanese and Korean glyphs) when a character first needs them.

#include <cstdint>
#include <memory>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace eng {

// One face of a fallback chain. `scripts` lists ISO 15924 script tags ("Arab", "Hani", "Hira",
// "Kana", "Hang") for which this face is taken before the faces above it in the chain, so that a
// Latin face that also carries a few Arabic glyphs does not win over the Arabic face.
struct FontFaceEntry {
  std::string path;
  std::vector<std::string> scripts;
};

class FontFace {
 public:
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  const std::string& Path() const { return _path; }
  // Glyph index of `c` in this face's character map; 0 when the face lacks it (or its file,
  // read at first need, turned out to be no font: logged once).
  uint32_t GlyphFor(char32_t c) const;
  int UnitsPerEm() const { return Open(), _unitsPerEm; }
  // Vertical metrics as fractions of the em size (ascender up, descender down, both positive).
  float Ascender() const { return Open(), _ascender; }
  float Descender() const { return Open(), _descender; }
  float LineGap() const { return Open(), _lineGap; }

  FT_FaceRec_* FtFace() const { return Open(), _ftFace; }
  hb_font_t* HbFont() const { return Open(), _hbFont; }

 private:
  friend class FontSet;
  FontFace() = default;
  // Reads the file and opens it in FreeType and HarfBuzz, once; false (with `error`) when it
  // cannot. A face that failed stays without glyphs.
  bool Open(std::string* error = nullptr) const;

  FT_LibraryRec_* _library = nullptr;
  mutable bool _opened = false, _failed = false;

  std::string _path;
  mutable std::vector<unsigned char> _bytes;
  mutable FT_FaceRec_* _ftFace = nullptr;
  mutable hb_blob_t* _hbBlob = nullptr;
  mutable hb_face_t* _hbFace = nullptr;
  mutable hb_font_t* _hbFont = nullptr;
  mutable int _unitsPerEm = 1000;
  mutable float _ascender = 0.8f;
  mutable float _descender = 0.2f;
  mutable float _lineGap = 0.0f;
  std::vector<uint32_t> _scripts;  // hb_script_t values this face is preferred for
};

// An ordered list of faces. Not thread-safe: text is laid out on the main thread.
class FontSet {
 public:
  // The faces of the Debian font packages the game ships with, in fallback order:
  // DejaVu Sans (Latin, Greek, Cyrillic; fonts-dejavu-core), Noto Sans Arabic (fonts-noto-core),
  // Droid Sans Fallback Full (Chinese, Japanese; fonts-droid-fallback), Nanum Gothic (Korean,
  // fonts-nanum: the Droid fallback face has no Hangul).
  static std::vector<FontFaceEntry> DefaultFaces();

  // Loads the set: the first face is read now, the others checked (present, a regular file, not
  // empty) and read when first needed. When a file is missing or unreadable (or the first is no
  // font), logs one error naming the file, stores it in `*error` (if given) and returns null.
  static std::unique_ptr<FontSet> Load(const std::vector<FontFaceEntry>& faces,
                                       std::string* error = nullptr);
  // Load(DefaultFaces()).
  static std::unique_ptr<FontSet> LoadDefault(std::string* error = nullptr);

  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  ~FontSet();

  int FaceCount() const { return static_cast<int>(_faces.size()); }
  const FontFace& Face(int index) const { return *_faces[static_cast<size_t>(index)]; }

  // The face that draws `c` in a run of `script` (an hb_script_t): the first face preferred for
  // that script which has the glyph, else the first face in the chain which has it, else -1.
  int FaceFor(char32_t c, uint32_t script) const;

  FT_LibraryRec_* FtLibrary() const { return _library; }

 private:
  FontSet() = default;

  FT_LibraryRec_* _library = nullptr;
  std::vector<std::unique_ptr<FontFace>> _faces;
  mutable std::unordered_map<uint64_t, int> _faceCache;
};

}  // namespace eng
