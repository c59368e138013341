// The terminal's key bytes decoded, cut at every place a read may cut them: what is consumed
// never passes the end, a flush consumes everything, and decoding in two reads gives the codes
// of decoding in one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/present/terminal/key-sequences.h"

namespace {
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// As the keyboard decodes: what was not consumed waits for the next read.
std::basic_string<uint8_t> InReads(const uint8_t* data, size_t size, size_t cut) {
  std::basic_string<uint8_t> codes, pending(data, cut);
  size_t used = DecodeKeyBytes(pending.data(), pending.size(), false, codes);
  if (used > pending.size()) Broken("consumed past the end");
  pending.erase(0, used);
  pending.append(data + cut, size - cut);
  used = DecodeKeyBytes(pending.data(), pending.size(), true, codes);
  if (used != pending.size()) Broken("a flush left bytes");
  return codes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::basic_string<uint8_t> whole = InReads(data, size, 0);
  if (whole.size() > 2 * size) Broken("more codes than a byte each, or a key's two");
  if (size > 0 && InReads(data, size, data[0] % (size + 1)) != whole) {
    Broken("a cut between reads changed the keys");
  }
  return 0;
}
