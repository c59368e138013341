#include "host/x11/window-image.h"

#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/present/window/window-pixels.h"
#include "host/x11/x11-connection.h"

namespace {
struct WindowImage {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  bool direct = false;  // 32-bit pixels of 8-bit channels in the host's byte order
  PixelLayout layout;
  std::vector<uint8_t> staging;  // for other pixels: drawn here first, then pixel by pixel
};
WindowImage pixels;

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the same, where the C library's headers predate it
#endif

// Has the system supply the pages of a block now (without a fault for each, where the kernel
// can, Linux 5.14 and later), so that drawing into it later costs only the drawing.
void TouchPages(void* block, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
  if (madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite) != 0) {
    std::memset(block, 0, bytes);
  }
}

// An image in memory shared with the server; false when the server cannot attach it.
bool SharedImage(int width, int height) {
  XImage* image = Xl.ShmCreateImage(Conn.display, Conn.visual, static_cast<unsigned>(Conn.depth),
                                    ZPixmap, nullptr, &pixels.shm, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
  if (image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
  pixels.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* memory = pixels.shm.shmid >= 0 ? shmat(pixels.shm.shmid, nullptr, 0) : nullptr;
  bool attached = false;
  if (memory != nullptr && memory != reinterpret_cast<void*>(-1)) {
    pixels.shm.shmaddr = image->data = static_cast<char*>(memory);
    pixels.shm.readOnly = False;
    attached = Xl.ShmAttach(Conn.display, &pixels.shm) != 0;
    Xl.Sync(Conn.display, False);  // a refusal comes back as an error
    attached = attached && !Conn.shmRefused && !Conn.lost;
    if (!attached) shmdt(memory);
  }
  // The segment goes once both sides have let go of it, however the program ends.
  if (pixels.shm.shmid >= 0) shmctl(pixels.shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    Conn.shmRefused = true;  // the rest of the run sends its pixels as image requests
    return false;
  }
  pixels.image = image;
  pixels.shared = true;
  return true;
}

// The server reads the shared image once now, a pixel from each page of it into a pixmap of a
// column, so that the first picture's copy finds the server's view of the memory made already.
void WarmServer(GC gc) {
  const XImage& image = *pixels.image;
  const int pagePixels =
      static_cast<int>(sysconf(_SC_PAGESIZE)) * 8 / std::max(8, image.bits_per_pixel);
  const Pixmap column =
      Xl.CreatePixmap(Conn.display, Conn.root, 1, static_cast<unsigned>(image.height),
                      static_cast<unsigned>(Conn.depth));
  for (int x = 0; x < image.width; x += std::max(1, pagePixels)) {
    Xl.ShmPutImage(Conn.display, column, gc, pixels.image, x, 0, 0, 0, 1,
                   static_cast<unsigned>(image.height), False);
  }
  Xl.FreePixmap(Conn.display, column);
  Xl.Flush(Conn.display);
}

int LowestBit(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

// An 8-bit channel value in the bits of a visual's mask.
unsigned long InMask(uint32_t value, unsigned long mask) {
  const int shift = LowestBit(mask);
  const unsigned long most = mask >> shift;
  return (value * most / 255) << shift;
}
}  // namespace

bool ImageIs(int width, int height) {
  return pixels.image != nullptr && pixels.image->width == width && pixels.image->height == height;
}

bool EnsureImage(GC gc, int width, int height) {
  if (ImageIs(width, height)) return true;
  DropImage();
  if (width <= 0 || height <= 0) return false;
  if (Conn.shmOpcode < 0 || Conn.shmRefused || !SharedImage(width, height)) {
    XImage* image =
        Xl.CreateImage(Conn.display, Conn.visual, static_cast<unsigned>(Conn.depth), ZPixmap, 0,
                       nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return false;
    image->data =
        static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * image->height));
    if (image->data == nullptr) {
      XDestroyImage(image);
      return false;
    }
    pixels.image = image;
  }
  const XImage& image = *pixels.image;
  const bool hostLsb = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  const auto eightBits = [](unsigned long mask) {
    return mask != 0 && (mask >> LowestBit(mask)) == 0xFF;
  };
  pixels.direct =
      image.bits_per_pixel == 32 && image.byte_order == (hostLsb ? LSBFirst : MSBFirst) &&
      eightBits(image.red_mask) && eightBits(image.green_mask) && eightBits(image.blue_mask);
  pixels.layout.RedShift = LowestBit(image.red_mask);
  pixels.layout.GreenShift = LowestBit(image.green_mask);
  pixels.layout.BlueShift = LowestBit(image.blue_mask);
  pixels.layout.Fill = 0;
  if (pixels.shared) WarmServer(gc);  // on the server's side while this side's pages are made
  TouchPages(image.data, static_cast<size_t>(image.bytes_per_line) * image.height);
  return true;
}

void PutImageArea(Window window, GC gc, int x, int y, int width, int height) {
  if (pixels.shared) {
    Xl.ShmPutImage(Conn.display, window, gc, pixels.image, x, y, x, y, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), False);
  } else {
    Xl.PutImage(Conn.display, window, gc, pixels.image, x, y, x, y, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  }
}

void DrawImage(Window window, GC gc, const uint8_t* rgb, int width, int height) {
  XImage& image = *pixels.image;
  if (pixels.direct) {
    DrawLetterboxed(rgb, width, height, reinterpret_cast<uint8_t*>(image.data),
                    image.bytes_per_line, image.width, image.height, pixels.layout);
  } else {
    pixels.staging.resize(static_cast<size_t>(image.width) * image.height * 4);
    const PixelLayout plain;
    DrawLetterboxed(rgb, width, height, pixels.staging.data(), image.width * 4, image.width,
                    image.height, plain);
    const uint8_t* at = pixels.staging.data();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x, at += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, at, 4);
        XPutPixel(&image, x, y,
                  InMask(pixel >> 16 & 0xFF, image.red_mask) |
                      InMask(pixel >> 8 & 0xFF, image.green_mask) |
                      InMask(pixel & 0xFF, image.blue_mask));
      }
    }
  }
  PutImageArea(window, gc, 0, 0, image.width, image.height);
}

void DropImage() {
  if (pixels.image == nullptr) return;
  if (pixels.shared) {
    if (!Conn.lost) {
      Xl.ShmDetach(Conn.display, &pixels.shm);
      Xl.Sync(Conn.display, False);  // the server has let go of the memory
    }
    shmdt(pixels.shm.shmaddr);
  } else {
    std::free(pixels.image->data);
  }
  pixels.image->data = nullptr;
  XDestroyImage(pixels.image);
  pixels.image = nullptr;
  pixels.shared = false;
}
