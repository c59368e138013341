#include "host/x11/window-image.h"

#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/present/window/view-scaling.h"
#include "host/present/window/window-pixels.h"
#include "host/x11/shared-memory.h"
#include "host/x11/x11-connection.h"

namespace {
struct WindowImage {
  Window window = 0;  // where the image is shown, drawn with gc, at windowWidth × windowHeight
  GC gc = nullptr;
  int windowWidth = 0, windowHeight = 0;
  int pictureWidth = 0, pictureHeight = 0;  // the pictures it was made for
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  bool supplied = false;  // its pages were supplied as its memory was prepared
  bool direct = false;    // 32-bit pixels of 8-bit channels in the host's byte order
  PixelLayout layout;
  std::vector<uint8_t> staging;  // for other pixels: drawn here first, then pixel by pixel
  // Scaled by the server: the image of the picture's size goes into pixmap, which source reads
  // scaled into the window's target at place, the rest of the window black.
  Pixmap pixmap = 0;
  Picture source = 0, target = 0;
  ViewRect place;
};
WindowImage pixels;

// An image in memory shared with the server; false when the server cannot attach it.
bool SharedImage(int width, int height) {
  XImage* image = Xl.ShmCreateImage(Conn.display, Conn.visual, static_cast<unsigned>(Conn.depth),
                                    ZPixmap, nullptr, &pixels.shm, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
  if (image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
  void* memory = nullptr;
  pixels.supplied = TakeSharedMemory(bytes, pixels.shm.shmid, memory);
  if (!pixels.supplied) {
    pixels.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    memory = pixels.shm.shmid >= 0 ? shmat(pixels.shm.shmid, nullptr, 0) : nullptr;
  }
  bool attached = false;
  if (memory != nullptr && memory != reinterpret_cast<void*>(-1)) {
    pixels.shm.shmaddr = image->data = static_cast<char*>(memory);
    pixels.shm.readOnly = False;
    Conn.shmAttachSerial = NextRequest(Conn.display);
    attached = Xl.ShmAttach(Conn.display, &pixels.shm) != 0;
    Xl.Sync(Conn.display, False);  // a refusal comes back as an error
    attached = attached && !Conn.shmRefused && !Conn.lost;
    Conn.shmAttachSerial = 0;
    if (!attached) shmdt(memory);
  }
  // The segment goes once both sides have let go of it, however the program ends.
  if (pixels.shm.shmid >= 0) shmctl(pixels.shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    pixels.supplied = false;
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
// column (or, for a picture that the server scales, into its pixmap at their own places), so
// that the first picture's copy finds the server's view of the memory made already.
void WarmServer() {
  const XImage& image = *pixels.image;
  const int pagePixels =
      static_cast<int>(sysconf(_SC_PAGESIZE)) * 8 / std::max(8, image.bits_per_pixel);
  const bool own = pixels.pixmap == 0;
  const Pixmap column =
      own ? Xl.CreatePixmap(Conn.display, Conn.root, 1, static_cast<unsigned>(image.height),
                            static_cast<unsigned>(Conn.depth))
          : pixels.pixmap;
  for (int x = 0; x < image.width; x += std::max(1, pagePixels)) {
    Xl.ShmPutImage(Conn.display, column, pixels.gc, pixels.image, x, 0, own ? 0 : x, 0, 1,
                   static_cast<unsigned>(image.height), False);
  }
  if (own) Xl.FreePixmap(Conn.display, column);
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

// Whether the server's nearest-pixel scaling by this whole factor picks exactly the pixels
// that the program would: it steps by 1/scale in 16.16 fixed point, and the rounding of that
// step, summed across the window, must stay within the half window pixel (in the picture's
// pixels, 0.5 / scale) between each sample and the edge of the picture pixel it belongs in.
bool ServerScalesExactly(int scale, int pictureWidth, int pictureHeight) {
  const double step = XFixedToDouble(XDoubleToFixed(1.0 / scale));
  const double drift = std::abs(step - 1.0 / scale) * scale * std::max(pictureWidth, pictureHeight);
  return drift + 2.0 / 65536 < 0.5 / scale;
}

// The pixmap and the two pictures of a picture scaled by the server; false when the server has
// no RENDER, or the picture does not land at a whole factor that it scales exactly.
bool ScaledByServer(int pictureWidth, int pictureHeight) {
  if (Conn.renderFormat == nullptr) return false;
  const ViewRect place = pixels.place;
  const int scale = place.Width / pictureWidth;
  if (scale < 1 || place.Width != pictureWidth * scale || place.Height != pictureHeight * scale ||
      !ServerScalesExactly(scale, pictureWidth, pictureHeight)) {
    return false;
  }
  pixels.pixmap =
      Xl.CreatePixmap(Conn.display, pixels.window, static_cast<unsigned>(pictureWidth),
                      static_cast<unsigned>(pictureHeight), static_cast<unsigned>(Conn.depth));
  pixels.source =
      Xl.RenderCreatePicture(Conn.display, pixels.pixmap, Conn.renderFormat, 0, nullptr);
  pixels.target =
      Xl.RenderCreatePicture(Conn.display, pixels.window, Conn.renderFormat, 0, nullptr);
  const XFixed step = XDoubleToFixed(1.0 / scale);
  XTransform transform = {{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1)}}};
  Xl.RenderSetPictureTransform(Conn.display, pixels.source, &transform);
  char nearest[] = FilterNearest;
  Xl.RenderSetPictureFilter(Conn.display, pixels.source, nearest, nullptr, 0);
  return true;
}

void DropScaling() {
  if (pixels.pixmap == 0) return;
  if (!Conn.lost) {
    Xl.RenderFreePicture(Conn.display, pixels.source);
    Xl.RenderFreePicture(Conn.display, pixels.target);
    Xl.FreePixmap(Conn.display, pixels.pixmap);
  }
  pixels.pixmap = 0;
  pixels.source = pixels.target = 0;
}

// Sends a part of the image to the same place of a drawable.
void Put(Drawable drawable, int x, int y, int width, int height) {
  if (pixels.shared) {
    Xl.ShmPutImage(Conn.display, drawable, pixels.gc, pixels.image, x, y, x, y,
                   static_cast<unsigned>(width), static_cast<unsigned>(height), False);
  } else {
    Xl.PutImage(Conn.display, drawable, pixels.gc, pixels.image, x, y, x, y,
                static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
}

// A part of the window scaled by the server from its pixmap: the picture where it lands, black
// around it.
void ShowScaled(int x, int y, int width, int height) {
  const ViewRect& at = pixels.place;
  const int left = std::max(x, at.X), right = std::min(x + width, at.X + at.Width);
  const int top = std::max(y, at.Y), bottom = std::min(y + height, at.Y + at.Height);
  XRectangle bars[4];
  int count = 0;
  const auto bar = [&](int barX, int barY, int barRight, int barBottom) {
    if (barRight > barX && barBottom > barY) {
      bars[count++] = XRectangle{static_cast<short>(barX), static_cast<short>(barY),
                                 static_cast<unsigned short>(barRight - barX),
                                 static_cast<unsigned short>(barBottom - barY)};
    }
  };
  bar(x, y, x + width, std::min(y + height, at.Y));              // above
  bar(x, std::max(y, at.Y + at.Height), x + width, y + height);  // below
  bar(x, top, std::min(x + width, at.X), bottom);                // left
  bar(std::max(x, at.X + at.Width), top, x + width, bottom);     // right
  if (count > 0) Xl.FillRectangles(Conn.display, pixels.window, pixels.gc, bars, count);
  if (right > left && bottom > top) {
    Xl.RenderComposite(Conn.display, PictOpSrc, pixels.source, None, pixels.target, left - at.X,
                       top - at.Y, 0, 0, left, top, static_cast<unsigned>(right - left),
                       static_cast<unsigned>(bottom - top));
  }
}
}  // namespace

bool ImageServes(int windowWidth, int windowHeight) {
  return pixels.image != nullptr && pixels.windowWidth == windowWidth &&
         pixels.windowHeight == windowHeight;
}

bool EnsureImage(Window window, GC gc, int windowWidth, int windowHeight, int pictureWidth,
                 int pictureHeight, const ViewRect& place) {
  if (ImageServes(windowWidth, windowHeight) && pixels.window == window &&
      pixels.pictureWidth == pictureWidth && pixels.pictureHeight == pictureHeight &&
      pixels.place.X == place.X && pixels.place.Y == place.Y && pixels.place.Width == place.Width &&
      pixels.place.Height == place.Height) {
    return true;
  }
  DropImage();
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return false;
  }
  pixels.window = window;
  pixels.gc = gc;
  pixels.windowWidth = windowWidth;
  pixels.windowHeight = windowHeight;
  pixels.pictureWidth = pictureWidth;
  pixels.pictureHeight = pictureHeight;
  pixels.place = place;
  const bool scaled = ScaledByServer(pictureWidth, pictureHeight);
  const int width = scaled ? pictureWidth : windowWidth;
  const int height = scaled ? pictureHeight : windowHeight;
  if (!Conn.shm || Conn.shmRefused || !SharedImage(width, height)) {
    XImage* image =
        Xl.CreateImage(Conn.display, Conn.visual, static_cast<unsigned>(Conn.depth), ZPixmap, 0,
                       nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image != nullptr) {
      image->data = static_cast<char*>(
          std::malloc(static_cast<size_t>(image->bytes_per_line) * image->height));
      if (image->data == nullptr) {
        XDestroyImage(image);
        image = nullptr;
      }
    }
    if (image == nullptr) {
      DropScaling();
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
  if (pixels.shared) WarmServer();  // on the server's side while this side's pages are made
  if (!pixels.supplied)
    SupplyPages(image.data, static_cast<size_t>(image.bytes_per_line) * image.height);
  return true;
}

void PutImageArea(int x, int y, int width, int height) {
  if (pixels.pixmap != 0) {
    ShowScaled(x, y, width, height);
  } else {
    Put(pixels.window, x, y, width, height);
  }
}

void DrawImage(const uint8_t* rgb, int width, int height) {
  XImage& image = *pixels.image;
  // The server scales an image of the picture's own size; else it is the window's.
  const ViewRect place =
      pixels.pixmap != 0 ? ViewRect{0, 0, image.width, image.height} : pixels.place;
  if (pixels.direct) {
    DrawPlaced(rgb, width, height, reinterpret_cast<uint8_t*>(image.data), image.bytes_per_line,
               image.width, image.height, place, pixels.layout);
  } else {
    pixels.staging.resize(static_cast<size_t>(image.width) * image.height * 4);
    const PixelLayout plain;
    DrawPlaced(rgb, width, height, pixels.staging.data(), image.width * 4, image.width,
               image.height, place, plain);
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
  if (pixels.pixmap != 0) Put(pixels.pixmap, 0, 0, image.width, image.height);
  PutImageArea(0, 0, pixels.windowWidth, pixels.windowHeight);
}

void DropImage() {
  DropScaling();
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
  pixels.shared = pixels.supplied = false;
}
