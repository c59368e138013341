// The test double's byte files: names bound to bytes in memory are served first, every other name
// by the real POSIX files. A memory file is the source below the same read-ahead as a real file's
// (BufferedReadBytes), so the readers' inline fast path and its refills run unchanged.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/double/test-double.h"
#include "host/files/files.h"
#include "platform/platform.h"

namespace {

using Bytes = std::shared_ptr<const std::string>;

struct OpenMemoryFile {
  const ByteFile* File;
  Bytes Content;  // kept while open, even should the name be bound anew; read from its Offset
};

struct MemoryFilesState {
  std::map<std::string, Bytes, std::less<>> Bound;
  std::vector<OpenMemoryFile> Open;
};
MemoryFilesState memory;

OpenMemoryFile* OpenedInMemory(const ByteFile& file) {
  for (OpenMemoryFile& open : memory.Open) {
    if (open.File == &file) return &open;
  }
  return nullptr;
}

void Forget(const ByteFile& file) {
  std::erase_if(memory.Open, [&](const OpenMemoryFile& open) { return open.File == &file; });
}

// The read of an open memory file: up to count of the bytes from the file's Offset on; none
// past its end.
size_t ReadSomeFromMemory(ByteFile& file, uint8_t* into, size_t count) {
  const std::string& content = *OpenedInMemory(file)->Content;
  if (file.Offset >= content.size()) return 0;
  const size_t got = std::min(size_t(content.size() - file.Offset), count);
  std::memcpy(into, content.data() + file.Offset, got);
  TestDouble.MemoryBytesRead += got;
  return got;
}

}  // namespace

void BindMemoryFile(const std::string& name, std::string bytes) {
  memory.Bound[name] = std::make_shared<const std::string>(std::move(bytes));
}

void UnbindMemoryFiles() {
  memory.Bound.clear();
}

void ResetByteFile(ByteFile& file) {
  if (TestDouble.OnOpen) TestDouble.OnOpen(file.Name);
  const auto bound = memory.Bound.find(file.Name);
  if (bound == memory.Bound.end()) {
    Forget(file);
    PosixResetByteFile(file);
    return;
  }
  if (file.Descriptor >= 0) close(file.Descriptor);  // a real file of the name bound before
  file.Descriptor = -1;
  file.Position = file.Filled = 0;
  file.Offset = 0;
  file.Size = bound->second->size();
  file.Narrow = false;
  if (OpenMemoryFile* open = OpenedInMemory(file)) {
    *open = {&file, bound->second};
  } else {
    memory.Open.push_back({&file, bound->second});
  }
}

void CloseByteFile(ByteFile& file) {
  if (OpenedInMemory(file) == nullptr) {
    PosixCloseByteFile(file);
    return;
  }
  Forget(file);
  file.Position = file.Filled = 0;
  file.Offset = file.Size = 0;
  file.Narrow = false;
}

void ReadBytesSlow(ByteFile& file, void* into, size_t count) {
  if (OpenedInMemory(file) != nullptr) {
    BufferedReadBytes(file, into, count, ReadSomeFromMemory);
  } else {
    PosixReadBytesSlow(file, into, count);
  }
}

void SkipBytesSlow(ByteFile& file, uint64_t count) {
  if (OpenedInMemory(file) != nullptr) {
    BufferedSkipBytes(file, count);
  } else {
    PosixSkipBytesSlow(file, count);
  }
}

bool FindFirstEntry(std::string_view name, uint16_t /*searchAttributes*/, uint8_t& attributes) {
  if (memory.Bound.find(name) != memory.Bound.end()) {
    attributes = 0x20;  // a regular file
    return true;
  }
  return PosixFindFirstEntry(name, attributes);
}
