// The physical floor of a terminal frame: the least a program does to put a frame on the
// terminal once its bytes are known. bench/frame-floor-run times it on a pseudo-terminal beside
// pictor's first complete frame of the same picture.
//
//   pictor_frame_floor FILE    writes FILE's bytes (a frame as pictor sends it: its questions,
//                              its modes and the picture) to standard output, and ends
//
// One read of the file, then writes until every byte is out; nothing is asked of the terminal,
// nothing encoded. Links nothing but the C library.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pictor_frame_floor FILE\n", stderr);
    return 2;
  }
  const int file = open(argv[1], O_RDONLY);
  struct stat status;
  if (file < 0 || fstat(file, &status) != 0) return 1;
  const size_t size = size_t(status.st_size);
  char* const bytes = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
  if (bytes == nullptr || read(file, bytes, size) != ssize_t(size)) return 1;
  for (size_t done = 0; done < size;) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return 1;
    done += size_t(wrote);
  }
  return 0;
}
