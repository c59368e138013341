// The window itself: made (hidden, by the start, or when first shown), sized to the whole
// factor that fits the work area, titled, shown and closed. The connection and the start are
// x11-connection.cpp's, the pixels window-image.cpp's, the events window-events.cpp's.
#include "host/x11/window.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/present/host-clock.h"
#include "host/present/window/title-text.h"
#include "host/present/window/view-scaling.h"
#include "host/x11/display-probe.h"
#include "host/x11/shared-memory.h"
#include "host/x11/window-image.h"
#include "host/x11/window-state.h"
#include "host/x11/x11-connection.h"

PictureWindow Win;

namespace {
constexpr int kLargestWindow = 32767;  // X11 sizes and places windows in 16 bits

struct Area {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The window that the start makes, hidden, for the first frame.
struct StartRequest {
  bool begun = false;
  std::string title;
  int width = 0, height = 0;
};
StartRequest startRequest;

// A request about the window that fails: another client has destroyed it.
void OnRequestFailed(XID resource) {
  if (Win.window != 0 && resource == Win.window) Win.destroyed = true;
}

int WindowRange(long value) {
  return static_cast<int>(std::clamp<long>(value, 0, kLargestWindow));
}

// The desktop's usable area: the window manager's work area on the current desktop, else the
// whole screen. It may span several monitors.
Area DesktopArea() {
  Area area{0, 0, DisplayWidth(Conn.display, Conn.screen),
            DisplayHeight(Conn.display, Conn.screen)};
  if (!Win.managed) return area;  // a work area left by a window manager that has ended
  const std::vector<long> desktop = Cardinals(Conn.root, kNetCurrentDesktop);
  const std::vector<long> areas = Cardinals(Conn.root, kNetWorkarea);
  size_t at = !desktop.empty() && desktop[0] >= 0 ? static_cast<size_t>(desktop[0]) * 4 : 0;
  if (at + 4 > areas.size()) at = 0;
  if (areas.size() >= at + 4 && areas[at + 2] > 0 && areas[at + 3] > 0) {
    area = Area{WindowRange(areas[at]), WindowRange(areas[at + 1]), WindowRange(areas[at + 2]),
                WindowRange(areas[at + 3])};
  }
  return area;
}

// The server's monitors (RANDR 1.5's, else XINERAMA's screens); empty where it lists none.
std::vector<Area> Monitors() {
  std::vector<Area> monitors;
  int count = 0;
  if (Conn.randrMonitors) {
    XRRMonitorInfo* listed = Xl.RRGetMonitors(Conn.display, Conn.root, True, &count);
    for (int i = 0; listed != nullptr && i < count; ++i) {
      monitors.push_back(Area{listed[i].x, listed[i].y, listed[i].width, listed[i].height});
    }
    if (listed != nullptr) Xl.RRFreeMonitors(listed);
  } else if (Conn.xinerama) {
    XineramaScreenInfo* listed = Xl.ineramaQueryScreens(Conn.display, &count);
    for (int i = 0; listed != nullptr && i < count; ++i) {
      monitors.push_back(Area{listed[i].x_org, listed[i].y_org, listed[i].width, listed[i].height});
    }
    if (listed != nullptr) Xl.Free(listed);
  }
  return monitors;
}

Area Overlap(const Area& a, const Area& b) {
  const int left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
  const int right = std::min(a.X + a.Width, b.X + b.Width);
  const int bottom = std::min(a.Y + a.Height, b.Y + b.Height);
  return right > left && bottom > top ? Area{left, top, right - left, bottom - top} : Area{};
}

// The usable area of the monitor that holds a point of the screen (the nearest one where none
// does): the monitor within the desktop's work area, so that the window lies on one monitor.
Area WorkAreaAt(int x, int y) {
  const Area desktop = DesktopArea();
  const std::vector<Area> monitors = Monitors();
  const Area* best = nullptr;
  long bestDistance = 0;
  for (const Area& monitor : monitors) {
    if (monitor.Width <= 0 || monitor.Height <= 0) continue;
    const long dx = std::max({0, monitor.X - x, x - (monitor.X + monitor.Width - 1)});
    const long dy = std::max({0, monitor.Y - y, y - (monitor.Y + monitor.Height - 1)});
    const long distance = dx * dx + dy * dy;
    if (best == nullptr || distance < bestDistance) {
      best = &monitor;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return desktop;
  const Area usable = Overlap(*best, desktop);
  return usable.Width > 0 ? usable : *best;
}

// The area for a window about to appear: the monitor under the pointer (where the window
// manager puts a new window, or the window is placed).
Area WorkAreaForNewWindow() {
  Window rootBack = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  if (!Xl.QueryPointer(Conn.display, Conn.root, &rootBack, &child, &x, &y, &windowX, &windowY,
                       &mask)) {
    x = y = 0;
  }
  return WorkAreaAt(x, y);
}

struct Extents {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The window manager's frame around the window, once it has said how large it is (read once
// for each change that it tells).
Extents FrameExtents() {
  if (Win.window != 0 && !Win.frameKnown) {
    Win.frameKnown = true;
    Win.frameLeft = Win.frameRight = Win.frameTop = Win.frameBottom = 0;
    const std::vector<long> sides =
        Win.managed ? Cardinals(Win.window, kNetFrameExtents) : std::vector<long>{};
    if (sides.size() >= 4) {
      Win.frameLeft = WindowRange(sides[0]);
      Win.frameRight = WindowRange(sides[1]);
      Win.frameTop = WindowRange(sides[2]);
      Win.frameBottom = WindowRange(sides[3]);
    }
  }
  return Win.window != 0 ? Extents{Win.frameLeft, Win.frameRight, Win.frameTop, Win.frameBottom}
                         : Extents{};
}

// Whether a window manager runs: the window that it names on the root names itself too (not
// one left by a window manager that has ended).
bool WindowManagerRuns() {
  const std::vector<long> check = Property32(Conn.root, kNetSupportingWmCheck, XA_WINDOW);
  return !check.empty() &&
         Property32(static_cast<Window>(check[0]), kNetSupportingWmCheck, XA_WINDOW) == check;
}

// The area of the monitor that the window (with its frame) stands on most.
Area WorkAreaOfWindow() {
  int x = 0, y = 0;
  Window child = 0;
  if (!Xl.TranslateCoordinates(Conn.display, Win.window, Conn.root, 0, 0, &x, &y, &child)) {
    return WorkAreaForNewWindow();
  }
  return WorkAreaAt(x + Win.width / 2, y + Win.height / 2);
}

// Where the picture lands in the window at its size: filling it (aspect kept) once the user
// has sized it, else at the whole factor that fits the size it was given.
ViewRect PicturePlace(int width, int height) {
  return Win.userSized ? Letterbox(width, height, Win.width, Win.height)
                       : WholePlace(width, height, Win.width, Win.height);
}

// The whole factor of a frame size that fits the work area, less the window's frame.
void ChooseWindowSize(const Area& area, int width, int height) {
  const Extents frame = FrameExtents();
  const int scale = WholeScale(width, height, area.Width - frame.Left - frame.Right,
                               area.Height - frame.Top - frame.Bottom);
  Win.chosenWidth = std::min(width * scale, kLargestWindow);
  Win.chosenHeight = std::min(height * scale, kLargestWindow);
}

Bool HasFrameExtentsAnswer(Display*, XEvent* event, XPointer) {
  return event->type == PropertyNotify && event->xproperty.window == Win.window &&
         event->xproperty.atom == Conn.atoms[kNetFrameExtents];
}

// Asks a window manager that answers such requests how large the frame of the window, not yet
// mapped, will be, and waits a little for the answer (in _NET_FRAME_EXTENTS); without a window
// manager, or without an answer, the window has no frame. This runs in the start, while the
// first frame is drawn.
void LearnFrameExtents() {
  constexpr int kFrameWaitMs = 300;
  if (!Win.managed) return;
  const std::vector<long> supported = Property32(Conn.root, kNetSupported, XA_ATOM);
  if (std::find(supported.begin(), supported.end(),
                static_cast<long>(Conn.atoms[kNetRequestFrameExtents])) == supported.end()) {
    return;
  }
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = Win.window;
  request.xclient.message_type = Conn.atoms[kNetRequestFrameExtents];
  request.xclient.format = 32;
  Xl.SendEvent(Conn.display, Conn.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
  Xl.Flush(Conn.display);
  const int64_t until = MonotonicNanos() + int64_t{kFrameWaitMs} * 1000000;
  XEvent answer;
  while (!Conn.lost) {
    if (Xl.CheckIfEvent(Conn.display, &answer, HasFrameExtentsAnswer, nullptr)) {
      Win.frameKnown = false;  // read when the size is chosen
      return;
    }
    const int64_t left = until - MonotonicNanos();
    if (left <= 0) return;
    struct pollfd ready = {ConnectionNumber(Conn.display), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::max<int64_t>(1, left / 1000000)));
  }
}

// Where one side of the window (with its frame) goes so that it ends within the work area:
// where it stands when it fits from there, else moved back towards the area's start.
int KeptWithin(int at, int size, int areaStart, int areaSize) {
  const int end = areaStart + areaSize;
  return at + size <= end ? at : std::max(areaStart, end - size);
}

// The window gets the size it was chosen; one that would run off the work area from where it
// stands is moved so that it fits (without a window manager it grows from its corner). A window
// manager places the window's frame where it is asked to.
void ResizeTo(const Area& area, int width, int height) {
  if (width == Win.width && height == Win.height) return;
  const Extents frame = FrameExtents();
  int x = 0, y = 0;
  Window child = 0;
  bool moved = false;
  if (Xl.TranslateCoordinates(Conn.display, Win.window, Conn.root, 0, 0, &x, &y, &child)) {
    const int left = x - frame.Left, top = y - frame.Top;
    x = KeptWithin(left, frame.Left + width + frame.Right, area.X, area.Width);
    y = KeptWithin(top, frame.Top + height + frame.Bottom, area.Y, area.Height);
    moved = x != left || y != top;
  }
  if (moved) {
    Xl.MoveResizeWindow(Conn.display, Win.window, x, y, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
  } else {
    Xl.ResizeWindow(Conn.display, Win.window, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  }
  // The window manager's answer to a mapped window's resize is its size, not the user's.
  if (Win.everMapped) {
    Win.resizeAsked = true;
    Win.resizeAskedNanos = MonotonicNanos();
  }
  // A window manager may keep a mapped window as it is and say nothing (sway keeps a tile so):
  // the window keeps the size it was last told until an answer comes. Elsewhere the size asked
  // for is taken at once: the server makes it so without a window manager, and a window
  // manager gives a window it has not mapped yet its size before it shows it.
  if (Win.everMapped && Win.managed) return;
  Win.width = width;
  Win.height = height;
}

void SetProperty(Atom property, Atom type, const std::string& bytes) {
  Xl.ChangeProperty(Conn.display, Win.window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

// The title as _NET_WM_NAME (UTF-8) and, for window managers that read only that, as WM_NAME
// in Latin-1, with "?" for the characters it lacks.
void SetTitle(const std::string& title) {
  Win.title = title;
  std::string latin1;
  for (size_t at = 0; at < title.size();) {
    uint32_t code;
    NextCodePoint(title, at, code);
    latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
  }
  SetProperty(Conn.atoms[kNetWmName], Conn.atoms[kUtf8String], title);
  SetProperty(Conn.atoms[kNetWmIconName], Conn.atoms[kUtf8String], title);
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
  Xl.SetWMProperties(Conn.display, Win.window, nullptr, nullptr, nullptr, 0, size, hints, names);
  for (void* block :
       {static_cast<void*>(size), static_cast<void*>(hints), static_cast<void*>(names)}) {
    if (block != nullptr) Xl.Free(block);
  }
  Xl.SetWMProtocols(Conn.display, Win.window, &Conn.atoms[kWmDeleteWindow], 1);
  const long pid = getpid();
  Xl.ChangeProperty(Conn.display, Win.window, Conn.atoms[kNetWmPid], XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// Where the window's frame goes for the window to stand in the middle of the work area.
void CentredIn(const Area& area, int& x, int& y) {
  const Extents frame = FrameExtents();
  x = area.X + std::max(0, (area.Width - frame.Left - Win.chosenWidth - frame.Right) / 2);
  y = area.Y + std::max(0, (area.Height - frame.Top - Win.chosenHeight - frame.Bottom) / 2);
}

// The package's icon, at the sizes that window managers and task bars show.
void SetIcon() {
  static constexpr uint32_t kIcon[] = {
#include "host/x11/window-icon-pixels.inc"
  };
  const std::vector<long> values(std::begin(kIcon), std::end(kIcon));  // Xlib sends longs
  Xl.ChangeProperty(Conn.display, Win.window, Conn.atoms[kNetWmIcon], XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

// A window for a frame of this size, not yet mapped, with its pixels' memory: its size chosen
// once the window manager has said how large its frame will be.
bool MakeWindow(const std::string& title, int width, int height) {
  Conn.onRequestFailed = OnRequestFailed;
  Win.window = 0;
  Win.managed = WindowManagerRuns();
  Win.frameKnown = false;
  const Area area = WorkAreaForNewWindow();
  ChooseWindowSize(area, width, height);
  int x = 0, y = 0;
  CentredIn(area, x, y);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(Conn.display, Conn.screen);
  attributes.border_pixel = 0;
  attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask | PropertyChangeMask;
  Win.window =
      Xl.CreateWindow(Conn.display, Conn.root, x, y, static_cast<unsigned>(Win.chosenWidth),
                      static_cast<unsigned>(Win.chosenHeight), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  if (Win.window == 0) return false;
  Win.pictureWidth = width;
  Win.pictureHeight = height;
  Win.destroyed = Win.goneReported = Win.mapped = Win.userSized = false;
  Win.everMapped = Win.resizeAsked = false;
  Win.needsRedraw = false;
  Win.putSerial = Win.mapSerial = 0;
  SetProperties(x, y);
  SetTitle(title);
  SetIcon();
  LearnFrameExtents();
  ChooseWindowSize(area, width, height);
  CentredIn(area, x, y);
  Xl.MoveResizeWindow(Conn.display, Win.window, x, y, static_cast<unsigned>(Win.chosenWidth),
                      static_cast<unsigned>(Win.chosenHeight));
  SetProperties(x, y);
  Win.width = Win.chosenWidth;
  Win.height = Win.chosenHeight;
  Win.gc = Xl.CreateGC(Conn.display, Win.window, 0, nullptr);
  EnsureImage(Win.window, Win.gc, Win.width, Win.height, width, height,
              PicturePlace(width, height));
  return true;
}

// The start's work: the connection and the hidden window, while the first frame is drawn.
void MakeHiddenWindow() {
  std::string reason;  // asked again, and told, when the window is opened
  if (Connect(reason) && MakeWindow(startRequest.title, startRequest.width, startRequest.height)) {
    Win.hidden = true;
    Xl.Flush(Conn.display);
  }
  int id;
  void* memory;
  TakeSharedMemory(0, id, memory);  // what no image took is let go
}
}  // namespace

void PrepareWindow(const std::string& title, int width, int height) {
  if (startRequest.begun) return;
  startRequest = StartRequest{true, title, width, height};
  StartDisplayProbe();
  // Most likely the server scales an image of the picture's size, of 32-bit pixels.
  ExpectSharedMemory(static_cast<size_t>(std::max(width, 0)) *
                     static_cast<size_t>(std::max(height, 0)) * 4);
  BeginStart(MakeHiddenWindow);
}

bool OpenWindow(const std::string& title, int width, int height, std::string& reason) {
  PrepareWindow(title, width, height);
  JoinStart();
  if (Win.window != 0 && !Win.hidden) return true;
  if (Conn.lost) {
    reason = "lost display " + Conn.name;
    return false;
  }
  if (!Connect(reason)) return false;
  if (Win.window == 0) {
    if (!MakeWindow(title, width, height)) {
      reason = "cannot open a window on display " + Conn.name;
      return false;
    }
  } else {
    // The start's window: shown now, resized first if the frame has another size by now.
    if (width != Win.pictureWidth || height != Win.pictureHeight) {
      Win.pictureWidth = width;
      Win.pictureHeight = height;
      const Area area = WorkAreaOfWindow();
      ChooseWindowSize(area, width, height);
      ResizeTo(area, Win.chosenWidth, Win.chosenHeight);
    }
    if (title != Win.title) SetTitle(title);
  }
  Win.hidden = false;
  // Sent at once: the server maps the window while the first picture is drawn into its image.
  Xl.MapRaised(Conn.display, Win.window);
  Xl.Flush(Conn.display);
  return true;
}

void ShowInWindow(const uint8_t* rgb, int width, int height) {
  if (Win.window == 0 || Win.hidden || Win.destroyed || Conn.lost || width <= 0 || height <= 0) {
    return;
  }
  if (width != Win.pictureWidth || height != Win.pictureHeight) {
    // A new resolution: the whole factor of the new frame that fits, unless the user has
    // given the window a size of his own.
    Win.pictureWidth = width;
    Win.pictureHeight = height;
    if (!Win.userSized) {
      const Area area = WorkAreaOfWindow();
      ChooseWindowSize(area, width, height);
      ResizeTo(area, Win.chosenWidth, Win.chosenHeight);
    }
  }
  if (EnsureImage(Win.window, Win.gc, Win.width, Win.height, width, height,
                  PicturePlace(width, height))) {
    Win.putSerial = NextRequest(Conn.display);
    DrawImage(rgb, width, height);
    Xl.Flush(Conn.display);
  }
  Win.needsRedraw = false;
}

bool WindowNeedsRedraw() {
  return Win.window != 0 && Win.needsRedraw && !Win.destroyed && !Conn.lost;
}

void CloseWindow() {
  if (Win.window == 0) return;
  DropImage();
  // A window whose display has gone is left as it is: every call would fail.
  if (!Conn.lost) {
    if (!Win.destroyed) Xl.DestroyWindow(Conn.display, Win.window);
    Xl.FreeGC(Conn.display, Win.gc);
    Xl.Flush(Conn.display);
  }
  Win.window = 0;
  Win.gc = nullptr;
  Win.hidden = Win.destroyed = Win.mapped = Win.needsRedraw = false;
  Win.pictureWidth = Win.pictureHeight = 0;
  Win.putSerial = 0;
}
