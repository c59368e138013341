#include "host/x11/display-probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/present/host-clock.h"
#include "host/present/late-library.h"
#include "host/present/window/title-text.h"
#include "host/x11/setup-handshake.h"

namespace {
constexpr int64_t kLimitNanos = kDisplayAnswerMilliseconds * 1000000LL;

struct ProbeState {
  bool started = false;
  bool answered = false;
  int64_t startNanos = 0;
  int handshake = -1;  // the set-up's socket, or
  pid_t child = -1;    // the child that connects to the display
  int reply = -1;      // and the read end of its pipe
  DisplayAnswer answer;
};
ProbeState probe;

const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0 ? value : nullptr;
}

// The child writes 'y' when the server took the connection (its setup answered), 'n' when it
// did not, and never outlives the wait by much. Only libxcb is loaded there, not Xlib on top
// of it: Xlib opens its displays through the same call.
[[noreturn]] void OpenInChild(int reply) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
  alarm(kDisplayAnswerMilliseconds / 1000 + 2);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  }
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  void* library = OpenLateLibrary("libxcb.so.1");
  Connect connect = nullptr;
  HasError hasError = nullptr;
  void* connection = FindLateFunction(library, "xcb_", "connect", connect) &&
                             FindLateFunction(library, "xcb_", "connection_has_error", hasError)
                         ? connect(nullptr, nullptr)
                         : nullptr;
  const char verdict = connection != nullptr && hasError(connection) == 0 ? 'y' : 'n';
  while (write(reply, &verdict, 1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

void StartChild() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    OpenInChild(ends[1]);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    return;
  }
  probe.child = child;
  probe.reply = ends[0];
}

// The first byte of the answer (the child's 'y' or 'n', the set-up's status), -1 when none came
// by the deadline, -2 at the end of the pipe or connection.
int Verdict(int from) {
  for (;;) {
    const int64_t left = probe.startNanos + kLimitNanos - MonotonicNanos();
    struct pollfd ready = {from, POLLIN, 0};
    const int got = poll(&ready, 1, left > 0 ? static_cast<int>((left + 999999) / 1000000) : 0);
    if (got == 0) return -1;
    if (got > 0 || errno != EINTR) break;  // the read says what is wrong
  }
  unsigned char byte;
  ssize_t got;
  while ((got = read(from, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? byte : -2;
}
}  // namespace

void StartDisplayProbe() {
  if (probe.started) return;
  probe.started = true;
  probe.startNanos = MonotonicNanos();
  const char* name = Named("DISPLAY");
  if (name == nullptr) return;
  // A local display is asked over a plain socket, others by the child.
  probe.handshake = BeginSetupHandshake(name);
  if (probe.handshake < 0) StartChild();
}

const DisplayAnswer& DisplayProbeAnswer() {
  if (probe.answered) return probe.answer;
  StartDisplayProbe();
  probe.answered = true;
  DisplayAnswer& answer = probe.answer;
  const char* name = Named("DISPLAY");
  if (name == nullptr) {
    const char* wayland = Named("WAYLAND_DISPLAY");
    answer.Reason = wayland != nullptr ? "no X display beside Wayland display " + TitleText(wayland)
                                       : "no display";
    return answer;
  }
  answer.Name = TitleText(name);
  int verdict = -2;
  if (probe.handshake >= 0) {
    const int first = Verdict(probe.handshake);
    verdict = first < 0 ? first : SetupAccepted(first) ? 'y' : 'n';
    close(probe.handshake);
    probe.handshake = -1;
  } else if (probe.child >= 0) {
    verdict = Verdict(probe.reply);
    close(probe.reply);
    if (verdict == -1) kill(probe.child, SIGKILL);
    while (waitpid(probe.child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  probe.reply = probe.child = -1;
  if (verdict == 'y') {
    answer.Found = true;
  } else if (verdict == -1) {
    answer.Reason = "display " + answer.Name + " does not answer";
  } else {
    answer.Reason = "cannot open display " + answer.Name;
  }
  return answer;
}
