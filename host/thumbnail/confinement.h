// The thumbnailer's confinement: the drawing of an untrusted file runs in a child process that,
// before it reads a byte of the picture, gives up what the kernel lets it give up, for good:
//   - no new privileges (PR_SET_NO_NEW_PRIVS), which the other two need;
//   - Landlock: no file opened but the input, for reading; nothing made, removed, renamed or
//     executed; where the kernel's Landlock knows them, no TCP, no abstract socket and no signal
//     outside the process;
//   - a seccomp filter (libseccomp): no exec, no socket and no message on one, no open for
//     writing or creating, no file made, linked, renamed or removed, no ptrace, no io_uring (its
//     operations would pass the filter by).
// What the kernel lacks is skipped, and the drawing runs as before. The parent keeps its rights
// and never reads the picture: it takes the child's PNG through a pipe and writes the output
// itself, so the confined child needs no output at all, and a failed drawing leaves no file
// behind (a new output name is never made in advance).
//
//   ConfineToReading(input)
//       confines this process for good to reading input; gives what was applied
//   RunConfined(program, input, limit, work, bytes)
//       runs work in a confined child (program names it in its lines); work's bytes, at most
//       limit of them, come back in bytes; gives work's exit code, or 1 with a line on standard
//       error when the child could not be started, died or sent too much
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Confinement {
  bool NoNewPrivileges = false;
  int LandlockAbi = 0;  // the kernel's Landlock version in force; 0 when none
  bool Seccomp = false;
};

Confinement ConfineToReading(const std::string& input);

int RunConfined(const std::string& program, const std::string& input, size_t limit,
                const std::function<int(std::vector<uint8_t>&)>& work, std::vector<uint8_t>& bytes);
