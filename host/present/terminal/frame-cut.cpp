#include "host/present/terminal/frame-cut.h"

namespace {
constexpr char kEsc = 0x1B;
constexpr char kCancel = 0x18;
constexpr std::string_view kEndKittyLoad = "\x1b_Gm=0,q=2\x1b\\";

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
};
}  // namespace

size_t FrameCutEnding(std::string_view frame, size_t written, char (&out)[kFrameEndingRoom]) {
  if (written > frame.size()) written = frame.size();
  State state = State::Ground;
  bool loading = false;  // a kitty image's load has begun and its last chunk not yet come
  size_t apcStart = 0;   // where the open string's first byte after ESC _ stands
  long payload = -1;     // bytes of the open kitty command's data, -1 before its ';'
  // The byte after an ESC, also one that ends a string's ESC without the backslash of ST.
  const auto escaped = [&](char byte, size_t at) {
    if (byte == '[') {
      state = State::Csi;
    } else if (byte == '_') {
      state = State::Apc;
      apcStart = at + 1;
      payload = -1;
    } else if (byte == 'P') {
      state = State::Dcs;
    } else if (byte == ']') {
      state = State::Osc;
    } else if (byte == kEsc || (byte >= 0x20 && byte <= 0x2F)) {
      state = State::Escape;
    } else {
      state = State::Ground;
    }
  };
  for (size_t i = 0; i < written; ++i) {
    const char byte = frame[i];
    switch (state) {
      case State::Ground:
        if (byte == kEsc) state = State::Escape;
        break;
      case State::Escape:
        escaped(byte, i);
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
        } else if (payload >= 0) {
          ++payload;
        } else if (byte == ';') {
          payload = 0;
        }
        break;
      case State::ApcEscape:
        if (byte != '\\') {
          escaped(byte, i);
          break;
        }
        state = State::Ground;
        if (frame[apcStart] == 'G') {
          const size_t semicolon = frame.find(';', apcStart);
          const size_t stop = semicolon < i ? semicolon : i - 1;
          loading = HasKey(frame.substr(apcStart + 1, stop - apcStart - 1), "m=1");
        }
        break;
      case State::Dcs:
        if (byte == kEsc) state = State::DcsEscape;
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
          escaped(byte, i);
        }
        break;
    }
  }

  Writer ending{out};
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
  return ending.length;
}
