#include "host/present/terminal/terminal-graphics.h"

#include <vector>

Graphics GraphicsNamed(std::string_view name) {
  if (name == "kitty") return Graphics::Kitty;
  if (name == "iterm2") return Graphics::Iterm2;
  if (name == "sixels") return Graphics::Sixels;
  if (name == "symbols") return Graphics::Symbols;
  return Graphics::None;
}

Graphics ChooseGraphics(const TerminalFacts& facts) {
  if (facts.Term.empty() || facts.Term == "dumb") return Graphics::None;
  if (facts.Asked != Graphics::None) return facts.Asked;
  if (facts.Multiplexer) return facts.PassthroughKitty ? Graphics::Kitty : Graphics::Symbols;
  if (facts.Answered ? facts.KittyAnswered : facts.KittyNamed) return Graphics::Kitty;
  if (facts.Iterm2Named || (facts.Answered && facts.Iterm2Answered)) return Graphics::Iterm2;
  if (facts.Answered ? facts.SixelsAnswered : facts.SixelsNamed) return Graphics::Sixels;
  return Graphics::Symbols;
}

bool ApcShownAsText(std::string_view term, std::string_view program) {
  const auto startsWith = [](std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
  };
  return term == "linux" || startsWith(term, "linux-") || startsWith(term, "screen") ||
         startsWith(term, "terminology") || program == "terminology" || program == "Terminology";
}

std::string TerminalQuestions(bool askKitty) {
  std::string questions;
  if (askKitty) questions += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  questions += "\x1b[16t\x1b[>0q\x1b[c";
  return questions;
}

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr size_t kVersionRoom = 128;  // of a terminal's name and version, the most kept

// The numbers of a parameter string such as "62;4;22"; an empty field counts as 0.
std::vector<int> Parameters(const uint8_t* from, const uint8_t* to) {
  std::vector<int> numbers(1, 0);
  for (const uint8_t* at = from; at < to; ++at) {
    if (*at == ';') {
      numbers.push_back(0);
    } else if (*at >= '0' && *at <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (*at - '0');
    }
  }
  return numbers;
}

bool Contains(const uint8_t* from, const uint8_t* to, std::string_view text) {
  return std::string_view(reinterpret_cast<const char*>(from), to - from).find(text) !=
         std::string_view::npos;
}
}  // namespace

void ReadTerminalAnswers(const uint8_t* bytes, size_t length, TerminalAnswers& answers,
                         std::basic_string<uint8_t>& keys) {
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + length;
  while (at < end) {
    if (*at != kEsc || at + 1 >= end || (at[1] != '[' && at[1] != '_' && at[1] != 'P')) {
      keys.push_back(*at++);
      continue;
    }
    if (at[1] == '_' || at[1] == 'P') {
      // An application program command (the kitty graphics answer) or a device control
      // string (the name and version: DCS > | text ST), ended by ESC \.
      const uint8_t* close = at + 2;
      while (close + 1 < end && !(close[0] == kEsc && close[1] == '\\')) ++close;
      if (close + 1 >= end) return;  // cut off
      if (at[1] == '_' && at + 2 < close && at[2] == 'G' && Contains(at + 3, close, "i=31") &&
          Contains(at + 3, close, ";OK")) {
        answers.Kitty = true;
      }
      if (at[1] == 'P' && close - at >= 4 && at[2] == '>' && at[3] == '|') {
        // Printable ASCII only: the name is compared, never shown.
        answers.Version.clear();
        for (const uint8_t* c = at + 4; c < close && answers.Version.size() < kVersionRoom; ++c) {
          if (*c >= 0x20 && *c < 0x7F) answers.Version.push_back(static_cast<char>(*c));
        }
      }
      at = close + 2;
      continue;
    }
    // A control sequence: parameter and intermediate bytes, then a final byte 40h-7Eh.
    const uint8_t* final = at + 2;
    while (final < end && (*final < 0x40 || *final > 0x7E)) ++final;
    if (final >= end) {
      // Cut off: one of ours when it begins as ours do, else the start of a key's sequence.
      if (at + 2 < end && at[2] == '?') return;
      keys.append(at, end);
      return;
    }
    const uint8_t* parameters = at + 2;
    if (*final == 'c' && parameters < final && *parameters == '?') {
      answers.Attributes = true;
      const std::vector<int> numbers = Parameters(parameters + 1, final);
      for (size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == 4) answers.Sixels = true;
      }
    } else if (*final == 't' && Parameters(parameters, final).size() == 3 &&
               Parameters(parameters, final)[0] == 6) {
      const std::vector<int> numbers = Parameters(parameters, final);
      answers.CellHeight = numbers[1];
      answers.CellWidth = numbers[2];
    } else {
      keys.append(at, final + 1);  // a key's sequence, typed while we waited
    }
    at = final + 1;
  }
}
