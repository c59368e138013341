#include "host/present/terminal/chafa-library.h"

#include <dlfcn.h>

ChafaFunctions Cf;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
}  // namespace

bool LoadChafa() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* library = dlopen("libchafa.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return false;
  ChafaFunctions functions;
  bool all = true;
#define PICTOR_CHAFA_LOAD(name)                                                                \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "chafa_" #name)); \
  all = all && functions.name != nullptr;
  PICTOR_CHAFA_FUNCTIONS(PICTOR_CHAFA_LOAD)
#undef PICTOR_CHAFA_LOAD
  // A handle's symbols include those of the libraries it brought: glib's among them.
  functions.string_free =
      reinterpret_cast<decltype(functions.string_free)>(dlsym(library, "g_string_free"));
  if (!all || functions.string_free == nullptr) return false;
  Cf = functions;
  loadState = 1;
  // libchafa runs each step of a frame on a pool of threads of its own, ended with the step;
  // glib keeps only two of them for the next pool unless told to keep them all.
  using KeepUnused = void (*)(gint);
  if (const auto keep =
          reinterpret_cast<KeepUnused>(dlsym(library, "g_thread_pool_set_max_unused_threads"))) {
    keep(Cf.get_n_actual_threads());
  }
  return true;
}

void WarmUpChafa() {
  // libchafa makes its tables at the first symbol map or canvas.
  if (LoadChafa()) Cf.symbol_map_unref(Cf.symbol_map_new());
}
