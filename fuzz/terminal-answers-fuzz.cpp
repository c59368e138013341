// The terminal's answers to the view's questions, as any bytes a terminal (or a user typing
// meanwhile) may send: every byte is either part of an answer or handed on as a key, in
// order, and what is read of the answers stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/present/terminal/terminal-graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TerminalAnswers answers;
  std::basic_string<uint8_t> keys;
  ReadTerminalAnswers(data, size, answers, keys);
  const auto broken = [](const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  };
  if (keys.size() > size) broken("more keys than bytes");
  if (answers.CellWidth < 0 || answers.CellHeight < 0) broken("a negative cell size");
  if (answers.Version.size() > 128) broken("a name longer than its room");
  for (const char c : answers.Version) {
    if (c < 0x20 || c > 0x7E) broken("a control in the terminal's name");
  }
  // The keys, in order, are a subsequence of the input.
  size_t at = 0;
  for (const uint8_t key : keys) {
    while (at < size && data[at] != key) ++at;
    if (at == size) broken("a key that was not in the input, or out of order");
    ++at;
  }
  return 0;
}
