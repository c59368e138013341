/*
 * Loads a console font in two steps that share one error string: ReadRegularFile gathers the whole
 * file in memory, then UnpackPsfFont decodes those bytes, and LoadPsfFont puts the path before
 * whichever reason came back.
 */
#include "host/files/font-file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Far above any console font's file (some 4 KB to 100 KB); a larger file is not one.
constexpr off_t kLargestFile = 8 << 20;

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat status;
  bool ok = fstat(fd, &status) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (status.st_size > kLargestFile) {
    error = "too large for a console font";
    ok = false;
  }
  // The bytes are counted again here because the file can grow after fstat: exactly 8388608 bytes
  // still pass, one more is refused.
  while (ok) {
    uint8_t chunk[16384];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else if (bytes.insert(bytes.end(), chunk, chunk + got); bytes.size() > size_t(kLargestFile)) {
      error = "too large for a console font";
      ok = false;
    }
  }
  close(fd);
  return ok;
}
}  // namespace

bool LoadPsfFont(const std::string& path, PsfFont& font, std::string& error) {
  // Reset before anything can fail, so a caller's earlier font does not survive a failed load.
  font = PsfFont();
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, bytes, error) || !UnpackPsfFont(bytes, font, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
