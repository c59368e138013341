#include "host/present/terminal/chafa-library.h"

#include "host/present/late-library.h"

ChafaFunctions Cf;

namespace {
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet
}  // namespace

bool LoadChafa() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* library = OpenLateLibrary("libchafa.so.0");
  if (library == nullptr) return false;
  ChafaFunctions functions;
  bool all = true;
#define PICTOR_CHAFA_LOAD(name) \
  all = FindLateFunction(library, "chafa_", #name, functions.name) && all;
  PICTOR_CHAFA_FUNCTIONS(PICTOR_CHAFA_LOAD)
#undef PICTOR_CHAFA_LOAD
  // A handle's symbols include those of the libraries it brought: glib's among them.
  all = FindLateFunction(library, "g_", "string_free", functions.string_free) && all;
  if (!all) return false;
  Cf = functions;
  loadState = 1;
  // libchafa runs each step of a frame on a pool of threads of its own, ended with the step;
  // glib keeps only two of them for the next pool unless told to keep them all.
  using KeepUnused = void (*)(gint);
  KeepUnused keep = nullptr;
  if (FindLateFunction(library, "g_", "thread_pool_set_max_unused_threads", keep)) {
    keep(Cf.get_n_actual_threads());
  }
  return true;
}

void WarmUpChafa() {
  // libchafa makes its tables at the first symbol map or canvas.
  if (LoadChafa()) Cf.symbol_map_unref(Cf.symbol_map_new());
}
