#include "host/thumbnail/confinement.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The sanitizers' build checks for leaks when the process ends: LeakSanitizer reads the
// process's threads and maps in /proc and stops the threads with ptrace. There, and only there,
// /proc stays readable and ptrace allowed; the rest of the confinement is the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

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
  const int proc = kLeakChecked ? open("/proc", O_PATH | O_CLOEXEC) : -1;
  if (proc >= 0) {
    landlock_path_beneath_attr rule{};
    rule.allowed_access = kReadFile | kReadDirectory;
    rule.parent_fd = proc;
    syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(proc);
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

// The machine's system calls as the filter sees them; elsewhere the filter is left out.
#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr uint32_t kArchitecture = AUDIT_ARCH_RISCV64;
#elif defined(__i386__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_I386;
#else
#define PICTOR_NO_SYSTEM_CALL_FILTER
#endif

// The calls that only some machines have (the older forms of the *at calls, i386's socketcall,
// the newest calls that older headers lack) count as none where they are missing.
#ifndef __NR_open
#define __NR_open -1
#endif
#ifndef __NR_creat
#define __NR_creat -1
#endif
#ifndef __NR_mknod
#define __NR_mknod -1
#endif
#ifndef __NR_mkdir
#define __NR_mkdir -1
#endif
#ifndef __NR_link
#define __NR_link -1
#endif
#ifndef __NR_symlink
#define __NR_symlink -1
#endif
#ifndef __NR_rename
#define __NR_rename -1
#endif
#ifndef __NR_renameat
#define __NR_renameat -1
#endif
#ifndef __NR_unlink
#define __NR_unlink -1
#endif
#ifndef __NR_rmdir
#define __NR_rmdir -1
#endif
#ifndef __NR_chmod
#define __NR_chmod -1
#endif
#ifndef __NR_chown
#define __NR_chown -1
#endif
#ifndef __NR_lchown
#define __NR_lchown -1
#endif
#ifndef __NR_utime
#define __NR_utime -1
#endif
#ifndef __NR_utimes
#define __NR_utimes -1
#endif
#ifndef __NR_futimesat
#define __NR_futimesat -1
#endif
#ifndef __NR_fchmodat2
#define __NR_fchmodat2 -1
#endif
#ifndef __NR_socketcall
#define __NR_socketcall -1
#endif

// The calls a drawing never makes, refused whatever their arguments. An allow list would have to
// follow what glibc, libpng, zlib, libchafa and the sanitizers' runtimes call from one release
// to the next; what is refused here is what the confinement is for.
const int kRefused[] = {
    // no program started
    __NR_execve, __NR_execveat,
    // no socket made, reached or spoken through
    __NR_socket, __NR_socketpair, __NR_connect, __NR_bind, __NR_listen, __NR_accept, __NR_accept4,
    __NR_sendto, __NR_sendmsg, __NR_sendmmsg, __NR_recvfrom, __NR_recvmsg, __NR_recvmmsg,
    __NR_socketcall,
    // no file made, linked, renamed, removed or changed
    __NR_creat, __NR_mknod, __NR_mknodat, __NR_mkdir, __NR_mkdirat, __NR_link, __NR_linkat,
    __NR_symlink, __NR_symlinkat, __NR_rename, __NR_renameat, __NR_renameat2, __NR_unlink,
    __NR_unlinkat, __NR_rmdir, __NR_truncate, __NR_chmod, __NR_fchmodat, __NR_fchmodat2, __NR_chown,
    __NR_lchown, __NR_fchownat, __NR_utime, __NR_utimes, __NR_utimensat, __NR_futimesat,
    __NR_memfd_create, __NR_openat2,  // openat2's flags are out of reach
    __NR_open_by_handle_at, __NR_name_to_handle_at,
    // no other process reached, no way around the filter
    __NR_ptrace, __NR_process_vm_readv, __NR_process_vm_writev, __NR_io_uring_setup,
    __NR_io_uring_enter, __NR_io_uring_register, __NR_bpf, __NR_userfaultfd, __NR_perf_event_open,
    __NR_mount, __NR_umount2, __NR_pivot_root, __NR_chroot, __NR_unshare, __NR_setns, __NR_keyctl,
    __NR_add_key, __NR_request_key, __NR_fsopen, __NR_fsmount, __NR_open_tree, __NR_move_mount};

// The open flags that write or make a file: any access mode but O_RDONLY, creating, truncating,
// a nameless file.
constexpr uint32_t kWritingFlags =
    O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | (O_TMPFILE & ~O_DIRECTORY);

// Where the low 32 bits of a call's argument stand in what the filter reads.
constexpr uint32_t ArgumentLow(int index) {
  return uint32_t(offsetof(seccomp_data, args) + 8 * index +
                  (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0));
}

// A seccomp filter, allowing by default and refusing with EPERM, written as a classic BPF
// program: the architecture checked (another one's calls end the process), then the opens
// judged by their flags, then each refused call. libseccomp would build the same program, at
// the cost of some tenths of a millisecond a thumbnail.
bool FilterSystemCalls() {
#ifdef PICTOR_NO_SYSTEM_CALL_FILTER
  return false;
#else
  std::vector<sock_filter> program;
  const auto op = [&program](uint16_t code, uint32_t k) { program.push_back(BPF_STMT(code, k)); };
  const auto skipUnless = [&program](uint32_t value, uint8_t count) {  // jump over count if !=
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, count));
  };
  constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;
  constexpr uint32_t kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
  op(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0));
  op(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
  op(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
#ifdef __x86_64__
  // The x32 calls, numbered from bit 30 on, are refused whole.
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));
  op(BPF_RET | BPF_K, kRefuse);
#endif
  const auto judgeFlags = [&](int call, int argument) {
    skipUnless(uint32_t(call), 4);
    op(BPF_LD | BPF_W | BPF_ABS, ArgumentLow(argument));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWritingFlags, 0, 1));
    op(BPF_RET | BPF_K, kRefuse);
    op(BPF_RET | BPF_K, kAllow);
  };
  judgeFlags(__NR_openat, 2);
  if (__NR_open >= 0) judgeFlags(__NR_open, 1);
  for (const int call : kRefused) {
    if (call < 0 || (kLeakChecked && call == __NR_ptrace)) continue;
    skipUnless(uint32_t(call), 1);
    op(BPF_RET | BPF_K, kRefuse);
  }
  op(BPF_RET | BPF_K, kAllow);
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // The kernel would turn the processor's speculative store bypass off for a filtered process;
  // that guards a process's secrets from code it runs itself (a JIT's sandbox), and a drawing
  // has neither, while the drawing would run slower without it.
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_SPEC_ALLOW, &filter) ==
             0 ||
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
#endif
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
