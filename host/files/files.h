// Byte files and the directory search over POSIX, shared by the Linux host and the test double.
// The Linux host serves the platform's calls (ResetByteFile, CloseByteFile, ReadBytesSlow,
// FindFirstEntry) with these directly; the test double serves its memory files first and falls
// back to these for every other name. AssignByteFile, which opens nothing, is defined here once
// for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

void PosixResetByteFile(ByteFile& file);
void PosixCloseByteFile(ByteFile& file);
void PosixReadBytesSlow(ByteFile& file, void* into, size_t count);
// The attribute byte of FindFirstEntry, made from the file's status; false for a missing name.
bool PosixFindFirstEntry(std::string_view name, uint8_t& attributes);
