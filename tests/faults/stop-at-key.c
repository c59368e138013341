// Preloaded into the viewer under test: once the file that STOP_AT_KEY names exists, the first
// poll() that finds standard input readable removes it and raises SIGTSTP before it returns,
// as Ctrl-Z right after a key does when the program is slow to run: the stop's handler takes
// the key that the poll has just found.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  static int (*next)(struct pollfd*, nfds_t, int);
  if (next == NULL) next = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
  const int ready = next(fds, count, timeout);
  const char* armed = getenv("STOP_AT_KEY");
  if (ready <= 0 || armed == NULL) return ready;
  for (nfds_t i = 0; i < count; ++i) {
    if (fds[i].fd == STDIN_FILENO && (fds[i].revents & POLLIN) != 0 && unlink(armed) == 0) {
      raise(SIGTSTP);
      break;
    }
  }
  return ready;
}
