#include "host/x11/x11-connection.h"

#include <X11/Xatom.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "host/x11/display-probe.h"
#include "host/x11/shared-memory.h"

X11Connection Conn;

namespace {
const char* const kAtomNames[kAtomCount] = {"WM_PROTOCOLS",       "WM_DELETE_WINDOW",
                                            "_NET_WM_PID",        "_NET_WM_NAME",
                                            "_NET_WM_ICON_NAME",  "UTF8_STRING",
                                            "_NET_WORKAREA",      "_NET_CURRENT_DESKTOP",
                                            "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
                                            "_NET_SUPPORTED",     "_NET_SUPPORTING_WM_CHECK",
                                            "_NET_WM_ICON"};

// The start's thread; what its work writes is read once it has been joined.
struct Start {
  bool threaded = false;
  bool joined = false;
  pthread_t thread{};
  void (*work)() = nullptr;
};
Start start;

int OnXError(Display*, XErrorEvent* error) {
  if (Conn.shmAttachSerial != 0 && error->serial == Conn.shmAttachSerial) {
    Conn.shmRefused = true;
  } else if (Conn.onRequestFailed != nullptr) {
    Conn.onRequestFailed(error->resourceid);
  }
  return 0;
}

int OnXConnectionError(Display*) {
  Conn.lost = true;
  return 0;
}

// Xlib's own exit handler would end the process; this one returns, so the program goes on with the
// connection marked lost.
void OnXConnectionErrorExit(Display*, void*) {
  Conn.lost = true;
}

// Whether the server's list of extensions has name.
bool Listed(char** names, int count, const char* name) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(names[i], name) == 0) return true;
  }
  return false;
}

void* RunStart(void*) {
  start.work();
  return nullptr;
}
}  // namespace

bool Connect(std::string& reason) {
  if (Conn.display != nullptr) return true;
  // Xlib is loaded while the probe's child asks the display.
  const char* named = std::getenv("DISPLAY");
  const bool loaded = named != nullptr && named[0] != 0 && LoadXlib();
  const DisplayAnswer& answer = DisplayProbeAnswer();
  if (!answer.Found) {
    reason = answer.Reason;
    return false;
  }
  Conn.name = answer.Name;
  if (!loaded) {
    reason = "no X library (libX11.so.6, libXext.so.6)";
    return false;
  }
  Xl.SetErrorHandler(OnXError);
  Xl.SetIOErrorHandler(OnXConnectionError);
  Display* display = Xl.OpenDisplay(nullptr);
  if (display == nullptr) {
    reason = "cannot open display " + answer.Name;
    return false;
  }
  if (Xl.SetIOErrorExitHandler != nullptr) {
    Xl.SetIOErrorExitHandler(display, OnXConnectionErrorExit, nullptr);
  }
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
    reason = "display " + answer.Name + " shows no true colour";
    Xl.CloseDisplay(display);
    return false;
  }
  Conn.display = display;
  Conn.screen = screen;
  Conn.root = RootWindow(display, screen);
  Conn.visual = visual;
  Conn.depth = DefaultDepth(display, screen);
  Xl.InternAtoms(display, const_cast<char**>(kAtomNames), kAtomCount, False, Conn.atoms);
  // One round trip for the list, not one for each extension: each extension's library asks
  // for its own once more.
  int count = 0;
  char** names = Xl.ListExtensions(display, &count);
  const auto has = [&](const char* name) { return names != nullptr && Listed(names, count, name); };
  Conn.shm = has("MIT-SHM") && Xl.ShmQueryExtension(display);
  // libXrender is loaded only for a server that has the extension.
  int event = 0, error = 0, major = 0, minor = 0;
  if (has("RENDER") && LoadXrender() && Xl.RenderQueryExtension(display, &event, &error) &&
      Xl.RenderQueryVersion(display, &major, &minor) && (major > 0 || minor >= 6)) {
    Conn.renderFormat = Xl.RenderFindVisualFormat(display, visual);
  }
  // The segment of an image that the server scales, made ready while the rest is asked.
  if (Conn.shm && Conn.renderFormat != nullptr) PrepareSharedMemory();
  // The monitors: RANDR 1.5's where the server has them, else XINERAMA's screens.
  if (has("RANDR") && LoadXrandr() && Xl.RRQueryVersion(display, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    Conn.randrMonitors = true;
  } else if (has("XINERAMA") && LoadXinerama() && Xl.ineramaIsActive(display)) {
    Conn.xinerama = true;
  }
  if (names != nullptr) Xl.FreeExtensionList(names);
  return true;
}

namespace {
std::vector<long> Numbers(Window window, AtomName name, Atom wanted) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (Xl.GetWindowProperty(Conn.display, window, Conn.atoms[name], 0, 1024, False, wanted, &type,
                           &format, &count, &after, &data) == Success &&
      data != nullptr && type == wanted && format == 32) {
    const long* numbers = reinterpret_cast<const long*>(data);  // Xlib keeps them as longs
    values.assign(numbers, numbers + count);
  }
  if (data != nullptr) Xl.Free(data);
  return values;
}
}  // namespace

std::vector<long> Cardinals(Window window, AtomName name) {
  return Numbers(window, name, XA_CARDINAL);
}

std::vector<long> Property32(Window window, AtomName name, Atom type) {
  return Numbers(window, name, type);
}

void BeginStart(void (*work)()) {
  start.work = work;
  // The program's signals stay with its main thread.
  sigset_t all, before;
  // A new thread inherits its creator's mask, so all signals are blocked before it is made and the
  // old mask is put back after.
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  start.threaded = pthread_create(&start.thread, nullptr, RunStart, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!start.threaded) work();
  std::atexit(JoinStart);  // a run that ends before its window waits for the start
}

// Called by OpenWindow and again at exit; the flag prevents a second join of the same thread,
// which is undefined.
void JoinStart() {
  if (start.threaded && !start.joined) pthread_join(start.thread, nullptr);
  start.joined = true;
}
