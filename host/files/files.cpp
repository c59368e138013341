// Byte files and the directory search over POSIX.
#include "host/files/files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

void AssignByteFile(ByteFile& file, std::string_view name) {
  file.Name.assign(name);
}

void PosixResetByteFile(ByteFile& file) {
  if (file.Descriptor >= 0) close(file.Descriptor);
  file.Descriptor = -1;
  file.Position = file.Filled = 0;
  file.Offset = file.Size = 0;
  file.Narrow = false;
  // Non-blocking, so that a FIFO that slipped in after the selection cannot hang the open; only
  // a regular file is kept, so that no read waits on one either.
  const int descriptor = open(file.Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) RunTimeIoError(errno, file.Name);
  struct stat status;
  int failed = 0;
  if (fstat(descriptor, &status) != 0) {
    failed = errno;
  } else if (S_ISDIR(status.st_mode)) {
    failed = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    failed = ESPIPE;  // cannot be read again from its first byte, as every drawing does
  } else {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) failed = errno;
  }
  if (failed != 0) {
    close(descriptor);
    RunTimeIoError(failed, file.Name);
  }
  file.Descriptor = descriptor;
  file.Size = static_cast<uint64_t>(status.st_size);
}

void PosixCloseByteFile(ByteFile& file) {
  const int descriptor = file.Descriptor;
  file.Descriptor = -1;
  file.Position = file.Filled = 0;
  file.Offset = file.Size = 0;
  file.Narrow = false;
  if (descriptor < 0 || close(descriptor) != 0)
    RunTimeIoError(descriptor < 0 ? EBADF : errno, file.Name);
}

// Reads up to count bytes from Offset on; gives the number read, 0 only at the end of the file.
static size_t PosixReadSome(ByteFile& file, uint8_t* into, size_t count) {
  if (file.Descriptor < 0) RunTimeIoError(EBADF, file.Name);
  for (;;) {
    const ssize_t got = pread(file.Descriptor, into, count, static_cast<off_t>(file.Offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) RunTimeIoError(errno, file.Name);
  }
}

void PosixReadBytesSlow(ByteFile& file, void* into, size_t count) {
  BufferedReadBytes(file, into, count, PosixReadSome);
}

void PosixSkipBytesSlow(ByteFile& file, uint64_t count) {
  if (file.Descriptor < 0) RunTimeIoError(EBADF, file.Name);
  BufferedSkipBytes(file, count);
}

// A seek that passes over more than this leaves too little of a full read-ahead for the next
// rows: the refill after it reads only what the read asks, to the end of its last page.
constexpr uint64_t kNarrowingSkip = sizeof(ByteFile::Buffer) / 4;
constexpr uint64_t kPageBytes = 4096;

void BufferedSkipBytes(ByteFile& file, uint64_t count) {
  // Offset is the byte after the buffer; the bytes left in it come first.
  const uint64_t next = file.Offset - (file.Filled - file.Position);
  constexpr uint64_t kLargestOffset = uint64_t(INT64_MAX);
  if (count > kLargestOffset - next) RunTimeIoError(EINVAL, file.Name);
  // The bytes passed over count as read: a file that lacks them ends here, as a read would.
  if (next + count > file.Size) RunTimeIoError(kReadPastEnd, file.Name);
  file.Offset = next + count;
  file.Position = file.Filled = 0;
  file.Narrow = count > kNarrowingSkip;
}

void BufferedReadBytes(ByteFile& file, void* into, size_t count, ReadSomeBytes readSome) {
  uint8_t* out = static_cast<uint8_t*>(into);
  const size_t buffered = file.Filled - file.Position;
  std::memcpy(out, file.Buffer + file.Position, buffered);
  out += buffered;
  count -= buffered;
  file.Position = file.Filled = 0;
  while (count >= sizeof file.Buffer) {  // large requests go straight to the caller's memory
    const size_t got = readSome(file, out, count);
    if (got == 0) RunTimeIoError(kReadPastEnd, file.Name);
    file.Offset += got;
    out += got;
    count -= got;
  }
  // After a long seek, the request to the end of its last page; else the whole read-ahead.
  size_t fill = sizeof file.Buffer;
  if (file.Narrow) {
    const uint64_t end = (file.Offset + count + kPageBytes - 1) / kPageBytes * kPageBytes;
    fill = static_cast<size_t>(std::min<uint64_t>(end - file.Offset, fill));
    file.Narrow = false;
  }
  while (file.Filled < count) {
    const size_t got = readSome(file, file.Buffer + file.Filled, fill - file.Filled);
    if (got == 0) RunTimeIoError(kReadPastEnd, file.Name);
    file.Offset += got;
    file.Filled += got;
  }
  std::memcpy(out, file.Buffer, count);
  file.Position = count;
}

// The immutable flag (chattr +i): the one attribute that forbids writing the file even to
// root, as DOS's read-only did; permission bits do not (a 0444 file, a read-only mount). Asked
// only of a regular file or a directory, opened without waiting on anything; a file that cannot
// be opened or a file system without the flags is not immutable.
static bool IsImmutable(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;  // the kernel reads and writes an int, whatever the request's declared size
  const bool immutable =
      ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
  close(descriptor);
  return immutable;
}

bool PosixFindFirstEntry(std::string_view name, uint8_t& attributes) {
  const std::string path(name);
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) != 0) return false;
  attributes = 0;
  if (S_ISDIR(status.st_mode)) {
    attributes |= 0x10;
  } else if (!S_ISREG(status.st_mode)) {
    attributes |= 0x04;
  } else {
    attributes |= 0x20;
  }
  if ((S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) && IsImmutable(path)) {
    attributes |= 0x01;
  }
  std::string_view last(path);
  while (last.size() > 1 && last.back() == '/') last.remove_suffix(1);
  const size_t slash = last.rfind('/');
  if (slash != std::string_view::npos) last.remove_prefix(slash + 1);
  if (!last.empty() && last.front() == '.') attributes |= 0x02;
  return true;
}
