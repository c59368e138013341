// Base64 (RFC 4648, with = padding), as the terminals' image protocols carry their data.
//
//   AppendBase64   appends the encoding of bytes[0, length): 4 characters for every 3 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void AppendBase64(const uint8_t* bytes, size_t length, std::string& out);
