#include "host/sdl/sdl-library.h"

#include <dlfcn.h>

SdlFunctions Sdl;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
}  // namespace

bool LoadSdl() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return false;
  SdlFunctions functions;
  bool all = true;
#define PICTOR_SDL_LOAD(name)                                                                \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "SDL_" #name)); \
  all = all && functions.name != nullptr;
  PICTOR_SDL_FUNCTIONS(PICTOR_SDL_LOAD)
#undef PICTOR_SDL_LOAD
  if (!all) return false;  // the library stays loaded; nothing of it is called
  Sdl = functions;
  loadState = 1;
  return true;
}
