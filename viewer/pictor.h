// The viewer's entry and its own texts.
//
//   PictorMain()    the start-up steps in their order, then one viewing run
//   ShowUsage()     the banner (banner.h) and the usage text, then the program ends with exit code
//   0
//
// Start-up: InitDisplay, the console (the platform's), StartProgramIdentity, ResetViewState.
// The run: exactly one argument, else the usage; the usage for --help or -h, the banner alone for
// --version or -V (command-line.h); SelectImageFile (by the last extension where the desktop named
// the file, NamedByDesktop); mode 4 and a cleared screen; the first
// drawing; the view loop until Esc or Q; text mode; the statistics report.
#pragma once

void PictorMain();
[[noreturn]] void ShowUsage();
