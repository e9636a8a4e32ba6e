#include "game/data/save/GL_FileReadWirte.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"
#include "game/data/save/SaveCodec.h"

namespace velmora {
namespace {

// A later change of the folder does not move accessors that have already run Init.
std::string& Folder() {
  static std::string folder = ".";
  return folder;
}

// Reads errno, so it has to be called before another library call can change it.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once symbolic links are followed (a link to a link too, a dangling
// link to where its target would be); the path itself when it is no link. Saving through the
// target keeps the player's link in place.
std::string LinkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return current;
    std::string next(buffer.data(), static_cast<size_t>(n));
    current = next.empty() || next[0] == '/' ? next : FolderOf(current) + "/" + next;
  }
  return current;
}

// Flushes a folder's entries (a rename into it) to disk.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void GL_FileReadWirte::SetPersistentDataPath(std::string folder) { Folder() = std::move(folder); }
const std::string& GL_FileReadWirte::PersistentDataPath() { return Folder(); }

void GL_FileReadWirte::Init(std::string_view name) { _filePath = Folder() + "/" + std::string(name); }

std::shared_ptr<ArchivedData_Character> GL_FileReadWirte::Read() {
  _unreadable = false;
  _lastError.clear();
  // O_NONBLOCK: a named pipe in the file's place must not stop the game waiting for a writer.
  int fd = ::open(_filePath.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Missing and cannot be created: nothing to keep, a new player. Present but unopenable:
    // keep it out of harm's way like any unreadable file.
    _lastError = ErrnoText("cannot open the file");
    _unreadable = Exists(_filePath);
    eng::Log::Error("~~~读取文件:", _lastError);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    // A directory, pipe or device is no save; it is moved aside like any unreadable file.
    _lastError = "not a regular file (" + eng::NonRegularKind(_filePath) + ")";
    ok = false;
  } else if (ok && static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
    _lastError = "the file is too large (" + std::to_string(st.st_size) + " bytes)";
    ok = false;
  } else if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != bytes.size()) {
      _lastError = ErrnoText("cannot read the file");
      ok = false;
    }
  } else {
    _lastError = ErrnoText("cannot read the file");
  }
  ::close(fd);
  if (ok && bytes.empty()) return nullptr;  // a new player
  if (ok) {
    SaveDecodeResult decoded = DecodeCharacterData(bytes);
    if (decoded.record) return decoded.record;
    _lastError = decoded.error;
  }
  _unreadable = true;
  eng::Log::Error("~~~读取文件:", _lastError);
  return nullptr;
}

bool GL_FileReadWirte::MoveAside(const std::string& file) {
  std::string aside = file + ".unreadable";
  for (int n = 1; Exists(aside); ++n) {
    if (n > 999) {
      _lastError = "no free name to keep the unreadable file";
      return false;
    }
    aside = file + ".unreadable." + std::to_string(n);
  }
  if (::rename(file.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
    _lastError = ErrnoText("cannot move the unreadable file aside");
    return false;
  }
  eng::Log::Info("~~~unreadable save kept as ", aside);
  _unreadable = false;
  return true;
}

bool GL_FileReadWirte::Wirte(const ArchivedData_Character& record) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeCharacterData(record, bytes, &error)) {
    _lastError = error;
    return false;
  }
  return WirteBytes(bytes);
}

bool GL_FileReadWirte::WirteBytes(const std::vector<uint8_t>& bytes) {
  const std::string target = LinkTarget(_filePath);
  if (_unreadable && !MoveAside(target)) return false;
  std::string temp = target + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    _lastError = ErrnoText("cannot create the temporary file");
    return false;
  }
  size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  bool ok = put == bytes.size();
  if (!ok) _lastError = ErrnoText("cannot write the temporary file");
  if (ok && ::fsync(fd) != 0) {
    _lastError = ErrnoText("cannot flush the temporary file");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    _lastError = ErrnoText("cannot close the temporary file");
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    _lastError = ErrnoText("cannot replace the save file");
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new file is in place; a folder whose flush meets a disk error is reported, as the rename
  // might not survive a power cut (a file system that cannot flush folders is no error).
  if (!SyncFolder(FolderOf(target)) && errno == EIO) {
    _lastError = ErrnoText("cannot flush the save folder");
    return false;
  }
  return true;
}

}  // namespace velmora
