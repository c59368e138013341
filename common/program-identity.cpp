/*
 * Names the running program and ends it on failure. StartProgramIdentity must run before a failure
 * can be reported under a name, since ProgramName is empty until then.
 */
#include "common/program-identity.h"

#include "display/display-modes.h"
#include "platform/platform.h"

ShortString ProgramName;

ShortString ProgramPath() {
  return ToShortString(ExecutablePath());
}

void StartProgramIdentity() {
  if (TextOf(ProgramPath()).find("PICTOR.EXE") != std::string_view::npos) {
    ProgramName = ToShortString("Pictor");
  } else if (TextOf(ProgramPath()).find("MARLET.EXE") != std::string_view::npos) {
    ProgramName = ToShortString("Marlet");
  } else {
    ProgramName = ProgramPath();
  }
}

void FatalError(ShortString messageTemplate, ShortString argument) {
  // Leaves any graphics mode before the console text is written.
  SetMode(1);
  // The templates are plain ASCII; the name and the argument are the user's bytes.
  ConsoleBytes(ConsoleStream::Error, TextOf(ProgramName));
  ConsoleText(ConsoleStream::Error, ": ");
  // A long argument can push the template's closing quote past the 255-character limit.
  ConsoleBytes(ConsoleStream::Error,
               TextOf(SubstituteArg(ToShortString("%1"), argument, messageTemplate)));
  ConsoleText(ConsoleStream::Error, "\n");
  while (KeyWaiting()) ReadKey();
  EndProgram(kFatalExitCode);
}
