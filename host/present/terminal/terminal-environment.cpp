#include "host/present/terminal/terminal-environment.h"

#include <cstdlib>

#include "host/present/terminal/chafa-library.h"

namespace {
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}
}  // namespace

TerminalEnvironment ReadTerminalEnvironment() {
  TerminalEnvironment environment;
  environment.Term = Variable("TERM");
  environment.Program = Variable("TERM_PROGRAM");
  environment.ColourTerm = Variable("COLORTERM");
  environment.LcTerminal = Variable("LC_TERMINAL");
  environment.Asked = Variable("PICTOR_GRAPHICS");
  environment.InTmux = !Variable("TMUX").empty() || environment.Term.starts_with("tmux");
  environment.KittyWindow = !Variable("KITTY_WINDOW_ID").empty();
  return environment;
}

TerminalFacts EnvironmentFacts(const TerminalEnvironment& environment) {
  TerminalFacts facts;
  facts.Term = environment.Term;
  facts.Asked = GraphicsNamed(environment.Asked);
  facts.Multiplexer = environment.InTmux || environment.Term.starts_with("screen");
  return facts;
}

void AddNamedGraphics(const TerminalEnvironment& environment, ChafaTermInfo* known,
                      TerminalFacts& facts, bool& directColour) {
  const auto knownHas = [known](ChafaTermSeq seq) {
    return known != nullptr && Cf.term_info_have_seq(known, seq);
  };
  const std::string_view term = environment.Term;
  const std::string_view program = environment.Program;
  facts.KittyNamed = knownHas(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) ||
                     environment.KittyWindow || term == "xterm-ghostty" || program == "WezTerm" ||
                     program == "ghostty";
  // ssh passes LC_TERMINAL on (Debian's SendEnv LC_*), where TERM_PROGRAM stays behind.
  facts.Iterm2Named = knownHas(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE) || program == "iTerm.app" ||
                      program == "WezTerm" || program == "mintty" ||
                      environment.LcTerminal == "iTerm2";
  facts.SixelsNamed = knownHas(CHAFA_TERM_SEQ_BEGIN_SIXELS);
  // tmux keeps 24-bit colours and passes them on in the form its own terminal takes.
  directColour = environment.ColourTerm == "truecolor" || environment.ColourTerm == "24bit" ||
                 environment.InTmux || knownHas(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
}
