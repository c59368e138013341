// Preloaded into a program under test: every read() or pread() from a regular file takes 100 ms
// longer, so that a drawing, which reads its file as it goes, lasts long enough for a test to act
// in its middle. Reads from terminals, pipes and devices are left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void PauseOnRegularFile(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    const struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
}

ssize_t read(int descriptor, void* into, size_t count) {
  static ssize_t (*next)(int, void*, size_t);
  if (next == NULL) next = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  PauseOnRegularFile(descriptor);
  return next(descriptor, into, count);
}

ssize_t pread(int descriptor, void* into, size_t count, off_t offset) {
  static ssize_t (*next)(int, void*, size_t, off_t);
  if (next == NULL) next = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
  PauseOnRegularFile(descriptor);
  return next(descriptor, into, count, offset);
}

ssize_t pread64(int descriptor, void* into, size_t count, off_t offset) {
  static ssize_t (*next)(int, void*, size_t, off_t);
  if (next == NULL) next = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
  PauseOnRegularFile(descriptor);
  return next(descriptor, into, count, offset);
}
