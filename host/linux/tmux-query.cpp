/*
 * Runs tmux display-message as a child process and reads what it prints through a pipe, for at
 * most half a second. The child is reaped on every path once it has started, and killed first when
 * its output has not ended by then. pane is written only after a complete answer and exit status
 * 0.
 */
#include "host/linux/tmux-query.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/present/host-clock.h"

extern char** environ;

namespace {
constexpr int64_t kAnswerWaitNanos = 500000000;
}  // namespace

bool AskTmux(TmuxPane& pane) {
  const char* target = std::getenv("TMUX_PANE");
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 lacks close-on-exec, so it alone of the pipe outlives the exec.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The child starts with no signal held back, whatever the caller holds.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Layout can call this while ShowOnTerminal blocks the outside signals; without the flag the
  // child would inherit that mask.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string format = kTmuxPaneFormat;
  std::string targetFlag = "-t", targetName = target != nullptr ? target : "";
  char* arguments[] = {const_cast<char*>("tmux"),
                       const_cast<char*>("display-message"),
                       const_cast<char*>("-p"),
                       targetFlag.data(),
                       targetName.data(),
                       format.data(),
                       nullptr};
  // Without a pane name the format takes the place of -t, and the null after it ends the list.
  if (targetName.empty()) {
    arguments[3] = format.data();
    arguments[4] = nullptr;
  }
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "tmux", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While this copy stayed open, read would never report the end of the output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::string answer;
  bool ended = false;
  const int64_t deadline = MonotonicNanos() + kAnswerWaitNanos;
  while (!ended) {
    const int64_t left = (deadline - MonotonicNanos()) / 1000000;
    if (left <= 0) break;
    struct pollfd ready = {out[0], POLLIN, 0};
    const int got = poll(&ready, 1, static_cast<int>(left));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    char bytes[512];
    const ssize_t count = read(out[0], bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ended = count == 0;
      break;
    }
    // Tested before appending: 4095 bytes held can still grow to 4607. Later output is read and
    // dropped, so the child can finish writing.
    if (answer.size() < 4096) answer.append(bytes, static_cast<size_t>(count));
  }
  close(out[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  pane = ReadTmuxPane(answer);
  return true;
}
