// Byte files and the directory search, shared by the programs and the tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"

void AssignByteFile(ByteFile& file, std::string_view name) {
  file.NameLength = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
  std::memcpy(file.Name, name.data(), file.NameLength);
  file.Name[file.NameLength] = '\0';
}

static std::string_view NameOf(const ByteFile& file) {
  return {file.Name, file.NameLength};
}

void ResetByteFile(ByteFile& file) {
  if (file.Descriptor >= 0) close(file.Descriptor);
  file.Position = file.Filled = 0;
  // Non-blocking, so that a FIFO that slipped in after the selection cannot hang the open.
  file.Descriptor = open(file.Name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file.Descriptor < 0) RunTimeIoError(errno, NameOf(file));
  const int flags = fcntl(file.Descriptor, F_GETFL);
  if (flags < 0 || fcntl(file.Descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    RunTimeIoError(errno, NameOf(file));
  }
}

void CloseByteFile(ByteFile& file) {
  const int descriptor = file.Descriptor;
  file.Descriptor = -1;
  file.Position = file.Filled = 0;
  if (descriptor < 0 || close(descriptor) != 0)
    RunTimeIoError(descriptor < 0 ? EBADF : errno, NameOf(file));
}

// Reads up to count bytes; gives the number read, 0 only at the end of the file.
static size_t ReadSome(ByteFile& file, uint8_t* into, size_t count) {
  if (file.Descriptor < 0) RunTimeIoError(EBADF, NameOf(file));
  for (;;) {
    const ssize_t got = read(file.Descriptor, into, count);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) RunTimeIoError(errno, NameOf(file));
  }
}

void ReadBytesSlow(ByteFile& file, void* into, size_t count) {
  uint8_t* out = static_cast<uint8_t*>(into);
  const size_t buffered = file.Filled - file.Position;
  std::memcpy(out, file.Buffer + file.Position, buffered);
  out += buffered;
  count -= buffered;
  file.Position = file.Filled = 0;
  while (count >= sizeof file.Buffer) {  // large requests go straight to the caller's memory
    const size_t got = ReadSome(file, out, count);
    if (got == 0) RunTimeIoError(kReadPastEnd, NameOf(file));
    out += got;
    count -= got;
  }
  while (file.Filled < count) {
    const size_t got = ReadSome(file, file.Buffer + file.Filled, sizeof file.Buffer - file.Filled);
    if (got == 0) RunTimeIoError(kReadPastEnd, NameOf(file));
    file.Filled += got;
  }
  std::memcpy(out, file.Buffer, count);
  file.Position = count;
}

bool FindFirstEntry(std::string_view name, uint16_t /*searchAttributes*/, uint8_t& attributes) {
  // Every kind of entry is searched for; the caller judges the attribute byte.
  char path[256];
  const size_t length = std::min<size_t>(name.size(), 255);
  std::memcpy(path, name.data(), length);
  path[length] = '\0';
  struct stat status;
  if (length == 0 || stat(path, &status) != 0) return false;
  attributes = 0;
  if (S_ISDIR(status.st_mode)) {
    attributes |= 0x10;
  } else if (!S_ISREG(status.st_mode)) {
    attributes |= 0x04;
  } else {
    attributes |= 0x20;
  }
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= 0x01;
  std::string_view last(path, length);
  while (last.size() > 1 && last.back() == '/') last.remove_suffix(1);
  const size_t slash = last.rfind('/');
  if (slash != std::string_view::npos) last.remove_prefix(slash + 1);
  if (!last.empty() && last.front() == '.') attributes |= 0x02;
  return true;
}
