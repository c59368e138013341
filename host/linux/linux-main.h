// The Linux run of a program: the platform's run-time start-up, then the program's own entry.
#pragma once

#include <string_view>

// What a program may show in the window besides its text screen: the viewer draws pictures,
// the header tool none, so only the viewer asks the display as it starts.
enum class ProgramShows { Pictures, TextOnly };

// Never returns normally from a program that ends through EndProgram; gives 0 when entry
// returns. windowName begins the window's title.
int RunOnLinux(int argc, char** argv, void (*entry)(), std::string_view windowName,
               ProgramShows shows);

// A write to standard output failed: the run-time I/O error report on standard output, with the
// failing call's error number as exit code.
[[noreturn]] void StandardOutputFailed(int errorNumber);
