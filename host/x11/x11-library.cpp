#include "host/x11/x11-library.h"

#include "host/present/late-library.h"

XlibFunctions Xl;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
int renderState = 0;
int randrState = 0;
int xineramaState = 0;
}  // namespace

bool LoadXlib() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* xlib = OpenLateLibrary("libX11.so.6");
  void* xext = xlib != nullptr ? OpenLateLibrary("libXext.so.6") : nullptr;
  if (xext == nullptr) return false;
  XlibFunctions functions;
  bool all = true;
#define PICTOR_XLIB_LOAD(library, name) \
  all = FindLateFunction(library, "X", #name, functions.name) && all;
#define PICTOR_XLIB_LOAD_X11(name) PICTOR_XLIB_LOAD(xlib, name)
#define PICTOR_XLIB_LOAD_XEXT(name) PICTOR_XLIB_LOAD(xext, name)
  PICTOR_XLIB_FUNCTIONS(PICTOR_XLIB_LOAD_X11)
  PICTOR_XEXT_FUNCTIONS(PICTOR_XLIB_LOAD_XEXT)
#undef PICTOR_XLIB_LOAD_XEXT
#undef PICTOR_XLIB_LOAD_X11
#undef PICTOR_XLIB_LOAD
  if (!all) return false;  // the libraries stay loaded; nothing of them is called
  FindLateFunction(xlib, "X", "SetIOErrorExitHandler", functions.SetIOErrorExitHandler);
  Xl = functions;
  loadState = 1;
  return true;
}

// Loads one extension's library after Xlib, once (state: 1 loaded, -1 it cannot be, 0 not
// tried yet), taking each of its functions into a copy of Xl that replaces it when all are there.
#define PICTOR_LOAD_EXTENSION(state, file, FUNCTIONS)              \
  if (state != 0) return state > 0;                                \
  state = -1;                                                      \
  void* library = loadState > 0 ? OpenLateLibrary(file) : nullptr; \
  if (library == nullptr) return false;                            \
  XlibFunctions functions = Xl;                                    \
  bool all = true;                                                 \
  FUNCTIONS(PICTOR_EXTENSION_LOAD)                                 \
  if (!all) return false;                                          \
  Xl = functions;                                                  \
  state = 1;                                                       \
  return true;
#define PICTOR_EXTENSION_LOAD(name) \
  all = FindLateFunction(library, "X", #name, functions.name) && all;

bool LoadXrender() {
  PICTOR_LOAD_EXTENSION(renderState, "libXrender.so.1", PICTOR_XRENDER_FUNCTIONS)
}

bool LoadXrandr() {
  PICTOR_LOAD_EXTENSION(randrState, "libXrandr.so.2", PICTOR_XRANDR_FUNCTIONS)
}

bool LoadXinerama() {
  PICTOR_LOAD_EXTENSION(xineramaState, "libXinerama.so.1", PICTOR_XINERAMA_FUNCTIONS)
}
