// The gdk-pixbuf loader's entry points, as gdk-pixbuf's module interface asks for them: the
// module exports fill_vtable and fill_info (and nothing else), which call these. The fuzz target
// calls them directly.
//
//   PictorFillVtable(module)   the loading calls: load (a stream), begin_load, load_increment,
//                              stop_load
//   PictorFillInfo(info)       the format's name, description, MIME type and extension; no
//                              signature; thread-safe
#pragma once

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

void PictorFillVtable(GdkPixbufModule* module);
void PictorFillInfo(GdkPixbufFormat* info);
