// Program identity and the one way out for every failure the programs detect.
//
// Owns ProgramName, set once by StartProgramIdentity from the running program's path:
// "Pictor" when the path holds PICTOR.EXE, else "Marlet" when it holds MARLET.EXE (both tests
// exact case, in both programs), else the whole path.
//
//   ProgramPath()                 the full path of the running program file
//   StartProgramIdentity()        the start-up step: sets ProgramName
//   FatalError(template, arg)     text mode, one line "<ProgramName>: <message>" on standard
//                                 error (the template's first %1 replaced by arg), waiting keys
//                                 dropped, exit code 1; never returns
//
// The run-time library's allocation-failure hook has its plain equivalent in the platform's
// AllocateBlock, which gives back no block when a request cannot be met; callers decide.
#pragma once

#include "common/short-string.h"

extern ShortString ProgramName;

ShortString ProgramPath();
void StartProgramIdentity();
[[noreturn]] void FatalError(ShortString messageTemplate, ShortString argument);

// A fatal error is a failure: the exit code that FatalError ends with.
constexpr int kFatalExitCode = 1;
