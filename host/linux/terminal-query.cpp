#include "host/linux/terminal-query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/linux/linux-console.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/tmux-query.h"
#include "host/present/host-clock.h"
#include "host/present/terminal/chafa-library.h"
#include "host/present/terminal/terminal-environment.h"
#include "platform/platform.h"

extern char** environ;

namespace {
constexpr int kAnswerWaitMs = 200;

// PICTOR_GRAPHICS as a choice. A value that names no form is said in one line on standard
// error, then the choice is made as without it; an empty one is as unset.
void SayWrongAsk(const TerminalEnvironment& environment, const TerminalFacts& facts) {
  const std::string_view value = environment.Asked;
  if (facts.Asked != Graphics::None || value.empty()) return;
  SayProgramLine("PICTOR_GRAPHICS=" + ConsoleNameText(ConsoleStream::Error, value.substr(0, 255)) +
                 " is not kitty, iterm2, sixels or symbols; choosing from the terminal");
}

int64_t NowMs() {
  return MonotonicNanos() / 1000000;
}

// Reads the answers to the questions written at sent, until the device attributes answer or
// the time is up.
TerminalAnswers ReadAnswers(int64_t sent) {
  TerminalAnswers answers;
  std::basic_string<uint8_t> got;
  const int64_t deadline = sent + kAnswerWaitMs;
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) break;
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    uint8_t bytes[256];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got.append(bytes, static_cast<size_t>(count));
    TerminalAnswers sofar;
    std::basic_string<uint8_t> keys;
    ReadTerminalAnswers(got.data(), got.size(), sofar, keys);
    if (sofar.Attributes) break;
  }
  std::basic_string<uint8_t> keys;
  ReadTerminalAnswers(got.data(), got.size(), answers, keys);
  KeepTypedAhead(keys.data(), keys.size());
  return answers;
}

bool AnswerWaiting() {
  struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0;
}
}  // namespace

TerminalChoice ChooseTerminalGraphics() {
  TerminalChoice choice;
  const TerminalEnvironment environment = ReadTerminalEnvironment();
  const bool inTmux = environment.InTmux;
  TerminalFacts facts = EnvironmentFacts(environment);
  SayWrongAsk(environment, facts);

  // Inside tmux the terminal outside is named by tmux's client, or by the environment the
  // server was started in.
  TmuxPane pane;
  if (inTmux && (facts.Asked == Graphics::None || facts.Asked == Graphics::Kitty) &&
      AskTmux(pane) && pane.Passthrough && (pane.KittyOutside || environment.KittyWindow)) {
    facts.PassthroughKitty = true;
    choice.Passthrough = true;
    choice.PaneLeft = pane.Left;
    choice.PaneTop = pane.Top;
    choice.CellWidth = pane.CellWidth;
    choice.CellHeight = pane.CellHeight;
  }

  // Whether any form can be had does not hang on what the terminal's name tells, so the
  // questions go first and libchafa loads while the terminal answers.
  const bool chosenAlready = facts.Asked != Graphics::None || facts.Multiplexer;
  const bool wantsPixels = facts.Asked != Graphics::None && facts.Asked != Graphics::Symbols;
  const bool ask = ChooseGraphics(facts) != Graphics::None && (!chosenAlready || wantsPixels) &&
                   PictureTerminalIsKeyboard() && RawKeyboard();
  // No kitty query where a terminal would print it, or where a multiplexer takes it for a
  // title; tmux's passthrough is asked of tmux itself.
  const bool askKitty =
      !facts.Multiplexer && !ApcShownAsText(environment.Term, environment.Program);
  int64_t sent = 0;
  if (ask) {
    WriteToTerminal(PictureTerminal(), TerminalQuestions(askKitty));
    sent = NowMs();
  }

  // libchafa's terminal database, where libchafa can be had; else the environment alone.
  ChafaTermInfo* known =
      LoadChafa() ? Cf.term_db_detect(Cf.term_db_get_default(), environ) : nullptr;
  AddNamedGraphics(environment, known, facts, choice.DirectColour);
  if (known != nullptr) Cf.term_info_unref(known);

  if (ask) {
    // Time the answers are still on their way is spent on libchafa's one-time tables, which
    // every form but kitty's needs for its first frame.
    if (known != nullptr && !AnswerWaiting()) WarmUpChafa();
    const TerminalAnswers answers = ReadAnswers(sent);
    facts.Answered = answers.Attributes;
    facts.KittyAnswered = answers.Kitty;
    facts.SixelsAnswered = answers.Sixels;
    facts.Iterm2Answered = answers.Version.starts_with("iTerm2");
    if (answers.CellWidth > 0 && answers.CellHeight > 0) {
      choice.CellWidth = answers.CellWidth;
      choice.CellHeight = answers.CellHeight;
    }
  }
  choice.Form = ChooseGraphics(facts);
  choice.Passthrough = choice.Passthrough && choice.Form == Graphics::Kitty;
  return choice;
}
