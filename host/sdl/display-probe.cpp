#include "host/sdl/display-probe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/present/host-clock.h"
#include "host/present/title-text.h"

namespace {
constexpr int64_t kLimitNanos = kDisplayAnswerMilliseconds * 1000000LL;

struct ProbeState {
  bool started = false;
  bool answered = false;
  int64_t startNanos = 0;
  int x11 = -1;      // the socket of the connection request to a local X display
  pid_t child = -1;  // or the child that opens any other with Xlib
  int reply = -1;    // and the read end of its pipe
  DisplayAnswer answer;
};
ProbeState probe;

const char* Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != 0 ? value : nullptr;
}

// Waits until fd has the events or the deadline passes; false at the deadline.
bool WaitFor(int fd, short events, int64_t deadlineNanos) {
  for (;;) {
    const int64_t left = deadlineNanos - MonotonicNanos();
    struct pollfd ready = {fd, events, 0};
    const int got = poll(&ready, 1, left > 0 ? static_cast<int>((left + 999999) / 1000000) : 0);
    if (got > 0) return true;
    if (got == 0) return false;
    if (errno != EINTR) return true;  // let the read or write that follows say what is wrong
  }
}

// ---------------------------------------------------------------------------------------------
// A local X display: ":N" or "unix:N", with or without ".screen".

// The display number of a local display's name, or -1 for any other name.
int LocalDisplayNumber(const char* name) {
  const char* at = name;
  if (std::strncmp(at, "unix/", 5) == 0) at += 5;  // the protocol, which local means anyway
  if (std::strncmp(at, "unix:", 5) == 0) at += 4;  // the host that means this machine
  if (*at++ != ':' || *at < '0' || *at > '9') return -1;
  long number = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    number = number * 10 + (*at - '0');
    if (number > 65535) return -1;
  }
  if (*at == '.') {
    for (++at; *at >= '0' && *at <= '9'; ++at) {
    }
  }
  return *at == 0 ? static_cast<int>(number) : -1;
}

struct Cookie {
  std::string Name, Data;
};

// The authority file's cookie for a local display, as Xlib chooses it: the first entry of the
// MIT-MAGIC-COOKIE-1 kind for this host (or for any host) and this display (or any display).
Cookie LocalCookie(int number) {
  Cookie cookie;
  std::string path;
  if (const char* file = Named("XAUTHORITY")) {
    path = file;
  } else if (const char* home = Named("HOME")) {
    path = std::string(home) + "/.Xauthority";
  } else {
    return cookie;
  }
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (file == nullptr) return cookie;
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string display = std::to_string(number);
  const auto counted = [&](std::string& into) {
    const int high = std::fgetc(file), low = std::fgetc(file);
    if (high == EOF || low == EOF) return false;
    into.resize(static_cast<size_t>(high << 8 | low));
    return into.empty() || std::fread(into.data(), 1, into.size(), file) == into.size();
  };
  constexpr int kFamilyLocal = 256, kFamilyWild = 65535;
  for (;;) {
    const int high = std::fgetc(file), low = std::fgetc(file);
    std::string address, entryNumber, name, data;
    if (high == EOF || low == EOF || !counted(address) || !counted(entryNumber) || !counted(name) ||
        !counted(data)) {
      break;
    }
    const int family = high << 8 | low;
    const bool forHost = family == kFamilyWild || (family == kFamilyLocal && address == host);
    const bool forDisplay = entryNumber.empty() || entryNumber == display;
    if (forHost && forDisplay && name == "MIT-MAGIC-COOKIE-1") {
      cookie.Name = name;
      cookie.Data = data;
      break;
    }
  }
  std::fclose(file);
  return cookie;
}

// Connects to the display's socket, the abstract one first as Xlib does, and sends the
// connection request; the socket, or -1 when there is no server.
int AskLocalDisplay(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  int fd = -1;
  for (const bool abstract : {true, false}) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
    close(fd);
    fd = -1;
  }
  if (fd < 0) return -1;
  const Cookie cookie = LocalCookie(number);
  const auto padded = [](size_t n) { return (n + 3) & ~size_t{3}; };
  // The request: byte order, protocol 11.0, the lengths of the cookie's name and data, then
  // both, each padded to four bytes.
  std::string request(12, '\0');
  const uint16_t words[5] = {11, 0, static_cast<uint16_t>(cookie.Name.size()),
                             static_cast<uint16_t>(cookie.Data.size()), 0};
  request[0] = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 'l' : 'B';
  std::memcpy(&request[2], words, sizeof words);
  request += cookie.Name;
  request.resize(12 + padded(cookie.Name.size()), '\0');
  request += cookie.Data;
  request.resize(12 + padded(cookie.Name.size()) + padded(cookie.Data.size()), '\0');
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

// ---------------------------------------------------------------------------------------------
// Any other X display: Xlib opens it in a child, which writes 'y' when it could, 'n' when it
// could not. What Xlib says goes to /dev/null; the child never outlives the wait by much.

[[noreturn]] void OpenInChild(int reply) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
  alarm(kDisplayAnswerMilliseconds / 1000 + 2);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  }
  using OpenDisplay = void* (*)(const char*);
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  const auto openDisplay =
      library != nullptr ? reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay")) : nullptr;
  const char verdict = openDisplay != nullptr && openDisplay(nullptr) != nullptr ? 'y' : 'n';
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

// The first byte read from fd by the deadline: -1 when none came in time, -2 at the end.
int FirstByte(int fd) {
  if (!WaitFor(fd, POLLIN, probe.startNanos + kLimitNanos)) return -1;
  unsigned char byte;
  ssize_t got;
  while ((got = read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? byte : -2;
}

DisplayAnswer X11Answer(const std::string& name) {
  DisplayAnswer answer;
  answer.Name = name;
  answer.Driver = "x11";
  int verdict = 0;  // 1 the display can be opened, 0 it cannot, -1 it does not answer
  if (probe.x11 >= 0) {
    // The server's first byte: 1 success, 0 refused, 2 more authentication wanted.
    const int first = FirstByte(probe.x11);
    verdict = first == 1 ? 1 : first == -1 ? -1 : 0;
    close(probe.x11);
  } else if (probe.child >= 0) {
    const int first = FirstByte(probe.reply);
    verdict = first == 'y' ? 1 : first == -1 ? -1 : 0;
    close(probe.reply);
    if (verdict < 0) kill(probe.child, SIGKILL);
    while (waitpid(probe.child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  probe.x11 = probe.reply = probe.child = -1;
  if (verdict > 0) {
    answer.Found = true;
  } else if (verdict == 0) {
    answer.Reason = "cannot open display " + name;
  } else {
    answer.Reason = "display " + name + " does not answer";
  }
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Wayland: one round trip, the display object's sync request answered by the callback's done
// event. Only the socket is needed; no library.

DisplayAnswer WaylandAnswer(const char* named) {
  DisplayAnswer answer;
  answer.Name = TitleText(named);
  answer.Driver = "wayland";
  answer.Reason = "cannot open Wayland display " + answer.Name;
  std::string path = named;
  if (path[0] != '/') {
    const char* directory = Named("XDG_RUNTIME_DIR");
    if (directory == nullptr) return answer;
    path = std::string(directory) + "/" + path;
  }
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return answer;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int64_t deadline = MonotonicNanos() + kLimitNanos;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return answer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // wl_display (object 1) request 0, sync, with the new callback object 2: 12 bytes.
    const uint32_t sync[3] = {1, 12u << 16 | 0, 2};
    char reply[64];
    if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync)) {
      // refused, as above
    } else if (!WaitFor(fd, POLLIN, deadline)) {
      answer.Reason = "Wayland display " + answer.Name + " does not answer";
    } else if (recv(fd, reply, sizeof reply, 0) > 0) {
      answer.Found = true;
    }
  } else if (errno == EAGAIN) {
    answer.Reason = "Wayland display " + answer.Name + " does not answer";  // a full backlog
  }
  close(fd);
  return answer;
}
}  // namespace

void StartDisplayProbe() {
  if (probe.started) return;
  probe.started = true;
  probe.startNanos = MonotonicNanos();
  const char* name = Named("DISPLAY");
  if (name == nullptr) return;
  const int number = LocalDisplayNumber(name);
  if (number >= 0) {
    probe.x11 = AskLocalDisplay(number);
  } else {
    StartChild();
  }
}

const DisplayAnswer& DisplayProbeAnswer() {
  if (probe.answered) return probe.answer;
  StartDisplayProbe();
  probe.answered = true;
  const char* x11 = Named("DISPLAY");
  const char* wayland = Named("WAYLAND_DISPLAY");
  if (x11 != nullptr) {
    probe.answer = X11Answer(TitleText(x11));
    if (probe.answer.Found || wayland == nullptr) return probe.answer;
  }
  if (wayland != nullptr) {
    const std::string x11Reason = probe.answer.Reason;
    probe.answer = WaylandAnswer(wayland);
    if (!probe.answer.Found && !x11Reason.empty()) {
      probe.answer.Reason = x11Reason + "; " + probe.answer.Reason;
    }
    return probe.answer;
  }
  probe.answer.Reason = "no display";
  return probe.answer;
}
