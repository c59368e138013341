// Byte files and the directory search over POSIX, shared by the Linux host and the test double.
// The Linux host serves the platform's calls (ResetByteFile, CloseByteFile, ReadBytesSlow,
// SkipBytesSlow, FindFirstEntry) with these directly; the test double serves its memory files first
// and falls back to these for every other name. AssignByteFile, which opens nothing, is defined
// here once for both. The read-ahead of ByteFile's Buffer is BufferedReadBytes and its seek
// BufferedSkipBytes, one for both: the double's memory files swap in below them, as the source
// of the bytes. Every read of a file says where it starts (pread at Offset), so a seek costs no
// call of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

void PosixResetByteFile(ByteFile& file);
void PosixCloseByteFile(ByteFile& file);
void PosixReadBytesSlow(ByteFile& file, void* into, size_t count);
void PosixSkipBytesSlow(ByteFile& file, uint64_t count);

// Where a byte file's bytes come from: reads up to count bytes from the file's byte Offset on
// into into and gives the number read, 0 only at the end of the file; a failure ends the program
// with its I/O error.
using ReadSomeBytes = size_t (*)(ByteFile& file, uint8_t* into, size_t count);
// ReadBytes past the buffer: what is buffered, then large requests straight to the caller's
// memory, else the buffer refilled from the source (after a long seek only to the end of the
// request's last page, so that rows far apart read what is shown); a file that ends first is
// error 100.
void BufferedReadBytes(ByteFile& file, void* into, size_t count, ReadSomeBytes readSome);
// SkipBytes past the buffer: the buffer dropped and Offset moved on; the source is asked
// nothing until the next read. A position beyond what a file can hold is EINVAL, one past the
// file's length at its open error 100.
void BufferedSkipBytes(ByteFile& file, uint64_t count);
// The attribute byte of FindFirstEntry, made from the file's status and its immutable flag;
// false for a missing name.
bool PosixFindFirstEntry(std::string_view name, uint8_t& attributes);
