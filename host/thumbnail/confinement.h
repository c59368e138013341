// The thumbnailer's confinement: before the drawing of an untrusted file reads a byte of it, the
// process gives up what the kernel lets it give up, for good:
//   - no new privileges (PR_SET_NO_NEW_PRIVS), which the other two need;
//   - Landlock: no file opened but the input, for reading; nothing made, removed, renamed or
//     executed; where the kernel's Landlock knows them, no TCP, no abstract socket and no signal
//     outside the process. Descriptors open before (an output, standard error) stay usable;
//   - a seccomp filter (a classic BPF program of its own): no exec, no socket and no message on
//     one, no open for writing or creating, no file made, linked, renamed or removed, no ptrace,
//     no io_uring (its operations would pass the filter by).
// What the kernel lacks is skipped, and the drawing runs as before.
//
//   ConfineToReading(input)
//       confines this process for good to reading input; gives what was applied
//   RunConfined(program, input, limit, work, bytes)
//       runs work in a child that confines itself so (program names it in its lines); work's
//       bytes, at most limit of them, come back in bytes; gives work's exit code, or 1 with a
//       line on standard error when the child could not be started, died or sent too much. For
//       an output that does not exist yet: the parent, which keeps its rights and never reads
//       the picture, writes it, so a failed drawing leaves no file behind and the child needs no
//       way to make one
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
