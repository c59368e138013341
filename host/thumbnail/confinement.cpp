#include "host/thumbnail/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
// Landlock's rights by the version that brought them; the values are the kernel's ABI, spelled
// here because older headers lack the later ones.
constexpr uint64_t kFsRightsV1 = (1ULL << 13) - 1;  // execute ... make a symbolic link
constexpr uint64_t kFsRefer = 1ULL << 13;           // version 2
constexpr uint64_t kFsTruncate = 1ULL << 14;        // version 3
constexpr uint64_t kFsIoctlDevice = 1ULL << 15;     // version 5
constexpr uint64_t kNetBindTcp = 1ULL << 0;         // version 4
constexpr uint64_t kNetConnectTcp = 1ULL << 1;
constexpr uint64_t kScopeAbstractSocket = 1ULL << 0;  // version 6
constexpr uint64_t kScopeSignal = 1ULL << 1;
constexpr uint64_t kReadFile = 1ULL << 2;
constexpr uint64_t kReadDirectory = 1ULL << 3;

// The ruleset's attributes as the newest kernel reads them; an older one is given the part it
// knows.
struct RulesetAttributes {
  uint64_t HandledFs = 0;
  uint64_t HandledNet = 0;
  uint64_t Scoped = 0;
};

int LandlockAbi() {
#ifdef SYS_landlock_create_ruleset
  const long abi =
      syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi > 0 ? int(abi) : 0;
#else
  return 0;
#endif
}

// Every right this kernel's Landlock handles, refused but reading the input (and listing it,
// should the input be a folder, so that the drawing's own error stays what it was).
bool RestrictToInput(int abi, const std::string& input) {
#ifdef SYS_landlock_create_ruleset
  RulesetAttributes attributes;
  attributes.HandledFs = kFsRightsV1;
  size_t size = sizeof attributes.HandledFs;
  if (abi >= 2) attributes.HandledFs |= kFsRefer;
  if (abi >= 3) attributes.HandledFs |= kFsTruncate;
  if (abi >= 4) {
    attributes.HandledNet = kNetBindTcp | kNetConnectTcp;
    size = 2 * sizeof(uint64_t);
  }
  if (abi >= 5) attributes.HandledFs |= kFsIoctlDevice;
  if (abi >= 6) {
    attributes.Scoped = kScopeAbstractSocket | kScopeSignal;
    size = sizeof attributes;
  }
  const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
  if (ruleset < 0) return false;
  // The input as it is named now: a name that is later made to point elsewhere opens nothing.
  // A missing input has no rule, and its drawing fails as before.
  const int file = open(input.c_str(), O_PATH | O_CLOEXEC);
  if (file >= 0) {
    struct stat status {};
    landlock_path_beneath_attr rule{};
    rule.allowed_access = kReadFile;
    if (fstat(file, &status) == 0 && S_ISDIR(status.st_mode)) rule.allowed_access |= kReadDirectory;
    rule.parent_fd = file;
    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(file);
  }
  const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  return restricted;
#else
  (void)abi;
  (void)input;
  return false;
#endif
}

// A filter that allows by default and refuses, with EPERM, what a drawing never does. An allow
// list would also have to follow what glibc, libpng, zlib and the sanitizers' runtimes call from
// one release to the next; what is refused here is what the confinement is for.
bool FilterSystemCalls() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (filter == nullptr) return false;
  const uint32_t refuse = SCMP_ACT_ERRNO(EPERM);
  static const char* const kRefused[] = {
      // no program started
      "execve", "execveat",
      // no socket made, reached or spoken through
      "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4", "sendto", "sendmsg",
      "sendmmsg", "recvfrom", "recvmsg", "recvmmsg",
      // no file made, linked, renamed, removed or changed
      "creat", "mknod", "mknodat", "mkdir", "mkdirat", "link", "linkat", "symlink", "symlinkat",
      "rename", "renameat", "renameat2", "unlink", "unlinkat", "rmdir", "truncate", "chmod",
      "fchmodat", "chown", "lchown", "fchownat", "utime", "utimes", "utimensat", "futimesat",
      "memfd_create", "openat2",  // its flags are out of the filter's reach
      "open_by_handle_at", "name_to_handle_at",
      // no other process reached, no way around the filter
      "ptrace", "process_vm_readv", "process_vm_writev", "io_uring_setup", "io_uring_enter",
      "io_uring_register", "bpf", "userfaultfd", "perf_event_open", "mount", "umount2",
      "pivot_root", "chroot", "unshare", "setns", "keyctl", "add_key", "request_key"};
  bool ok = true;
  for (const char* name : kRefused) {
    const int call = seccomp_syscall_resolve_name(name);
    if (call == __NR_SCMP_ERROR || call < 0) continue;  // not a call of this machine
    ok = ok && seccomp_rule_add(filter, refuse, call, 0) == 0;
  }
  // Opens only for reading: any access mode but O_RDONLY, and creating, truncating or making a
  // nameless file, is refused.
  static const int kWritingFlags[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_TMPFILE & ~O_DIRECTORY};
  for (const int flag : kWritingFlags) {
    const auto mask = scmp_datum_t(unsigned(flag));
    ok = ok && seccomp_rule_add(filter, refuse, SCMP_SYS(openat), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, mask, mask)) == 0;
#ifdef __NR_open
    ok = ok && seccomp_rule_add(filter, refuse, SCMP_SYS(open), 1,
                                SCMP_A1(SCMP_CMP_MASKED_EQ, mask, mask)) == 0;
#endif
  }
  ok = ok && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return ok;
}

bool WriteAll(int descriptor, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t wrote = write(descriptor, bytes, count);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    count -= size_t(wrote);
  }
  return true;
}
}  // namespace

Confinement ConfineToReading(const std::string& input) {
  Confinement applied;
  applied.NoNewPrivileges = prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
  if (!applied.NoNewPrivileges) return applied;
  const int abi = LandlockAbi();
  if (abi > 0 && RestrictToInput(abi, input)) applied.LandlockAbi = abi;
  applied.Seccomp = FilterSystemCalls();
  return applied;
}

int RunConfined(const std::string& program, const std::string& input, size_t limit,
                const std::function<int(std::vector<uint8_t>&)>& work,
                std::vector<uint8_t>& bytes) {
  bytes.clear();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "%s: cannot start the drawing: %s\n", program.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "%s: cannot start the drawing: %s\n", program.c_str(),
                 std::strerror(errno));
    close(ends[0]);
    close(ends[1]);
    return 1;
  }
  if (child == 0) {
    close(ends[0]);
    // A drawing whose caller has gone (a desktop that gave up waiting) ends with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    ConfineToReading(input);
    std::vector<uint8_t> made;
    int code = work(made);
    if (code == 0 && !WriteAll(ends[1], made.data(), made.size())) code = 1;
    std::fflush(nullptr);
    _exit(code & 0xFF);
  }
  close(ends[1]);
  bool tooMuch = false;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (bytes.size() + size_t(got) > limit) {
      tooMuch = true;
      kill(child, SIGKILL);
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooMuch) {
    std::fprintf(stderr, "%s: the drawing gave more than a thumbnail\n", program.c_str());
    bytes.clear();
    return 1;
  }
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "%s: the drawing ended by signal %d (%s)\n", program.c_str(),
                 WTERMSIG(status), strsignal(WTERMSIG(status)));
    bytes.clear();
    return 1;
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  if (code != 0) bytes.clear();
  return code;
}
