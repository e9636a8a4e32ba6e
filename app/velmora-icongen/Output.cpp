/*
 * Sends a finished canvas either to a PNG on disk or into a comparison with the file already
 * there, depending on state shared across this source file. SetOutput has to run before the first
 * save, since root and mode are read on each call. A failure does not stop the run: it clears one
 * flag that nothing sets back, so a single bad image decides the final result.
 */
#include "app/velmora-icongen/Output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace icongen {

namespace {
std::string gRoot;
bool gCheck = false;
int gWritten = 0;
bool gOk = true;

void Stale(const std::filesystem::path& path) {
  std::printf("stale or missing: %s\n", path.string().c_str());
  gOk = false;
}
}  // namespace

void SetOutput(const std::string& root, bool check) {
  gRoot = root;
  gCheck = check;
}

void Save(const Canvas& c, const std::string& relative) {
  const std::filesystem::path path = std::filesystem::path(gRoot) / (relative + ".png");
  if (gCheck) {
    // Counted even when stale, whereas write mode counts only images that were really saved.
    ++gWritten;
    if (!c.Matches(path.string(), 2)) Stale(path);
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  if (c.Save(path.string())) {
    ++gWritten;
  } else {
    gOk = false;
  }
}

void SaveSprite(const Canvas& c, const std::string& relative, Border b) {
  Save(c, relative);
  std::ostringstream text;
  text << "{\"border\": [" << b.left << ", " << b.bottom << ", " << b.right << ", " << b.top
       << "], \"pixelsPerUnit\": 100}\n";
  const std::filesystem::path path = std::filesystem::path(gRoot) / (relative + ".sprite.json");
  if (gCheck) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    // A file that can't be opened leaves the stream failed, so it counts as stale too.
    if (!in || old.str() != text.str()) Stale(path);
    return;
  }
  std::ofstream out(path, std::ios::binary);
  out << text.str();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    gOk = false;
  }
}

int Written() { return gWritten; }
bool AllOk() { return gOk; }
const std::string& Root() { return gRoot; }
bool Checking() { return gCheck; }

}  // namespace icongen
