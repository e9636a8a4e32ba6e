#pragma once
// The file accessor of one save file in the persistent data folder.
//
// Read() distinguishes a new player (no file, or an empty one) from a file that exists but
// cannot be read. An unreadable file is never overwritten: the first Wirte() after such a Read()
// moves it aside as "<name>.unreadable" (or ".unreadable.N" when that exists) so the player's
// data can still be recovered. Wirte() replaces the file atomically: a temporary file in the same
// folder is written, flushed to disk and renamed over the old one, and the folder is flushed so
// the rename itself survives a power cut. A save file that is a symbolic link is written
// through to the link's target (the link stays a link).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

class GL_FileReadWirte {
 public:
  // The application's persistent data folder (set by the application at start-up).
  static void SetPersistentDataPath(std::string folder);
  static const std::string& PersistentDataPath();

  // _filePath := persistent data folder + "/" + name.
  void Init(std::string_view name);
  // Points the accessor at a full path (tools that work on any file).
  void InitPath(std::string path) { _filePath = std::move(path); }
  // The record, or null for a new player or an unreadable file (logged, see UnreadableFile).
  std::shared_ptr<ArchivedData_Character> Read();
  bool Wirte(const ArchivedData_Character& record);
  // The same with the record already encoded (SaveWriter encodes on the main thread and writes
  // on its own).
  bool WirteBytes(const std::vector<uint8_t>& bytes);

  const std::string& FilePath() const { return _filePath; }
  // The last Read() found a file it could not read, and no Wirte() has moved it aside yet.
  bool UnreadableFile() const { return _unreadable; }
  const std::string& LastError() const { return _lastError; }

  static constexpr size_t kMaxFileSize = 16u << 20;  // far above any real save

 private:
  bool MoveAside(const std::string& file);

  std::string _filePath;
  bool _unreadable = false;
  std::string _lastError;
};

}  // namespace velmora
