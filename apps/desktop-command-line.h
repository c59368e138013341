// What the desktop's two small programs (the thumbnailer and the previewer) share of their
// command lines: the names they show on standard error, the wrong command line's end, a number
// of a few digits, and the two standard options.
//
//   ShownName(name)                    a name as standard error may show it: on a terminal its
//                                      control characters as ?
//   EndWithUsage(program, problem, usage)
//                                      "program: problem", then the usage, on standard error;
//                                      ends with 2
//   ParseDigits(text, lowest, highest, number)
//                                      number from 1 to 5 decimal digits within lowest..highest;
//                                      false, number untouched, otherwise
//   AnswersStandardOption(argument, program, usage, exitCode)
//                                      -h/--help prints the usage, -V/--version "program
//                                      version", on standard output: true, with the exit code
//                                      (1 where the output fails); false for any other argument
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/present/console/console-text.h"

inline std::string ShownName(const std::string& name) {
  return ConsoleNameForm(name, isatty(STDERR_FILENO) == 1, ConsoleCharset::Utf8);
}

[[noreturn]] inline void EndWithUsage(const char* program, const std::string& problem,
                                      const char* usage) {
  std::fprintf(stderr, "%s: %s\n%s", program, problem.c_str(), usage);
  std::exit(2);
}

inline bool ParseDigits(std::string_view text, int lowest, int highest, int& number) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return false;
  number = value;
  return true;
}

inline bool AnswersStandardOption(std::string_view argument, const char* program, const char* usage,
                                  int& exitCode) {
  if (argument == "-h" || argument == "--help") {
    std::fputs(usage, stdout);
  } else if (argument == "-V" || argument == "--version") {
    std::printf("%s " PICTOR_VERSION "\n", program);
  } else {
    return false;
  }
  exitCode = std::fflush(stdout) == 0 ? 0 : 1;
  return true;
}
