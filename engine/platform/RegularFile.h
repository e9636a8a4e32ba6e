#pragma once
// Reading a whole file that the program did not make: only a regular file (after symlinks) is
// read, and at most a given number of bytes. A named pipe, a device, a socket or a directory in
// its place is refused at once (it is opened without blocking), so no such file can hang a read
// or feed it without end.
//
//   std::string text;
//   FileRead r = ReadRegularFile(path, 4u << 20, text);
//   if (!r.ok()) Log::Error(path, ": ", r.error);     // "not a regular file (a named pipe)"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The most any resource file (template, table, mesh, image, sound, font) may hold.
inline constexpr size_t kMaxResourceFileBytes = size_t{64} << 20;

enum class FileReadStatus {
  Ok,
  Missing,      // no such file (or a folder on the way is missing)
  NotRegular,   // a directory, named pipe, device or socket
  TooLarge,     // more than the allowed bytes
  Unreadable,   // exists but cannot be opened or read (permissions, I/O error)
};

struct FileRead {
  FileReadStatus status = FileReadStatus::Ok;
  std::string error;  // what is wrong, without the path; empty when ok
  bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads all of `path` into `out` (cleared first, left empty on failure).
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out);
FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// What kind of thing is at `path` when it is not a regular file ("a directory", "a named
// pipe", ...); empty for a regular file or nothing at all. Follows symlinks.
std::string NonRegularKind(const std::string& path);

}  // namespace eng
