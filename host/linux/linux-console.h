// The Linux console's part that the system does not call directly: the return to the text screen
// when the machine sets the text mode, the flush of standard output, and the forms of text that
// the host's own lines share with the console.
#pragma once

#include <string>
#include <string_view>

#include "host/present/console/console-text.h"
#include "platform/platform.h"

// The view closes (the terminal's alternate screen is left) and standard output is written out.
// Nothing is cleared: a terminal's main screen is the user's record, so what the program writes
// from then on follows what stood there.
void ReturnToTextScreen();
// Writes out what standard output holds; a failure ends the program (StandardOutputFailed).
void FlushStandardOutput();
// The same, giving 0 or the failing write's error number, for the ways out that report an error
// of their own.
int TryFlushStandardOutput();
// The host's own line on standard error: the program's name, a colon, a blank and the line,
// after what standard output holds (FlushStandardOutput: a failure there ends the program as
// any write of it would), written out at once.
void SayProgramLine(std::string_view line);
// The locale's character set, read once (LC_CTYPE from the environment).
ConsoleCharset LocaleCharset();
// The user's bytes as ConsoleBytes writes them to stream: control characters as ? on a terminal.
std::string ConsoleNameText(ConsoleStream stream, std::string_view bytes);
