/*
 * Matching is exact and case-sensitive, so -v or a second argument fails both tests.
 */
#include "common/command-line.h"

#include "platform/platform.h"

bool AsksForUsage() {
  return ArgumentCount() == 1 && (Argument(1) == "--help" || Argument(1) == "-h");
}

bool AsksForVersion() {
  return ArgumentCount() == 1 && (Argument(1) == "--version" || Argument(1) == "-V");
}
