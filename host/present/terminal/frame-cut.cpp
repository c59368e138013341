#include "host/present/terminal/frame-cut.h"

namespace {
constexpr char kEsc = 0x1B;
constexpr char kCancel = 0x18;
constexpr std::string_view kEndKittyLoad = "\x1b_Gm=0,q=2\x1b\\";
constexpr std::string_view kPassthrough = "tmux;";

enum class State { Ground, Escape, Csi, Apc, ApcEscape, Dcs, DcsEscape, Osc, OscEscape };

// Whether a kitty command's control keys (comma-separated, before any ';') set the key to value.
bool HasKey(std::string_view control, std::string_view keyValue) {
  const size_t at = control.find(keyValue);
  return at != std::string_view::npos && (at == 0 || control[at - 1] == ',') &&
         (at + keyValue.size() == control.size() || control[at + keyValue.size()] == ',');
}

struct Writer {
  char* out;
  size_t length = 0;
  void Add(std::string_view text) {
    for (const char c : text) {
      if (length < kFrameEndingRoom) out[length++] = c;
    }
  }
  // As inside tmux's passthrough: each ESC doubled.
  void AddDoubled(std::string_view text) {
    for (const char c : text)
      Add(c == kEsc ? std::string_view("\x1b\x1b") : std::string_view(&c, 1));
  }
};

// One terminal's parser, as far as an ending needs it. Fed the frame's bytes with where each
// stands in the frame (a kitty command's keys are read back from there).
struct Scanner {
  State state = State::Ground;
  bool loading = false;      // a kitty image's load has begun and its last chunk not yet come
  size_t apcStart = 0;       // where the open string's first byte after ESC _ stands
  size_t apcEnd = 0;         // ... and the ESC that may begin its ST
  long payload = -1;         // bytes of the open kitty command's data, -1 before its ';'
  size_t dcsLength = 0;      // bytes of the open DCS string so far, up to the passthrough's "tmux;"
  bool passthrough = false;  // the open DCS is tmux's passthrough

  // The byte after an ESC, also one that ends a string's ESC without the backslash of ST.
  void Escaped(char byte, size_t at) {
    if (byte == '[') {
      state = State::Csi;
    } else if (byte == '_') {
      state = State::Apc;
      apcStart = at + 1;
      payload = -1;
    } else if (byte == 'P') {
      state = State::Dcs;
      dcsLength = 0;
      passthrough = false;
    } else if (byte == ']') {
      state = State::Osc;
    } else if (byte == kEsc || (byte >= 0x20 && byte <= 0x2F)) {
      state = State::Escape;
    } else {
      state = State::Ground;
    }
  }

  void Feed(std::string_view frame, char byte, size_t at) {
    switch (state) {
      case State::Ground:
        if (byte == kEsc) state = State::Escape;
        break;
      case State::Escape:
        Escaped(byte, at);
        break;
      case State::Csi:
        if (byte == kEsc) {
          state = State::Escape;
        } else if ((byte >= 0x40 && byte <= 0x7E) || byte == kCancel || byte == 0x1A) {
          state = State::Ground;
        }
        break;
      case State::Apc:
        if (byte == kEsc) {
          state = State::ApcEscape;
          apcEnd = at;
        } else if (payload >= 0) {
          ++payload;
        } else if (byte == ';') {
          payload = 0;
        }
        break;
      case State::ApcEscape:
        if (byte != '\\') {
          Escaped(byte, at);
          break;
        }
        state = State::Ground;
        if (frame[apcStart] == 'G') {
          const size_t semicolon = frame.find(';', apcStart);
          const size_t stop = semicolon < apcEnd ? semicolon : apcEnd;
          loading = HasKey(frame.substr(apcStart + 1, stop - apcStart - 1), "m=1");
        }
        break;
      case State::Dcs:
        if (byte == kEsc) {
          state = State::DcsEscape;
        } else if (dcsLength < kPassthrough.size()) {
          passthrough = byte == kPassthrough[dcsLength] && (dcsLength == 0 || passthrough);
          ++dcsLength;
        }
        break;
      case State::Osc:
        if (byte == kEsc) {
          state = State::OscEscape;
        } else if (byte == '\a') {
          state = State::Ground;
        }
        break;
      case State::DcsEscape:
      case State::OscEscape:
        if (byte == '\\') {
          state = State::Ground;
        } else {
          Escaped(byte, at);
        }
        break;
    }
  }

  // Inside tmux's passthrough, whose string is open and whose doubled ESC is not yet whole.
  bool InPassthrough() const {
    return passthrough && dcsLength == kPassthrough.size() &&
           (state == State::Dcs || state == State::DcsEscape);
  }

  void End(std::string_view frame, size_t written, Writer& ending) const {
    const bool kitty = (state == State::Apc || state == State::ApcEscape) && apcStart < written &&
                       frame[apcStart] == 'G';
    switch (state) {
      case State::Ground:
        break;
      case State::Escape:
      case State::Csi:
        ending.Add(std::string_view(&kCancel, 1));
        break;
      case State::Apc:
        if (payload > 0) ending.Add(std::string_view("AAA", (4 - payload % 4) % 4));
        ending.Add("\x1b\\");
        break;
      case State::ApcEscape:
      case State::DcsEscape:
      case State::OscEscape:
        ending.Add("\\");
        break;
      case State::Dcs:
        ending.Add("\x1b\\");
        break;
      case State::Osc:
        ending.Add("\a");
        break;
    }
    // A cut kitty command may have been the load's first or one of its chunks.
    if (loading || kitty) ending.Add(kEndKittyLoad);
  }
};
}  // namespace

size_t FrameCutEnding(std::string_view frame, size_t written, char (&out)[kFrameEndingRoom]) {
  if (written > frame.size()) written = frame.size();
  // Inside tmux's passthrough the terminal outside has its own parser: it gets the string's
  // bytes, each doubled ESC as one, once the string is closed.
  Scanner scanner, outside;
  size_t pendingEsc = 0;  // where a passthrough's ESC stands whose pair has not come
  for (size_t i = 0; i < written; ++i) {
    const char byte = frame[i];
    if (scanner.InPassthrough()) {
      if (scanner.state == State::DcsEscape && byte == kEsc) {
        outside.Feed(frame, kEsc, pendingEsc);
        scanner.state = State::Dcs;
        continue;
      }
      if (scanner.state == State::Dcs && byte != kEsc) {
        outside.Feed(frame, byte, i);
        continue;
      }
      pendingEsc = i;
    }
    scanner.Feed(frame, byte, i);
  }

  Writer ending{out};
  if (scanner.InPassthrough()) {
    // The string is closed after what the terminal outside needs to end its own sequence.
    Scanner closing = outside;
    if (scanner.state == State::DcsEscape) {
      ending.Add("\x1b");
      closing.Feed(frame, kEsc, pendingEsc);
    }
    char inner[kFrameEndingRoom];
    Writer innerEnding{inner};
    closing.End(frame, written, innerEnding);
    ending.AddDoubled(std::string_view(inner, innerEnding.length));
    ending.Add("\x1b\\");
    return ending.length;
  }
  scanner.End(frame, written, ending);
  // Between two passthrough strings the terminal outside may be in the middle of a load.
  char inner[kFrameEndingRoom];
  Writer innerEnding{inner};
  outside.End(frame, written, innerEnding);
  if (innerEnding.length > 0) {
    ending.Add("\x1bPtmux;");
    ending.AddDoubled(std::string_view(inner, innerEnding.length));
    ending.Add("\x1b\\");
  }
  return ending.length;
}
