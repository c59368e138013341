#include "host/x11/window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/present/window/title-text.h"
#include "host/present/window/view-scaling.h"
#include "host/present/window/window-keys.h"
#include "host/present/window/window-pixels.h"
#include "host/x11/display-probe.h"
#include "host/x11/x11-library.h"

namespace {
enum AtomName {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmPid,
  kNetWmName,
  kNetWmIconName,
  kUtf8String,
  kNetWorkarea,
  kNetCurrentDesktop,
  kNetFrameExtents,
  kAtomCount
};
const char* const kAtomNames[kAtomCount] = {
    "WM_PROTOCOLS",  "WM_DELETE_WINDOW",     "_NET_WM_PID",
    "_NET_WM_NAME",  "_NET_WM_ICON_NAME",    "UTF8_STRING",
    "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_FRAME_EXTENTS"};

constexpr int kShmAttachRequest = 1;   // MIT-SHM's minor request number of ShmAttach
constexpr int kLargestWindow = 32767;  // X11 sizes and places windows in 16 bits

struct Area {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Everything the window keeps from one call to the next.
struct WindowState {
  // The start, on a thread of its own while the first frame is drawn (PrepareWindow); what it
  // writes is read once it has been joined.
  bool startBegun = false;
  bool startThreaded = false;
  bool startJoined = false;
  pthread_t starter{};
  std::string startReason;  // why there is no connection
  std::string startTitle;   // the window that the start makes, hidden, for the first frame
  int startWidth = 0, startHeight = 0;
  // The connection, once made, stays until the program ends; a later window reuses it.
  Display* display = nullptr;
  std::string displayName;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Atom atoms[kAtomCount] = {};
  int shmOpcode = -1;           // the MIT-SHM extension's major opcode; -1 without it
  bool shmRefused = false;      // the server cannot attach the program's memory (another machine)
  bool connectionLost = false;  // no call may reach Xlib any more
  // The window.
  Window window = 0;
  GC gc = nullptr;
  std::string title;
  bool hidden = false;     // made by the start, not yet shown
  bool destroyed = false;  // by another client: it counts as closed, and nothing more is drawn
  bool closeReported = false;
  bool mapped = false;
  unsigned long mapSerial = 0;              // the serial of the map's notice
  unsigned long putSerial = 0;              // the request that last put the whole picture; 0 before
  int width = 0, height = 0;                // the window's size, as last asked for or told
  int pictureWidth = 0, pictureHeight = 0;  // the frame size the window's size was chosen for
  int chosenWidth = 0, chosenHeight = 0;
  // Once the user has sized the window it keeps that size; until then a frame of another
  // size gets the window its own whole-factor size.
  bool userSized = false;
  bool needsRedraw = false;
  // Its pixels: an image of the window's size, in memory shared with the server or the
  // program's own.
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool imageShared = false;
  bool direct = false;  // 32-bit pixels of 8-bit channels in the host's byte order
  PixelLayout layout;
  std::vector<uint8_t> staging;  // for other pixels: drawn here first, then pixel by pixel
};
WindowState state;

// Xlib's default handlers print the error and end the program. An error about the window
// comes when another client has destroyed it (the next request about it fails), and counts as
// closing it; a refused ShmAttach means the server cannot reach the program's memory. A broken
// connection ends only the window, where Xlib lets the program go on (libX11 1.7 and later).
int OnXError(Display*, XErrorEvent* error) {
  if (state.shmOpcode >= 0 && error->request_code == state.shmOpcode &&
      error->minor_code == kShmAttachRequest) {
    state.shmRefused = true;
  } else if (state.window != 0 && error->resourceid == state.window) {
    state.destroyed = true;
  }
  return 0;
}

int OnXConnectionError(Display*) {
  state.connectionLost = true;
  return 0;
}

void OnXConnectionErrorExit(Display*, void*) {
  state.connectionLost = true;
}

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

// A property of 32-bit numbers (CARDINAL), empty when it is not set.
std::vector<long> Cardinals(Window window, AtomName name) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (Xl.GetWindowProperty(state.display, window, state.atoms[name], 0, 64, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == XA_CARDINAL && format == 32) {
    const long* numbers = reinterpret_cast<const long*>(data);  // Xlib keeps them as longs
    values.assign(numbers, numbers + count);
  }
  if (data != nullptr) Xl.Free(data);
  return values;
}

int WindowRange(long value) {
  return static_cast<int>(std::clamp<long>(value, 0, kLargestWindow));
}

// The screen's usable area: the window manager's work area on the current desktop, else the
// whole screen.
Area WorkArea() {
  Area area{0, 0, DisplayWidth(state.display, state.screen),
            DisplayHeight(state.display, state.screen)};
  const std::vector<long> desktop = Cardinals(state.root, kNetCurrentDesktop);
  const std::vector<long> areas = Cardinals(state.root, kNetWorkarea);
  size_t at = !desktop.empty() && desktop[0] >= 0 ? static_cast<size_t>(desktop[0]) * 4 : 0;
  if (at + 4 > areas.size()) at = 0;
  if (areas.size() >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0) {
    area = Area{WindowRange(areas[at]), WindowRange(areas[at + 1]), WindowRange(areas[at + 2]),
                WindowRange(areas[at + 3])};
  }
  return area;
}

// The whole factor of a frame size that fits the work area, less the window's frame once a
// window manager has said how large it is.
void ChooseWindowSize(const Area& area, int width, int height) {
  int left = 0, right = 0, top = 0, bottom = 0;
  if (state.window != 0) {
    const std::vector<long> frame = Cardinals(state.window, kNetFrameExtents);
    if (frame.size() >= 4) {
      left = WindowRange(frame[0]);
      right = WindowRange(frame[1]);
      top = WindowRange(frame[2]);
      bottom = WindowRange(frame[3]);
    }
  }
  const int scale =
      WholeScale(width, height, area.Width - left - right, area.Height - top - bottom);
  state.chosenWidth = std::min(width * scale, kLargestWindow);
  state.chosenHeight = std::min(height * scale, kLargestWindow);
}

void ResizeTo(int width, int height) {
  if (width == state.width && height == state.height) return;
  Xl.ResizeWindow(state.display, state.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
  state.width = width;
  state.height = height;
}

void SetProperty(Atom property, Atom type, const std::string& bytes) {
  Xl.ChangeProperty(state.display, state.window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

// The title as _NET_WM_NAME (UTF-8) and, for window managers that read only that, as WM_NAME
// in Latin-1, with "?" for the characters it lacks.
void SetTitle(const std::string& title) {
  state.title = title;
  std::string latin1;
  for (size_t at = 0; at < title.size();) {
    uint32_t code;
    NextCodePoint(title, at, code);
    latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
  }
  SetProperty(state.atoms[kNetWmName], state.atoms[kUtf8String], title);
  SetProperty(state.atoms[kNetWmIconName], state.atoms[kUtf8String], title);
  SetProperty(XA_WM_NAME, XA_STRING, latin1);
  SetProperty(XA_WM_ICON_NAME, XA_STRING, latin1);
}

// What the window manager is told: the least size, the place asked for, that the window takes
// keys, its class, the machine and process it belongs to, and that it closes on request.
void SetProperties(int x, int y) {
  XSizeHints* size = Xl.AllocSizeHints();
  XWMHints* hints = Xl.AllocWMHints();
  XClassHint* names = Xl.AllocClassHint();
  if (size != nullptr) {
    size->flags = PMinSize | PPosition;
    size->min_width = size->min_height = 32;
    size->x = x;
    size->y = y;
  }
  if (hints != nullptr) {
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
  }
  char name[] = "pictor", className[] = "Pictor";
  if (names != nullptr) {
    names->res_name = name;
    names->res_class = className;
  }
  Xl.SetWMProperties(state.display, state.window, nullptr, nullptr, nullptr, 0, size, hints, names);
  for (void* block :
       {static_cast<void*>(size), static_cast<void*>(hints), static_cast<void*>(names)}) {
    if (block != nullptr) Xl.Free(block);
  }
  Xl.SetWMProtocols(state.display, state.window, &state.atoms[kWmDeleteWindow], 1);
  const long pid = getpid();
  Xl.ChangeProperty(state.display, state.window, state.atoms[kNetWmPid], XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

void DropImage() {
  if (state.image == nullptr) return;
  if (state.imageShared) {
    if (!state.connectionLost) {
      Xl.ShmDetach(state.display, &state.shm);
      Xl.Sync(state.display, False);  // the server has let go of the memory
    }
    shmdt(state.shm.shmaddr);
  } else {
    std::free(state.image->data);
  }
  state.image->data = nullptr;
  XDestroyImage(state.image);
  state.image = nullptr;
  state.imageShared = false;
}

// An image in memory shared with the server; false when the server cannot attach it.
bool SharedImage(int width, int height) {
  XImage* image = Xl.ShmCreateImage(state.display, state.visual, static_cast<unsigned>(state.depth),
                                    ZPixmap, nullptr, &state.shm, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
  if (image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
  state.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* memory = state.shm.shmid >= 0 ? shmat(state.shm.shmid, nullptr, 0) : nullptr;
  bool attached = false;
  if (memory != nullptr && memory != reinterpret_cast<void*>(-1)) {
    state.shm.shmaddr = image->data = static_cast<char*>(memory);
    state.shm.readOnly = False;
    attached = Xl.ShmAttach(state.display, &state.shm) != 0;
    Xl.Sync(state.display, False);  // a refusal comes back as an error
    attached = attached && !state.shmRefused && !state.connectionLost;
    if (!attached) shmdt(memory);
  }
  // The segment goes once both sides have let go of it, however the program ends.
  if (state.shm.shmid >= 0) shmctl(state.shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    state.shmRefused = true;  // the rest of the run sends its pixels as image requests
    return false;
  }
  state.image = image;
  state.imageShared = true;
  return true;
}

// The server reads the shared image once now, a pixel from each page of it into a pixmap of a
// column, so that the first picture's copy finds the server's view of the memory made already.
void WarmServer() {
  const XImage& image = *state.image;
  const int pagePixels =
      static_cast<int>(sysconf(_SC_PAGESIZE)) * 8 / std::max(8, image.bits_per_pixel);
  const Pixmap column =
      Xl.CreatePixmap(state.display, state.root, 1, static_cast<unsigned>(image.height),
                      static_cast<unsigned>(state.depth));
  for (int x = 0; x < image.width; x += std::max(1, pagePixels)) {
    Xl.ShmPutImage(state.display, column, state.gc, state.image, x, 0, 0, 0, 1,
                   static_cast<unsigned>(image.height), False);
  }
  Xl.FreePixmap(state.display, column);
  Xl.Flush(state.display);
}

int LowestBit(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

// An image of the window's size; false when none can be had.
bool EnsureImage() {
  if (state.image != nullptr && state.image->width == state.width &&
      state.image->height == state.height) {
    return true;
  }
  DropImage();
  if (state.width <= 0 || state.height <= 0) return false;
  if (state.shmOpcode < 0 || state.shmRefused || !SharedImage(state.width, state.height)) {
    XImage* image = Xl.CreateImage(state.display, state.visual, static_cast<unsigned>(state.depth),
                                   ZPixmap, 0, nullptr, static_cast<unsigned>(state.width),
                                   static_cast<unsigned>(state.height), 32, 0);
    if (image == nullptr) return false;
    image->data =
        static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * image->height));
    if (image->data == nullptr) {
      XDestroyImage(image);
      return false;
    }
    state.image = image;
  }
  const XImage& image = *state.image;
  const bool hostLsb = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  const auto eightBits = [](unsigned long mask) {
    return mask != 0 && (mask >> LowestBit(mask)) == 0xFF;
  };
  state.direct = image.bits_per_pixel == 32 &&
                 image.byte_order == (hostLsb ? LSBFirst : MSBFirst) && eightBits(image.red_mask) &&
                 eightBits(image.green_mask) && eightBits(image.blue_mask);
  state.layout.RedShift = LowestBit(image.red_mask);
  state.layout.GreenShift = LowestBit(image.green_mask);
  state.layout.BlueShift = LowestBit(image.blue_mask);
  state.layout.Fill = 0;
  if (state.imageShared) WarmServer();  // on the server's side while this side's pages are made
  TouchPages(image.data, static_cast<size_t>(image.bytes_per_line) * image.height);
  return true;
}

void PutArea(int x, int y, int width, int height) {
  if (state.imageShared) {
    Xl.ShmPutImage(state.display, state.window, state.gc, state.image, x, y, x, y,
                   static_cast<unsigned>(width), static_cast<unsigned>(height), False);
  } else {
    Xl.PutImage(state.display, state.window, state.gc, state.image, x, y, x, y,
                static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
}

// An 8-bit channel value in the bits of a visual's mask.
unsigned long InMask(uint32_t value, unsigned long mask) {
  const int shift = LowestBit(mask);
  const unsigned long most = mask >> shift;
  return (value * most / 255) << shift;
}

// Draws the frame letterboxed into the window's image and sends it to the server.
void Draw(const uint8_t* rgb, int width, int height) {
  if (!EnsureImage()) return;
  XImage& image = *state.image;
  if (state.direct) {
    DrawLetterboxed(rgb, width, height, reinterpret_cast<uint8_t*>(image.data),
                    image.bytes_per_line, image.width, image.height, state.layout);
  } else {
    // Another depth or byte order: drawn in 32 bits first, then each pixel as the image has it.
    state.staging.resize(static_cast<size_t>(image.width) * image.height * 4);
    const PixelLayout plain;
    DrawLetterboxed(rgb, width, height, state.staging.data(), image.width * 4, image.width,
                    image.height, plain);
    const uint8_t* at = state.staging.data();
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
  state.putSerial = NextRequest(state.display);
  PutArea(0, 0, image.width, image.height);
  Xl.Flush(state.display);
}

// An exposed part of the window gets its pixels again from the image, unless a whole picture
// went out after the exposure to the mapped window (the map's own exposure, just before the
// first picture), or the image is not the window's size yet (the next show redraws).
void Exposed(const XExposeEvent& event) {
  if (state.putSerial == 0) return;  // the first show follows
  if (state.image == nullptr || state.image->width != state.width ||
      state.image->height != state.height) {
    state.needsRedraw = true;
    return;
  }
  if (state.mapped && state.mapSerial < state.putSerial && event.serial < state.putSerial) return;
  const int x = std::clamp(event.x, 0, state.width), y = std::clamp(event.y, 0, state.height);
  const int width = std::min(event.width, state.width - x);
  const int height = std::min(event.height, state.height - y);
  if (width > 0 && height > 0) PutArea(x, y, width, height);
}

void ReportClose(std::basic_string<uint8_t>& keys) {
  if (!state.closeReported) keys.push_back(0x1B);
  state.closeReported = true;
}

void HandleEvent(XEvent& event, std::basic_string<uint8_t>& keys) {
  switch (event.type) {
    case KeyPress:
      if (event.xkey.window == state.window) {
        // The keyboard map's symbol with Shift, Caps Lock and Num Lock applied; no input
        // method, and no locale's conversion to text.
        KeySym keysym = NoSymbol;
        unsigned consumed = 0;
        const unsigned modifiers = event.xkey.state;
        Xl.kbLookupKeySym(state.display, static_cast<KeyCode>(event.xkey.keycode), modifiers,
                          &consumed, &keysym);
        WindowKeyCodes(static_cast<uint32_t>(keysym), (modifiers & ShiftMask) != 0,
                       (modifiers & ControlMask) != 0, (modifiers & Mod1Mask) != 0, keys);
      }
      break;
    case MappingNotify:
      Xl.RefreshKeyboardMapping(&event.xmapping);  // the keys' symbols have changed
      break;
    case ClientMessage:
      if (event.xclient.window == state.window &&
          event.xclient.message_type == state.atoms[kWmProtocols] && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == state.atoms[kWmDeleteWindow]) {
        ReportClose(keys);
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == state.window) state.destroyed = true;
      break;
    case MapNotify:
      if (event.xmap.window == state.window) {
        state.mapped = true;
        state.mapSerial = event.xmap.serial;
      }
      break;
    case UnmapNotify:
      if (event.xunmap.window == state.window) state.mapped = false;
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == state.window) {
        const int width = event.xconfigure.width, height = event.xconfigure.height;
        if (width != state.width || height != state.height) {
          state.width = width;
          state.height = height;
          state.needsRedraw = true;
        }
        if (width != state.chosenWidth || height != state.chosenHeight) state.userSized = true;
      }
      break;
    case Expose:
      if (event.xexpose.window == state.window) Exposed(event.xexpose);
      break;
    default:
      break;
  }
}

// The connection to the display that answered, with what the window needs to know of it;
// false, with the reason, when there is none.
bool Connect() {
  if (state.display != nullptr) return true;
  // Xlib is loaded while the probe's child asks the display.
  const char* named = std::getenv("DISPLAY");
  const bool loaded = named != nullptr && named[0] != 0 && LoadXlib();
  const DisplayAnswer& answer = DisplayProbeAnswer();
  if (!answer.Found) {
    state.startReason = answer.Reason;
    return false;
  }
  state.displayName = answer.Name;
  if (!loaded) {
    state.startReason = "no X library (libX11.so.6, libXext.so.6)";
    return false;
  }
  Xl.SetErrorHandler(OnXError);
  Xl.SetIOErrorHandler(OnXConnectionError);
  Display* display = Xl.OpenDisplay(nullptr);
  if (display == nullptr) {
    state.startReason = "cannot open display " + answer.Name;
    return false;
  }
  if (Xl.SetIOErrorExitHandler != nullptr) {
    Xl.SetIOErrorExitHandler(display, OnXConnectionErrorExit, nullptr);
  }
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
    state.startReason = "display " + answer.Name + " shows no true colour";
    Xl.CloseDisplay(display);
    return false;
  }
  state.display = display;
  state.screen = screen;
  state.root = RootWindow(display, screen);
  state.visual = visual;
  state.depth = DefaultDepth(display, screen);
  Xl.InternAtoms(display, const_cast<char**>(kAtomNames), kAtomCount, False, state.atoms);
  int opcode = 0, event = 0, error = 0;
  if (Xl.QueryExtension(display, "MIT-SHM", &opcode, &event, &error) &&
      Xl.ShmQueryExtension(display)) {
    state.shmOpcode = opcode;
  }
  return true;
}

// A window for a frame of this size, not yet mapped, with its pixels' memory.
bool MakeWindow(const std::string& title, int width, int height) {
  const Area area = WorkArea();
  ChooseWindowSize(area, width, height);
  const int x = area.X + std::max(0, (area.Width - state.chosenWidth) / 2);
  const int y = area.Y + std::max(0, (area.Height - state.chosenHeight) / 2);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(state.display, state.screen);
  attributes.border_pixel = 0;
  attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
  state.window =
      Xl.CreateWindow(state.display, state.root, x, y, static_cast<unsigned>(state.chosenWidth),
                      static_cast<unsigned>(state.chosenHeight), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  if (state.window == 0) return false;
  state.width = state.chosenWidth;
  state.height = state.chosenHeight;
  state.pictureWidth = width;
  state.pictureHeight = height;
  state.destroyed = state.closeReported = state.mapped = state.userSized = false;
  state.needsRedraw = false;
  state.putSerial = state.mapSerial = 0;
  SetProperties(x, y);
  SetTitle(title);
  state.gc = Xl.CreateGC(state.display, state.window, 0, nullptr);
  EnsureImage();
  return true;
}

void* StartWindow(void*) {
  if (Connect() && MakeWindow(state.startTitle, state.startWidth, state.startHeight)) {
    state.hidden = true;
    Xl.Flush(state.display);
  }
  return nullptr;
}

void JoinWindowStart() {
  if (state.startThreaded && !state.startJoined) pthread_join(state.starter, nullptr);
  state.startJoined = true;
}
}  // namespace

void PrepareWindow(const std::string& title, int width, int height) {
  if (state.startBegun) return;
  state.startBegun = true;
  state.startTitle = title;
  state.startWidth = width;
  state.startHeight = height;
  StartDisplayProbe();
  // The program's signals stay with its main thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  state.startThreaded = pthread_create(&state.starter, nullptr, StartWindow, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!state.startThreaded) StartWindow(nullptr);
  std::atexit(JoinWindowStart);  // a run that ends before its window waits for the start
}

bool OpenWindow(const std::string& title, int width, int height, std::string& reason) {
  PrepareWindow(title, width, height);
  JoinWindowStart();
  if (state.window != 0 && !state.hidden) return true;
  if (state.connectionLost) {
    reason = "lost display " + state.displayName;
    return false;
  }
  if (!Connect()) {
    reason = state.startReason;
    return false;
  }
  if (state.window == 0) {
    if (!MakeWindow(title, width, height)) {
      reason = "cannot open a window on display " + state.displayName;
      return false;
    }
  } else {
    // The start's window: shown now, resized first if the frame has another size by now.
    if (width != state.pictureWidth || height != state.pictureHeight) {
      state.pictureWidth = width;
      state.pictureHeight = height;
      ChooseWindowSize(WorkArea(), width, height);
      ResizeTo(state.chosenWidth, state.chosenHeight);
    }
    if (title != state.title) SetTitle(title);
  }
  state.hidden = false;
  // Sent at once: the server maps the window while the first picture is drawn into its image.
  Xl.MapRaised(state.display, state.window);
  Xl.Flush(state.display);
  return true;
}

void ShowInWindow(const uint8_t* rgb, int width, int height) {
  if (state.window == 0 || state.hidden || state.destroyed || state.connectionLost || width <= 0 ||
      height <= 0) {
    return;
  }
  if (width != state.pictureWidth || height != state.pictureHeight) {
    // A new resolution: the whole factor of the new frame that fits, unless the user has
    // given the window a size of his own.
    state.pictureWidth = width;
    state.pictureHeight = height;
    if (!state.userSized) {
      ChooseWindowSize(WorkArea(), width, height);
      ResizeTo(state.chosenWidth, state.chosenHeight);
    }
  }
  Draw(rgb, width, height);
  state.needsRedraw = false;
}

bool WindowNeedsRedraw() {
  return state.window != 0 && state.needsRedraw && !state.destroyed && !state.connectionLost;
}

void PumpWindowEvents(std::basic_string<uint8_t>& keys) {
  if (state.window == 0) return;
  while (!state.connectionLost && Xl.Pending(state.display) > 0) {
    XEvent event;
    Xl.NextEvent(state.display, &event);
    if (state.connectionLost) break;
    HandleEvent(event, keys);
  }
  if (state.destroyed || state.connectionLost) ReportClose(keys);
}

int WindowEventFd() {
  if (state.window == 0 || state.connectionLost) return -1;
  return ConnectionNumber(state.display);
}

bool WindowEventsQueued() {
  return state.window != 0 && !state.connectionLost &&
         Xl.EventsQueued(state.display, QueuedAlready) > 0;
}

void WaitInWindow(int timeoutMs, std::basic_string<uint8_t>& keys) {
  const size_t before = keys.size();
  PumpWindowEvents(keys);
  if (keys.size() != before || WindowEventsQueued()) return;
  struct pollfd ready = {WindowEventFd(), POLLIN, 0};
  if (ready.fd < 0) return;
  Xl.Flush(state.display);
  poll(&ready, 1, timeoutMs);
  PumpWindowEvents(keys);
}

void CloseWindow() {
  if (state.window == 0) return;
  DropImage();
  // A window whose display has gone is left as it is: every call would fail.
  if (!state.connectionLost) {
    if (!state.destroyed) Xl.DestroyWindow(state.display, state.window);
    Xl.FreeGC(state.display, state.gc);
    Xl.Flush(state.display);
  }
  state.window = 0;
  state.gc = nullptr;
  state.hidden = state.destroyed = state.mapped = state.needsRedraw = false;
  state.pictureWidth = state.pictureHeight = 0;
  state.putSerial = 0;
}
