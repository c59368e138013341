// The floor of the window's first picture: the least an Xlib program with shared-memory pixels
// does to show a Targa picture, as a process of its own that bench/window-first-picture times
// beside pictor and feh.
//
//   pictor_window_floor FILE    shows the picture in a window of its own size until the window
//                               is closed (WM_DELETE_WINDOW)
//
// FILE is a 24-bit uncompressed Targa picture. The program connects, makes and maps a window
// of the picture's size, reads the file into a shared-memory image (its stored bytes are
// blue, green, red: the 32-bit pixels of the usual visual with one zero byte added) and puts
// it once when the window is first exposed. No probe of the display, no window manager's
// hints but the close request, no scaling, no error handling beyond giving up.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pictor_window_floor FILE\n", stderr);
    return 2;
  }
  const int file = open(argv[1], O_RDONLY);
  uint8_t header[18];
  if (file < 0 || read(file, header, 18) != 18 || header[2] != 2 || header[16] != 24) return 1;
  const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
  const bool topFirst = (header[17] & 0x20) != 0;
  lseek(file, 18 + header[0], SEEK_SET);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0);
  Atom protocols = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &protocols, 1);
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XFlush(display);
  // While the server maps the window: the image, filled from the file.
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(
      display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
      ZPixmap, nullptr, &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
  shm.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
  if (read(file, rows.data(), rows.size()) != static_cast<ssize_t>(rows.size())) return 1;
  close(file);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = &rows[static_cast<size_t>(topFirst ? y : height - 1 - y) * width * 3];
    auto* to =
        reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x, from += 3) {
      to[x] = uint32_t{from[0]} | uint32_t{from[1]} << 8 | uint32_t{from[2]} << 16;
    }
  }
  GC gc = XCreateGC(display, window, 0, nullptr);
  bool shown = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && !shown) {
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), False);
      XFlush(display);
      shown = true;
    } else if (event.type == ClientMessage &&
               static_cast<Atom>(event.xclient.data.l[0]) == protocols) {
      break;
    }
  }
  XShmDetach(display, &shm);
  XCloseDisplay(display);
  shmdt(shm.shmaddr);
  return 0;
}
