// The picture's bytes as a file that the readers open by name: gdk-pixbuf hands its loaders
// bytes (in pieces, or from a stream), never a file name, and the readers read a named regular
// file. The bytes go into an anonymous file in memory (memfd), named by its descriptor's path in
// /proc/self/fd. It touches no file system, and the descriptor is closed on exec, so the host
// program's children never inherit it.
//
//   MemoryFile file;        no file yet
//   file.Open(error)        a new, empty file; false with the reason
//   file.Append(data, n)    the bytes at its end; false with the reason in error
//   file.Path()             the name the readers open ("/proc/self/fd/N")
//   file.Close()            the file is gone (also when the object is)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
 public:
  MemoryFile() = default;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { Close(); }

  bool Open(std::string& error);
  bool Append(const uint8_t* data, size_t count, std::string& error);
  std::string Path() const;
  void Close();

 private:
  int descriptor_ = -1;
};
