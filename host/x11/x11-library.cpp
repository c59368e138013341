/*
 * Opens the X client libraries at run time and looks up their functions by name. Each loader fills
 * a local table and copies it to Xl only when complete, so a failed load leaves Xl as it was. The
 * outcome is kept, and later calls just return it.
 */
#include "host/x11/x11-library.h"

#include <dlfcn.h>

XlibFunctions Xl;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
int renderState = 0;
}  // namespace

bool LoadXlib() {
  if (loadState != 0) return loadState > 0;
  // Set before the attempt, so that every early return below leaves the failure recorded.
  loadState = -1;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  void* xext = xlib != nullptr ? dlopen("libXext.so.6", RTLD_LAZY | RTLD_LOCAL) : nullptr;
  if (xext == nullptr) return false;
  XlibFunctions functions;
  bool all = true;
#define PICTOR_XLIB_LOAD(library, name)                                                   \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "X" #name)); \
  all = all && functions.name != nullptr;
#define PICTOR_XLIB_LOAD_X11(name) PICTOR_XLIB_LOAD(xlib, name)
#define PICTOR_XLIB_LOAD_XEXT(name) PICTOR_XLIB_LOAD(xext, name)
  PICTOR_XLIB_FUNCTIONS(PICTOR_XLIB_LOAD_X11)
  PICTOR_XEXT_FUNCTIONS(PICTOR_XLIB_LOAD_XEXT)
#undef PICTOR_XLIB_LOAD_XEXT
#undef PICTOR_XLIB_LOAD_X11
#undef PICTOR_XLIB_LOAD
  if (!all) return false;  // the libraries stay loaded; nothing of them is called
  // Not counted in the test above: a null here does not fail the load.
  functions.SetIOErrorExitHandler = reinterpret_cast<decltype(functions.SetIOErrorExitHandler)>(
      dlsym(xlib, "XSetIOErrorExitHandler"));
  Xl = functions;
  loadState = 1;
  return true;
}

bool LoadXrender() {
  if (renderState != 0) return renderState > 0;
  renderState = -1;
  // Called before LoadXlib has succeeded, this fails for good: renderState stays -1 even if Xlib
  // loads later.
  void* xrender = loadState > 0 ? dlopen("libXrender.so.1", RTLD_LAZY | RTLD_LOCAL) : nullptr;
  if (xrender == nullptr) return false;
  // Starts from Xl, so that the assignment below keeps the Xlib and Xext pointers.
  XlibFunctions functions = Xl;
  bool all = true;
#define PICTOR_XRENDER_LOAD(name)                                                         \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(xrender, "X" #name)); \
  all = all && functions.name != nullptr;
  PICTOR_XRENDER_FUNCTIONS(PICTOR_XRENDER_LOAD)
#undef PICTOR_XRENDER_LOAD
  if (!all) return false;
  Xl = functions;
  renderState = 1;
  return true;
}
