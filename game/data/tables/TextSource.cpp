/*
 * Loads resource text from a folder or from memory, giving nullopt when there is none.
 */
#include "game/data/tables/TextSource.h"

#include <fstream>
#include <sstream>

#ifndef VELMORA_DEFAULT_ASSETS_DIR
#define VELMORA_DEFAULT_ASSETS_DIR "assets"
#endif

namespace DataModule {

std::string DefaultAssetsRoot() { return VELMORA_DEFAULT_ASSETS_DIR; }

FolderTextSource::FolderTextSource(std::string root) : _root(std::move(root)) {}

// LoadText opens this same string, so errors name the real file: root "assets" and
// "Json/TableText" give "assets/Json/TableText.json".
std::string FolderTextSource::Describe(const std::string& path) const {
  return _root + "/" + path + ".json";
}

std::optional<std::string> FolderTextSource::LoadText(const std::string& path) {
  std::ifstream in(Describe(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is not a failure and yields an empty string.
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::optional<std::string> MemoryTextSource::LoadText(const std::string& path) {
  // Counted before the lookup, so reads of absent paths count too.
  ++_totalReads;
  ++_reads[path];
  auto it = _texts.find(path);
  if (it == _texts.end()) return std::nullopt;
  return it->second;
}

int MemoryTextSource::Reads(const std::string& path) const {
  auto it = _reads.find(path);
  return it == _reads.end() ? 0 : it->second;
}

}  // namespace DataModule
