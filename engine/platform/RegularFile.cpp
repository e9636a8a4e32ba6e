/*
 * Reads a file in one pass over a single descriptor: open, check kind and stated size with fstat,
 * read, close. Both public overloads go through one template, so text and byte buffers get the
 * same checks and error messages. Failures come back as a status with a message, and the buffer is
 * then empty.
 */
#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Buffer needs contiguous one-byte elements, since the first loop writes through data() as char;
// std::string and std::vector<uint8_t> both fit.
template <typename Buffer>
FileRead ReadInto(const std::string& path, size_t maxBytes, Buffer& out) {
  out.clear();
  FileRead result;
  // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because building the strings below may change errno.
    const int e = errno;
    result.status = e == ENOENT || e == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    result.error = result.status == FileReadStatus::Missing ? "no such file"
                                                            : std::string("cannot open: ") + std::strerror(e);
    return result;
  }
  struct stat st{};
  // Asks the open descriptor, not the path, so the checks hold for the very file that is read even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    result = {FileReadStatus::Unreadable, std::string("cannot read: ") + std::strerror(errno)};
  } else if (!S_ISREG(st.st_mode)) {
    result = {FileReadStatus::NotRegular, "not a regular file (" + KindOf(st.st_mode) + ")"};
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    result = {FileReadStatus::TooLarge, "too large (" + std::to_string(st.st_size) + " bytes, at most " +
                                            std::to_string(maxBytes) + ")"};
  } else {
    // The size the file states, read straight into place; then whatever it grew by while it was
    // read, through a small buffer, at most one byte past the limit to notice (a file that kept
    // its size costs one empty read, not a second buffer).
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    bool more = true;
    while (got < out.size()) {
      const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = {FileReadStatus::Unreadable, std::string("cannot read: ") + std::strerror(errno)};
        more = false;
        break;
      }
      // The file ended before its stated size: the second loop is skipped and the resize below
      // cuts the unread tail.
      if (n == 0) {
        more = false;
        break;
      }
      got += static_cast<size_t>(n);
    }
    out.resize(got);
    char grown[4096];
    while (more && got <= maxBytes) {
      // With maxBytes 10 and 10 bytes already read, this asks for min(4096, 1) = 1 byte; if it
      // arrives, got is 11, the loop stops and the file is TooLarge.
      const ssize_t n = ::read(fd, grown, std::min(sizeof grown, maxBytes + 1 - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = {FileReadStatus::Unreadable, std::string("cannot read: ") + std::strerror(errno)};
        break;
      }
      if (n == 0) break;
      out.insert(out.end(), grown, grown + n);
      got += static_cast<size_t>(n);
    }
    if (result.ok() && got > maxBytes)
      result = {FileReadStatus::TooLarge, "too large (more than " + std::to_string(maxBytes) + " bytes)"};
  }
  ::close(fd);
  if (!result.ok()) out.clear();
  return result;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
  return ReadInto(path, maxBytes, out);
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out) {
  return ReadInto(path, maxBytes, out);
}

std::string NonRegularKind(const std::string& path) {
  struct stat st{};
  // Any stat failure gives the empty string too, so an empty result does not show that the file
  // can be read.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return KindOf(st.st_mode);
}

}  // namespace eng
