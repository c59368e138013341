#include "host/x11/x11-library.h"

#include "host/present/late-library.h"

XlibFunctions Xl;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
int renderState = 0;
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

bool LoadXrender() {
  if (renderState != 0) return renderState > 0;
  renderState = -1;
  void* xrender = loadState > 0 ? OpenLateLibrary("libXrender.so.1") : nullptr;
  if (xrender == nullptr) return false;
  XlibFunctions functions = Xl;
  bool all = true;
#define PICTOR_XRENDER_LOAD(name) \
  all = FindLateFunction(xrender, "X", #name, functions.name) && all;
  PICTOR_XRENDER_FUNCTIONS(PICTOR_XRENDER_LOAD)
#undef PICTOR_XRENDER_LOAD
  if (!all) return false;
  Xl = functions;
  renderState = 1;
  return true;
}
