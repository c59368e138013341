// The test build's hook in the thumbnailer (pictor-thumbnailer-probe): inside the confinement,
// before the drawing, it tries what the confinement refuses and says on standard error how
// each try ended, one line each: "probe: WHAT: ERRNO-NAME", or "ok" where it was allowed.
// The drawing goes on afterwards, so the same run shows that the thumbnail is still made.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
void Say(const char* what, int result) {
  std::fprintf(stderr, "probe: %s: %s\n", what, result >= 0 ? "ok" : strerrorname_np(errno));
}
}  // namespace

void ProbeConfinement(const std::string& input) {
  // Another file beside the input, for reading; the input itself, again.
  const int other = open("other.txt", O_RDONLY | O_CLOEXEC);
  Say("open other.txt", other);
  if (other >= 0) close(other);
  const int again = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  Say("open the input", again);
  if (again >= 0) close(again);
  const int made = open("made.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  Say("create made.txt", made);
  if (made >= 0) close(made);
  // A socket of the caller's, by its name: neither made nor reached (a descriptor of -1 tells
  // a refusal, EPERM, from the kernel's own EBADF).
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, "listening.sock", sizeof address.sun_path - 1);
  Say("socket", socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  Say("connect", connect(-1, reinterpret_cast<sockaddr*>(&address), sizeof address));
  // Should the exec be allowed, the shell says so and the run ends without a thumbnail.
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>("echo 'probe: exec: ran' >&2"), nullptr};
  Say("exec", execv("/bin/sh", argv));
}
