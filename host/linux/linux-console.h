// The standard streams on Linux, below every other file of the host: the flush of standard
// output, the host's own lines, and the forms of text that they share with the console
// (linux-console-text.cpp, the platform's console).
#pragma once

#include <string>
#include <string_view>

#include "host/present/console/console-text.h"
#include "platform/platform.h"

// At the start: the program's path for its lines (ExecutablePath, from /proc/self/exe, else
// argument0), and what ends the program when a write of standard output fails, the run-time I/O
// error report (StandardOutputFailed, linux-main.h); before this, or without it, a failure ends
// the program with the error number alone.
void StartConsoleStreams(const char* argument0, void (*failed)(int errorNumber));
// Writes bytes to the stream: standard error after what standard output holds, so that the two
// keep the order the program wrote them in; a failed write of standard output ends the program.
void WriteConsoleStream(ConsoleStream stream, std::string_view bytes);
// Writes out what standard output holds; a failure ends the program (StartConsoleStreams).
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
