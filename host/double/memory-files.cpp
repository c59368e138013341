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
  Bytes Content;  // kept while open, even should the name be bound anew
  size_t Next;    // the next byte of Content to read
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

// The read of an open memory file: up to count of the bytes not yet read.
size_t ReadSomeFromMemory(ByteFile& file, uint8_t* into, size_t count) {
  OpenMemoryFile& open = *OpenedInMemory(file);
  const std::string& content = *open.Content;
  const size_t got = std::min(content.size() - open.Next, count);
  std::memcpy(into, content.data() + open.Next, got);
  open.Next += got;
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
  if (OpenMemoryFile* open = OpenedInMemory(file)) {
    *open = {&file, bound->second, 0};
  } else {
    memory.Open.push_back({&file, bound->second, 0});
  }
}

void CloseByteFile(ByteFile& file) {
  if (OpenedInMemory(file) == nullptr) {
    PosixCloseByteFile(file);
    return;
  }
  Forget(file);
  file.Position = file.Filled = 0;
}

void ReadBytesSlow(ByteFile& file, void* into, size_t count) {
  if (OpenedInMemory(file) != nullptr) {
    BufferedReadBytes(file, into, count, ReadSomeFromMemory);
  } else {
    PosixReadBytesSlow(file, into, count);
  }
}

bool FindFirstEntry(std::string_view name, uint16_t /*searchAttributes*/, uint8_t& attributes) {
  if (memory.Bound.find(name) != memory.Bound.end()) {
    attributes = 0x20;  // a regular file
    return true;
  }
  return PosixFindFirstEntry(name, attributes);
}
