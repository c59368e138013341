// The test double's byte files: names bound to bytes in memory are served first, every other name
// by the real POSIX files. A memory file refills the ByteFile's Buffer as a real read would, so
// the readers' inline fast path runs unchanged.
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

// As the real read: what is buffered, then large requests straight to the caller, else a refill
// of the buffer; a file that ends first is error 100.
void ReadFromMemory(ByteFile& file, OpenMemoryFile& open, uint8_t* out, size_t count) {
  const size_t buffered = file.Filled - file.Position;
  std::memcpy(out, file.Buffer + file.Position, buffered);
  out += buffered;
  count -= buffered;
  file.Position = file.Filled = 0;
  const std::string& content = *open.Content;
  const size_t left = content.size() - open.Next;
  if (count >= sizeof file.Buffer) {
    const size_t got = std::min(left, count);
    std::memcpy(out, content.data() + open.Next, got);
    open.Next += got;
    if (got < count) RunTimeIoError(kReadPastEnd, file.Name);
    return;
  }
  file.Filled = std::min(left, sizeof file.Buffer);
  std::memcpy(file.Buffer, content.data() + open.Next, file.Filled);
  open.Next += file.Filled;
  if (file.Filled < count) RunTimeIoError(kReadPastEnd, file.Name);
  std::memcpy(out, file.Buffer, count);
  file.Position = count;
}

}  // namespace

void BindMemoryFile(const std::string& name, std::string bytes) {
  memory.Bound[name] = std::make_shared<const std::string>(std::move(bytes));
}

void UnbindMemoryFiles() {
  memory.Bound.clear();
}

void ResetByteFile(ByteFile& file) {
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
  if (OpenMemoryFile* open = OpenedInMemory(file)) {
    ReadFromMemory(file, *open, static_cast<uint8_t*>(into), count);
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
