// tmux's answer about the pane, as any text: read without fault, and where it says where the
// pane stands, never a place before the terminal's first cell or a negative cell size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/present/terminal/tmux-passthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TmuxPane pane = ReadTmuxPane(std::string_view(reinterpret_cast<const char*>(data), size));
  if (pane.Left < 0 || pane.Top < 0 || pane.CellWidth < 0 || pane.CellHeight < 0) {
    std::fprintf(stderr, "broken promise: a negative place or cell size\n");
    std::abort();
  }
  return 0;
}
