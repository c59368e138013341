#include "host/sdl/sdl-library.h"

#include "host/present/late-library.h"

SdlFunctions Sdl;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
}  // namespace

bool LoadSdl() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* library = OpenLateLibrary("libSDL2-2.0.so.0");
  if (library == nullptr) return false;
  SdlFunctions functions;
  bool all = true;
#define PICTOR_SDL_LOAD(name) all = FindLateFunction(library, "SDL_", #name, functions.name) && all;
  PICTOR_SDL_FUNCTIONS(PICTOR_SDL_LOAD)
#undef PICTOR_SDL_LOAD
  if (!all) return false;  // the library stays loaded; nothing of it is called
  Sdl = functions;
  loadState = 1;
  return true;
}
