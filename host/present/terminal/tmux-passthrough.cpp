#include "host/present/terminal/tmux-passthrough.h"

#include <vector>

namespace {
void AppendDoubled(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
}
}  // namespace

void AppendPassthrough(std::string_view bytes, std::string_view lead, std::string& out) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\x1b\\", at);
    end = end == std::string_view::npos ? bytes.size() : end + 2;
    out += "\x1bPtmux;";
    AppendDoubled(lead, out);
    AppendDoubled(bytes.substr(at, end - at), out);
    out += "\x1b\\";
    at = end;
  }
}

namespace {
// A count of at most 5 digits; -1 when the word is not one.
int Count(std::string_view word) {
  if (word.empty() || word.size() > 5) return -1;
  int value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The fields between the |s, up to the line's end; an empty one stays.
std::vector<std::string_view> Fields(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t bar = text.find('|');
    fields.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return fields;
    text.remove_prefix(bar + 1);
  }
}
}  // namespace

TmuxPane ReadTmuxPane(std::string_view answer) {
  TmuxPane pane;
  const std::vector<std::string_view> words = Fields(answer);
  if (words.size() != 8) return pane;
  const int left = Count(words[1]), top = Count(words[2]);
  if (left < 0 || top < 0) return pane;
  // A flag reads 1 or 0; tmux 3.4 made the option a choice of off, on and all.
  pane.Passthrough = words[0] == "1" || words[0] == "on" || words[0] == "all";
  pane.Left = left;
  pane.Top = top;
  // A status line at the top stands above the window's panes: "on" is one line, else a count.
  if (words[4] == "top" && words[3] != "off" && words[3] != "0") {
    pane.Top += words[3] == "on" ? 1 : Count(words[3]) > 0 ? Count(words[3]) : 0;
  }
  if (Count(words[5]) > 0 && Count(words[6]) > 0) {
    pane.CellWidth = Count(words[5]);
    pane.CellHeight = Count(words[6]);
  }
  const std::string_view term = words[7];
  pane.KittyOutside = term.find("kitty") != std::string_view::npos ||
                      term.find("ghostty") != std::string_view::npos;
  return pane;
}
