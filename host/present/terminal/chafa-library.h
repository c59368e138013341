// libchafa, loaded when the first terminal frame is about to be made: a program that never shows
// one (a headless run, the header tool, the thumbnailer, the window) starts without libchafa and
// the glib and pcre2 that it brings.
//
//   LoadChafa   loads libchafa.so.0 once; false when it cannot be loaded or lacks a function.
//               Safe to call from any one thread at a time. The worker threads that libchafa
//               starts for a step of a frame are kept for its next step and the next frame,
//               until glib ends them for being idle.
//   WarmUpChafa builds libchafa's one-time tables, which its first frame builds otherwise;
//               once loaded
//   Cf          its functions that the terminal calls, once loaded: Cf.canvas_new is
//               chafa_canvas_new, Cf.string_free is glib's g_string_free (libchafa's prints are
//               glib strings, and glib comes with it)
#pragma once

#include <chafa.h>

// clang-format off
#define PICTOR_CHAFA_FUNCTIONS(X) \
  X(canvas_config_new) X(canvas_config_unref) X(canvas_config_set_canvas_mode) \
  X(canvas_config_set_cell_geometry) X(canvas_config_set_dither_mode) \
  X(canvas_config_set_geometry) X(canvas_config_set_pixel_mode) \
  X(canvas_config_set_symbol_map) X(canvas_config_set_transparency_threshold) X(canvas_new) X(canvas_unref) X(canvas_draw_all_pixels) \
  X(canvas_print) X(symbol_map_new) X(symbol_map_unref) X(symbol_map_add_by_tags) \
  X(term_db_get_default) X(term_db_detect) X(term_db_get_fallback_info) \
  X(term_info_have_seq) X(term_info_supplement) X(term_info_unref) X(get_n_actual_threads)
// clang-format on

struct ChafaFunctions {
#define PICTOR_CHAFA_MEMBER(name) decltype(&::chafa_##name) name = nullptr;
  PICTOR_CHAFA_FUNCTIONS(PICTOR_CHAFA_MEMBER)
#undef PICTOR_CHAFA_MEMBER
  void (*string_free)(GString*, gboolean) = nullptr;
};
extern ChafaFunctions Cf;

bool LoadChafa();
void WarmUpChafa();
