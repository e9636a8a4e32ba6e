/*
 * Implements the folder and in-memory text sources; both give nullopt for text they cannot supply,
 * and the folder one also keeps the reason for LastProblem.
 */
#include "game/data/tables/TextSource.h"

#include "engine/platform/RegularFile.h"

#ifndef VELMORA_DEFAULT_ASSETS_DIR
#define VELMORA_DEFAULT_ASSETS_DIR "assets"
#endif

namespace DataModule {

std::string DefaultAssetsRoot() { return VELMORA_DEFAULT_ASSETS_DIR; }

FolderTextSource::FolderTextSource(std::string root) : _root(std::move(root)) {}

std::string FolderTextSource::Describe(const std::string& path) const {
  return _root + "/" + path + ".json";
}

std::optional<std::string> FolderTextSource::LoadText(const std::string& path) {
  std::string text;
  // Reads through Describe, so the path shown in errors is exactly the one opened.
  const eng::FileRead read = eng::ReadRegularFile(Describe(path), eng::kMaxResourceFileBytes, text);
  if (read.ok()) return text;
  _lastProblem = read.status == eng::FileReadStatus::Missing ? "table file is missing" : read.error;
  return std::nullopt;
}

std::optional<std::string> MemoryTextSource::LoadText(const std::string& path) {
  // Counted before the lookup, so requests for absent paths count as reads too.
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
