// The line of the run-time I/O error report, the same for every host, so that a test compares the
// line the program prints:
//
//   run-time I/O error 2 (No such file or directory) on "scene.tga"
//   run-time I/O error 100 (read past end of file) on "short.tga"
//   run-time I/O error 28 (No space left on device) on standard output
//
// The reason is the system's text for the error number; 100, a read that came up short, has its
// own. A file name shows its first 255 characters, as every text of the programs does; an empty
// name leaves the " on ..." part out. Each line ends with a line end.
#pragma once

#include <string>
#include <string_view>

std::string RunTimeIoErrorLine(int errorNumber, std::string_view fileName);
std::string StandardOutputErrorLine(int errorNumber);
