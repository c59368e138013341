#include "host/sdl/window.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/present/cp437.h"
#include "host/present/title-text.h"
#include "host/present/view-scaling.h"
#include "host/present/window-pixels.h"
#include "host/sdl/display-probe.h"
#include "host/sdl/quiet-stderr.h"
#include "host/sdl/sdl-library.h"

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define PICTOR_WINDOW_X11 1
#else
#define PICTOR_WINDOW_X11 0
#endif

namespace {
// Everything the window keeps from one call to the next.
struct WindowState {
  // The start of SDL's video part, on a thread of its own while the first picture is drawn
  // (PrepareWindow); what it writes is read once it has been joined.
  bool startBegun = false;
  bool startThreaded = false;
  bool startJoined = false;
  pthread_t starter{};
  bool composeSet = false;  // XCOMPOSEFILE was set for the start
  std::string startReason;  // why the video part could not start
  std::string startTitle;   // the window that the start makes, hidden, for the first picture
  int startWidth = 0, startHeight = 0;
  bool hidden = false;  // the window is that one, not yet shown
  // SDL's video part, once started, stays up until the program ends: leaving it would unload
  // the window system's libraries while their memory is still in use, and a later graphics
  // mode reuses it.
  bool videoStarted = false;
  bool x11 = false;  // the video library drives an X display
  std::string displayName;
  bool handlersInstalled = false;  // the X error handlers (InstallXHandlers)
  SDL_Window* window = nullptr;
  unsigned long xWindow = 0;  // the window's X id, for the X error handler
  // The picture size that the window's size was last chosen for.
  int pictureWidth = 0, pictureHeight = 0;
  bool needsRedraw = false;
  bool raisePending = false;  // the window is to be raised, and given the keys, after a picture
  bool closeReported = false;
  // Another client destroyed the window: it counts as closed, and nothing more is drawn.
  bool destroyed = false;
  // The connection to the display broke: no call may reach the window system any more.
  bool connectionLost = false;
  // Once the user has sized the window it keeps that size; until then a picture of another
  // size gets the window its own whole-factor size.
  bool userSized = false;
  int chosenWidth = 0, chosenHeight = 0;
  SDL_Surface* staging = nullptr;  // for a window whose pixels are not 32 bits: drawn here first
};
WindowState state;

void IgnoreLog(void*, int, SDL_LogPriority, const char*) {}

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the same, where the C library's headers predate it
#endif

#if PICTOR_WINDOW_X11
// Xlib's default handlers print the error and end the program. An error about the window comes
// when another client has destroyed it (the next request about it fails), and counts as
// closing it; other errors are the video library's own and are not worth ending over. A broken
// connection ends only the window, where Xlib lets the program go on (libX11 1.7 and later).
int OnXError(Display*, XErrorEvent* error) {
  if (state.xWindow != 0 && error->resourceid == state.xWindow) state.destroyed = true;
  return 0;
}

int OnXConnectionError(Display*) {
  state.connectionLost = true;
  return 0;
}

void OnXConnectionErrorExit(Display*, void*) {
  state.connectionLost = true;
}

void InstallXHandlers(Display* display) {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return;
  using SetError = XErrorHandler (*)(XErrorHandler);
  using SetConnectionError = XIOErrorHandler (*)(XIOErrorHandler);
  using ExitHandler = void (*)(Display*, void*);
  using SetExit = void (*)(Display*, ExitHandler, void*);
  if (auto set = reinterpret_cast<SetError>(dlsym(library, "XSetErrorHandler"))) set(OnXError);
  if (auto set = reinterpret_cast<SetConnectionError>(dlsym(library, "XSetIOErrorHandler"))) {
    set(OnXConnectionError);
  }
  if (auto set = reinterpret_cast<SetExit>(dlsym(library, "XSetIOErrorExitHandler"))) {
    set(display, OnXConnectionErrorExit, nullptr);
  }
  // The handle stays: the library stays loaded anyway, for the video library.
}
#endif

void ChooseWindowSize(int width, int height, int& windowWidth, int& windowHeight) {
  SDL_Rect usable = {0, 0, width, height};
  const int display = state.window != nullptr ? Sdl.GetWindowDisplayIndex(state.window) : 0;
  if (Sdl.GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) {
    usable.w = width;
    usable.h = height;
  }
  // The window's frame, once a window manager has said how large it is, takes room too.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (state.window != nullptr &&
      Sdl.GetWindowBordersSize(state.window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  const int scale = WholeScale(width, height, usable.w - left - right, usable.h - top - bottom);
  windowWidth = width * scale;
  windowHeight = height * scale;
}

// The PC scan code of a key that has no character; 0 for the others.
uint8_t PcScanCode(SDL_Scancode key, bool numLock) {
  switch (key) {
    case SDL_SCANCODE_F1:
      return 0x3B;
    case SDL_SCANCODE_F2:
      return 0x3C;
    case SDL_SCANCODE_F3:
      return 0x3D;
    case SDL_SCANCODE_F4:
      return 0x3E;
    case SDL_SCANCODE_F5:
      return 0x3F;
    case SDL_SCANCODE_F6:
      return 0x40;
    case SDL_SCANCODE_F7:
      return 0x41;
    case SDL_SCANCODE_F8:
      return 0x42;
    case SDL_SCANCODE_F9:
      return 0x43;
    case SDL_SCANCODE_F10:
      return 0x44;
    case SDL_SCANCODE_F11:
      return 0x85;
    case SDL_SCANCODE_F12:
      return 0x86;
    case SDL_SCANCODE_HOME:
      return 0x47;
    case SDL_SCANCODE_UP:
      return 0x48;
    case SDL_SCANCODE_PAGEUP:
      return 0x49;
    case SDL_SCANCODE_LEFT:
      return 0x4B;
    case SDL_SCANCODE_RIGHT:
      return 0x4D;
    case SDL_SCANCODE_END:
      return 0x4F;
    case SDL_SCANCODE_DOWN:
      return 0x50;
    case SDL_SCANCODE_PAGEDOWN:
      return 0x51;
    case SDL_SCANCODE_INSERT:
      return 0x52;
    case SDL_SCANCODE_DELETE:
      return 0x53;
    default:
      break;
  }
  if (numLock) return 0;  // the keypad types digits then, as text
  switch (key) {
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    default:
      return 0;
  }
}

// The codes of a key press that types no text: control keys and keys without a character.
void KeyPressCodes(const SDL_Keysym& key, std::basic_string<uint8_t>& keys) {
  const bool control = (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
  switch (key.sym) {
    case SDLK_ESCAPE:
      keys.push_back(0x1B);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      keys.push_back(0x0D);
      return;
    case SDLK_BACKSPACE:
      keys.push_back(0x08);
      return;
    case SDLK_TAB:
      if ((key.mod & KMOD_SHIFT) != 0) {
        keys.push_back(0);
        keys.push_back(0x0F);
      } else {
        keys.push_back(0x09);
      }
      return;
    default:
      break;
  }
  if (control && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    keys.push_back(static_cast<uint8_t>(key.sym - SDLK_a + 1));
    return;
  }
  const uint8_t scan = PcScanCode(key.scancode, (key.mod & KMOD_NUM) != 0);
  if (scan != 0) {
    keys.push_back(0);
    keys.push_back(scan);
  }
}

// Typed text (UTF-8) as code page 437 characters; characters the code page lacks, and control
// characters, are dropped.
void TextCodes(const char* text, std::basic_string<uint8_t>& keys) {
  const std::string_view bytes(text);
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code;
    if (!NextCodePoint(bytes, at, code) || code < 0x20 || code == 0x7F) continue;
    const uint8_t byte = Cp437OfCodePoint(code);
    if (byte != 0) keys.push_back(byte);
  }
}

void ReportClose(std::basic_string<uint8_t>& keys) {
  if (!state.closeReported) keys.push_back(0x1B);
  state.closeReported = true;
}

#if PICTOR_WINDOW_X11
// The X window's id and display, once the window exists.
void LearnXWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Sdl.GetWindowWMInfo(state.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  state.xWindow = info.info.x11.window;
  if (!state.handlersInstalled) InstallXHandlers(info.info.x11.display);
  state.handlersInstalled = true;
  // The X events themselves, to see the window destroyed by another client.
  Sdl.EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool DestroyedByOthers(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message->msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == state.xWindow;
}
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

// The start of SDL's video part: the display's answer (display-probe.h), the library loaded
// (sdl-library.h), its video started on the display that answered with no OpenGL on the way.
// SDL's own messages go nowhere; the display has answered the very request that the library
// makes, so neither it nor Xlib has anything to complain about on standard error.
void* StartVideo(void*) {
  const DisplayAnswer& answer = DisplayProbeAnswer();
  if (!answer.Found) {
    state.startReason = answer.Reason;
    return nullptr;
  }
  if (!LoadSdl()) {
    state.startReason = "no video library (libSDL2-2.0.so.0)";
    return nullptr;
  }
  state.displayName = answer.Name;
  state.x11 = answer.Driver == "x11";
  Sdl.LogSetOutputFunction(IgnoreLog, nullptr);
  // Only the driver that answered: never the off-screen or dummy drivers that show nothing.
  Sdl.SetHintWithPriority(SDL_HINT_VIDEODRIVER, answer.Driver.c_str(), SDL_HINT_OVERRIDE);
  // The program's own SIGINT, SIGTERM and SIGHUP handlers restore the terminal; SDL must not
  // replace them. A viewer lets the screen saver run and the compositor work.
  Sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  Sdl.SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The X window's surface is shared memory that the X server copies from: no OpenGL. (SDL's
  // Wayland driver has no such surface and goes through OpenGL for it.)
  if (state.x11) Sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.startReason = "cannot open display " + answer.Name;
    return nullptr;
  }
  state.videoStarted = true;
  // On X11, the window for the first picture, hidden until that picture has stood, and its
  // surface's memory, which the system supplies page by page at its first use: both while the
  // picture is still being drawn. (Wayland's surface goes through OpenGL, whose drivers may
  // write to standard error: that is done on the main thread, with standard error quiet.)
  if (!state.x11) return nullptr;
  int windowWidth, windowHeight;
  ChooseWindowSize(state.startWidth, state.startHeight, windowWidth, windowHeight);
  state.window =
      Sdl.CreateWindow(state.startTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       windowWidth, windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (state.window == nullptr) return nullptr;
  state.hidden = true;
  state.pictureWidth = state.startWidth;
  state.pictureHeight = state.startHeight;
  state.chosenWidth = windowWidth;
  state.chosenHeight = windowHeight;
#if PICTOR_WINDOW_X11
  LearnXWindow();
#endif
  if (SDL_Surface* surface = Sdl.GetWindowSurface(state.window)) {
    if (surface->pixels != nullptr && (!SDL_MUSTLOCK(surface) || Sdl.LockSurface(surface) == 0)) {
      TouchPages(surface->pixels, static_cast<size_t>(surface->pitch) * surface->h);
      if (SDL_MUSTLOCK(surface)) Sdl.UnlockSurface(surface);
    }
  }
  return nullptr;
}

void JoinVideoStart() {
  if (state.startThreaded && !state.startJoined) pthread_join(state.starter, nullptr);
  state.startJoined = true;
  if (state.composeSet) unsetenv("XCOMPOSEFILE");
  state.composeSet = false;
}

// Draws the picture into the window's surface and shows it.
void Draw(const uint8_t* rgb, int width, int height) {
  SDL_Surface* surface;
  {
    QuietStandardError quiet;  // through OpenGL on Wayland, whose drivers may have a word to say
    surface = Sdl.GetWindowSurface(state.window);
  }
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const SDL_PixelFormat& format = *surface->format;
  const bool direct =
      format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
  SDL_Surface* target = surface;
  if (!direct) {
    // Another depth than 32 bits: drawn in 32 bits first, then converted by the library.
    if (state.staging == nullptr || state.staging->w != surface->w ||
        state.staging->h != surface->h) {
      Sdl.FreeSurface(state.staging);
      state.staging =
          Sdl.CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (state.staging == nullptr) return;
    }
    target = state.staging;
  }
  PixelLayout layout;
  layout.RedShift = target->format->Rshift;
  layout.GreenShift = target->format->Gshift;
  layout.BlueShift = target->format->Bshift;
  layout.Fill = target->format->Amask;
  if (SDL_MUSTLOCK(target) && Sdl.LockSurface(target) != 0) return;
  DrawLetterboxed(rgb, width, height, static_cast<uint8_t*>(target->pixels), target->pitch,
                  target->w, target->h, layout);
  if (SDL_MUSTLOCK(target)) Sdl.UnlockSurface(target);
  if (!direct) Sdl.UpperBlit(target, nullptr, surface, nullptr);
  Sdl.UpdateWindowSurface(state.window);
  if (state.raisePending) Sdl.RaiseWindow(state.window);
  state.raisePending = false;
}
}  // namespace

void PrepareWindow(const std::string& title, int width, int height) {
  if (state.startBegun) return;
  state.startBegun = true;
  state.startTitle = title;
  state.startWidth = width;
  state.startHeight = height;
  StartDisplayProbe();
  // The X input method that the video library opens reads the locale's whole Compose table
  // (thousands of lines, 10 to 15 ms) on the way to the first picture. The viewer takes single
  // keys, so the window does without Compose sequences: unless the user names a Compose file,
  // the table is empty while the library starts. (Set here, before the thread, which only
  // reads the environment.)
  if (std::getenv("XCOMPOSEFILE") == nullptr) {
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    state.composeSet = true;
  }
  // The program's signals stay with its main thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  state.startThreaded = pthread_create(&state.starter, nullptr, StartVideo, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!state.startThreaded) StartVideo(nullptr);
  std::atexit(JoinVideoStart);  // a run that ends before its window waits for the start
}

bool OpenWindow(const std::string& title, int width, int height, std::string& reason) {
  if (state.window != nullptr && !state.hidden) return true;
  if (state.connectionLost) {
    reason = "lost display " + state.displayName;
    return false;
  }
  PrepareWindow(title, width, height);
  JoinVideoStart();
  if (!state.videoStarted) {
    reason = state.startReason;
    return false;
  }
  if (state.hidden) {
    // The start's window: shown now, resized first if the picture has another size by now.
    state.hidden = false;
    if (width != state.pictureWidth || height != state.pictureHeight) {
      state.pictureWidth = width;
      state.pictureHeight = height;
      ChooseWindowSize(width, height, state.chosenWidth, state.chosenHeight);
      Sdl.SetWindowSize(state.window, state.chosenWidth, state.chosenHeight);
    }
    Sdl.ShowWindow(state.window);
    // The window's map has exposed it; the first picture is drawn just after, so that exposure
    // asks for nothing more (a second copy of the whole picture to the display server, which
    // would keep its other clients waiting).
    Sdl.PumpEvents();
    Sdl.FlushEvent(SDL_WINDOWEVENT);
  } else {
    int windowWidth, windowHeight;
    ChooseWindowSize(width, height, windowWidth, windowHeight);
    {
      QuietStandardError quiet;
      state.window = Sdl.CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      windowWidth, windowHeight, SDL_WINDOW_RESIZABLE);
    }
    if (state.window == nullptr) {
      reason = "cannot open a window on display " + state.displayName;
      return false;
    }
#if PICTOR_WINDOW_X11
    LearnXWindow();
#endif
    state.pictureWidth = width;
    state.pictureHeight = height;
    state.chosenWidth = windowWidth;
    state.chosenHeight = windowHeight;
  }
  state.userSized = false;
  state.closeReported = false;
  state.destroyed = false;
  Sdl.SetWindowMinimumSize(state.window, 32, 32);
  Sdl.StartTextInput();
  state.raisePending = true;  // once the first picture is in it
  return true;
}

void ShowInWindow(const uint8_t* rgb, int width, int height) {
  if (state.window == nullptr || state.hidden || state.destroyed || state.connectionLost ||
      width <= 0 || height <= 0) {
    return;
  }
  if (width != state.pictureWidth || height != state.pictureHeight) {
    // A new resolution: the whole factor of the new screen that fits, unless the user has
    // given the window a size of his own.
    state.pictureWidth = width;
    state.pictureHeight = height;
    if (!state.userSized) {
      ChooseWindowSize(width, height, state.chosenWidth, state.chosenHeight);
      Sdl.SetWindowSize(state.window, state.chosenWidth, state.chosenHeight);
    }
  }
  Draw(rgb, width, height);
  state.needsRedraw = false;
}

bool WindowNeedsRedraw() {
  return state.window != nullptr && state.needsRedraw && !state.destroyed && !state.connectionLost;
}

void PumpWindowEvents(std::basic_string<uint8_t>& keys) {
  if (state.window == nullptr) return;
  SDL_Event event;
  while (!state.connectionLost && Sdl.PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
        KeyPressCodes(event.key.keysym, keys);
        break;
      case SDL_TEXTINPUT:
        TextCodes(event.text.text, keys);
        break;
      case SDL_QUIT:
        ReportClose(keys);
        break;
#if PICTOR_WINDOW_X11
      case SDL_SYSWMEVENT:
        if (DestroyedByOthers(event.syswm.msg)) state.destroyed = true;
        break;
#endif
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            ReportClose(keys);
            break;
          case SDL_WINDOWEVENT_RESIZED:
            if (event.window.data1 != state.chosenWidth ||
                event.window.data2 != state.chosenHeight) {
              state.userSized = true;
            }
            state.needsRedraw = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            state.needsRedraw = true;
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
  if (state.destroyed || state.connectionLost) ReportClose(keys);
}

void CloseWindow() {
  if (state.window == nullptr) return;
  // A window whose display has gone is left as it is: every call would fail.
  if (!state.connectionLost) Sdl.DestroyWindow(state.window);
  Sdl.FreeSurface(state.staging);
  state.staging = nullptr;
  state.window = nullptr;
  state.xWindow = 0;
  state.pictureWidth = state.pictureHeight = 0;
  state.needsRedraw = false;
  state.destroyed = false;
}
