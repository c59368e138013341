/*
 * Both reports share one head with the number and reason, and differ only in the place named after
 * it.
 */
#include "host/present/console/io-error-line.h"

#include <cstring>

#include "platform/platform.h"

namespace {
std::string Head(int errorNumber) {
  // Tested before strerror, which would give this number the system's own text.
  const char* reason =
      errorNumber == kReadPastEnd ? "read past end of file" : std::strerror(errorNumber);
  return "run-time I/O error " + std::to_string(errorNumber) + " (" + reason + ")";
}
}  // namespace

std::string RunTimeIoErrorLine(int errorNumber, std::string_view fileName) {
  std::string line = Head(errorNumber);
  if (!fileName.empty()) line += " on \"" + std::string(fileName.substr(0, 255)) + "\"";
  return line + "\n";
}

std::string StandardOutputErrorLine(int errorNumber) {
  return Head(errorNumber) + " on standard output\n";
}
