// Preloaded into a program under test: every read() from a regular file takes 100 ms longer, so
// that a drawing, which reads its file as it goes, lasts long enough for a test to act in its
// middle. Reads from terminals, pipes and devices are left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

ssize_t read(int descriptor, void* into, size_t count) {
  static ssize_t (*next)(int, void*, size_t);
  if (next == NULL) next = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  struct stat status;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    const struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  return next(descriptor, into, count);
}
