// The byte files and the directory search of the programs on a real file system: the POSIX ones,
// as they are. The Linux host and the thumbnailer's take them; the test double has its own.
#include "host/files/files.h"
#include "platform/platform.h"

void ResetByteFile(ByteFile& file) {
  PosixResetByteFile(file);
}

void CloseByteFile(ByteFile& file) {
  PosixCloseByteFile(file);
}

void ReadBytesSlow(ByteFile& file, void* into, size_t count) {
  PosixReadBytesSlow(file, into, count);
}

void SkipBytesSlow(ByteFile& file, uint64_t count) {
  PosixSkipBytesSlow(file, count);
}

bool FindFirstEntry(std::string_view name, uint16_t /*searchAttributes*/, uint8_t& attributes) {
  // Every kind of entry is searched for; the caller judges the attribute byte.
  return PosixFindFirstEntry(name, attributes);
}
