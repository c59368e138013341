#include "host/x11/x11-authority.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr uint16_t kFamilyLocal = 256;
constexpr uint16_t kFamilyWild = 65535;

// The file's fields: big-endian 16-bit numbers and counted strings. False at the end of the
// bytes, where libXau stops reading too.
bool Number(const std::string& file, size_t& at, uint16_t& value) {
  if (file.size() - at < 2) return false;
  value = static_cast<uint16_t>(static_cast<uint8_t>(file[at]) << 8 |
                                static_cast<uint8_t>(file[at + 1]));
  at += 2;
  return true;
}

bool Counted(const std::string& file, size_t& at, std::string& text) {
  uint16_t length = 0;
  if (!Number(file, at, length) || file.size() - at < length) return false;
  text.assign(file, at, length);
  at += length;
  return true;
}
}  // namespace

bool AuthorityFileName(std::string& name) {
  if (const char* named = std::getenv("XAUTHORITY")) {
    name = named;
    return named[0] != 0;  // libXau versions differ over an empty one
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == 0) return false;
  name = std::string(home) + (home[1] == 0 ? ".Xauthority" : "/.Xauthority");
  return true;
}

LocalAuthority ChooseLocalAuthority(const std::string& file, const std::string& host,
                                    const std::string& number) {
  LocalAuthority chosen;
  if (file.size() > kLargestAuthorityFile) return chosen;
  bool found = false;
  size_t at = 0;
  for (;;) {
    uint16_t family = 0;
    std::string address, entryNumber, name, data;
    if (!Number(file, at, family) || !Counted(file, at, address) ||
        !Counted(file, at, entryNumber) || !Counted(file, at, name) || !Counted(file, at, data)) {
      break;
    }
    if (!entryNumber.empty() && entryNumber != number) continue;
    if (family == kFamilyLocal) {
      if (address != host) return chosen;
    } else if (family != kFamilyWild) {
      continue;
    }
    if (name == "XDM-AUTHORIZATION-1") return chosen;
    if (name == "MIT-MAGIC-COOKIE-1" && !found) {
      found = true;
      chosen.name = name;
      chosen.data = data;
    }
  }
  chosen.known = true;
  return chosen;
}
