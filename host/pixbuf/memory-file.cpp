#include "host/pixbuf/memory-file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MemoryFile::Open(std::string& error) {
  Close();
  descriptor_ = memfd_create("pictor-picture", MFD_CLOEXEC);
  if (descriptor_ < 0) {
    error = std::string("no file in memory for the picture: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool MemoryFile::Append(const uint8_t* data, size_t count, std::string& error) {
  if (descriptor_ < 0) {
    error = "no file in memory for the picture";
    return false;
  }
  while (count > 0) {
    const ssize_t written = write(descriptor_, data, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot keep the picture's bytes: ") + std::strerror(errno);
      return false;
    }
    data += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

std::string MemoryFile::Path() const {
  return "/proc/self/fd/" + std::to_string(descriptor_);
}

void MemoryFile::Close() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}
