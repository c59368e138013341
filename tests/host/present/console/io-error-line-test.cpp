/*
 * Compares whole error lines, newline included, for errors on a named file, on a file without a
 * name and on standard output. The numbers and reasons expected are those that Linux gives its
 * errno constants.
 */
#include "host/present/console/io-error-line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(IoErrorLine, NamesTheNumberItsReasonAndTheFirst255CharactersOfTheName) {
  // 250 + 10 = 260 characters, so the cut at 255 falls inside the last part of the path and leaves
  // "/scen" of it.
  const std::string longName = std::string(250, 'd') + "/scene.tga";
  const struct {
    std::string line, expected;
  } cases[] = {
      {RunTimeIoErrorLine(100, "short.tga"),
       "run-time I/O error 100 (read past end of file) on \"short.tga\"\n"},
      {RunTimeIoErrorLine(ENOENT, "gone.tga"),
       "run-time I/O error 2 (No such file or directory) on \"gone.tga\"\n"},
      {RunTimeIoErrorLine(ESPIPE, "fifo.tga"),
       "run-time I/O error 29 (Illegal seek) on \"fifo.tga\"\n"},
      {RunTimeIoErrorLine(EBADF, ""), "run-time I/O error 9 (Bad file descriptor)\n"},
      {RunTimeIoErrorLine(EISDIR, longName),
       "run-time I/O error 21 (Is a directory) on \"" + longName.substr(0, 255) + "\"\n"},
      {StandardOutputErrorLine(ENOSPC),
       "run-time I/O error 28 (No space left on device) on standard output\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

}  // namespace
