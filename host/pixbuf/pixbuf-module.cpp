// A gdk-pixbuf loader for one of the three picture formats without a signature, through the
// module interface of gdk-pixbuf's public headers: fill_info names the format and its MIME type,
// fill_vtable gives the loading calls. PICTOR_PIXBUF_FORMAT chooses the format: one module each,
// because the files have nothing in them that tells the formats apart and gdk-pixbuf tells a
// module nothing of the name or MIME type that chose it. So the module that gdk-pixbuf picks
// by the MIME type (from the file's name, as for the thumbnailer, or given by the caller, as eog
// gives it) knows its format.
//
// Both ways of loading collect the bytes in a file in memory (memory-file.h) and draw it whole
// (pixbuf-drawing.h): the incremental calls (begin_load, load_increment, stop_load), which GTK's
// loader object and gdk_pixbuf_new_from_file use, and load from a stream. The picture is known
// only once drawn, so the size, prepared and updated callbacks all come at stop_load. Every
// failure is a GError (GDK_PIXBUF_ERROR_CORRUPT_IMAGE for what the drawing refuses), and no
// exception leaves the module.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmodule.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/pixbuf/memory-file.h"
#include "host/pixbuf/pixbuf-drawing.h"
#include "host/pixbuf/pixbuf-module.h"

namespace {

struct FormatInfo {
  ImageFormat Format;
  const char* Name;
  const char* Description;
  const char* MimeType;
  const char* Extension;
};

#if PICTOR_PIXBUF_FORMAT == 1
constexpr FormatInfo kFormat{ifRaw, "qrt-raw", "QRT raw image", "image/x-qrt-raw", "raw"};
#elif PICTOR_PIXBUF_FORMAT == 2
constexpr FormatInfo kFormat{ifPic, "mtv-pic", "MTV pic image", "image/x-mtv-pic", "pic"};
#elif PICTOR_PIXBUF_FORMAT == 3
constexpr FormatInfo kFormat{ifPxl, "pixel-pxl", "Pixel pxl image", "image/x-pixel-pxl", "pxl"};
#else
#error "PICTOR_PIXBUF_FORMAT is 1 (QRT raw), 2 (MTV pic) or 3 (Pixel pxl)"
#endif

void SetError(GError** error, GdkPixbufError code, const std::string& message) {
  g_set_error(error, GDK_PIXBUF_ERROR, code, "%s: %s", kFormat.Description, message.c_str());
}

struct LoadContext {
  GdkPixbufModuleSizeFunc SizeFunc = nullptr;
  GdkPixbufModulePreparedFunc PreparedFunc = nullptr;
  GdkPixbufModuleUpdatedFunc UpdatedFunc = nullptr;
  gpointer UserData = nullptr;
  MemoryFile Bytes;
  bool Failed = false;  // a piece could not be kept: there is no whole file to draw
};

// Nothing may unwind into gdk-pixbuf's C code: any exception becomes the call's GError.
template <typename Result, typename Call>
Result Guarded(GError** error, Result failed, Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory");
  } catch (...) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, "the picture cannot be drawn");
  }
  return failed;
}

void FreePixels(guchar* pixels, gpointer /*data*/) {
  g_free(pixels);
}

// The drawn picture as a pixbuf: 8-bit RGB without alpha, rows as RgbPicture holds them.
GdkPixbuf* PixbufOf(const RgbPicture& picture, GError** error) {
  const size_t bytes = picture.Rgb.size();
  auto* const pixels = static_cast<guchar*>(g_try_malloc(bytes));
  if (pixels == nullptr) {
    SetError(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory for the picture");
    return nullptr;
  }
  std::memcpy(pixels, picture.Rgb.data(), bytes);
  return gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, FALSE, 8, picture.Width,
                                  picture.Height, picture.Width * 3, FreePixels, nullptr);
}

GdkPixbuf* DrawnPixbuf(const MemoryFile& bytes, GError** error) {
  RgbPicture picture;
  std::string problem;
  if (!DrawPictureFile(bytes.Path(), kFormat.Format, picture, problem)) {
    SetError(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, problem);
    return nullptr;
  }
  return PixbufOf(picture, error);
}

gpointer BeginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
  auto* const context = new LoadContext;
  context->SizeFunc = sizeFunc;
  context->PreparedFunc = preparedFunc;
  context->UpdatedFunc = updatedFunc;
  context->UserData = userData;
  std::string problem;
  if (!context->Bytes.Open(problem)) {
    delete context;
    SetError(error, GDK_PIXBUF_ERROR_FAILED, problem);
    return nullptr;
  }
  return context;
}

gboolean LoadIncrement(gpointer data, const guchar* buffer, guint size, GError** error) {
  auto* const context = static_cast<LoadContext*>(data);
  std::string problem;
  if (!context->Bytes.Append(buffer, size, problem)) {
    context->Failed = true;
    SetError(error, GDK_PIXBUF_ERROR_FAILED, problem);
    return FALSE;
  }
  return TRUE;
}

gboolean StopLoad(LoadContext& context, GError** error) {
  if (context.Failed) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, "the picture's bytes were not all kept");
    return FALSE;
  }
  GdkPixbuf* const pixbuf = DrawnPixbuf(context.Bytes, error);
  gboolean loaded = pixbuf != nullptr;
  if (pixbuf != nullptr) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    // The caller learns the size and may scale the picture itself; a size of 0 asks for no
    // picture at all (only its size was wanted).
    if (context.SizeFunc != nullptr) context.SizeFunc(&width, &height, context.UserData);
    if (width != 0 && height != 0) {
      if (context.PreparedFunc != nullptr) context.PreparedFunc(pixbuf, nullptr, context.UserData);
      if (context.UpdatedFunc != nullptr) {
        context.UpdatedFunc(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf),
                            gdk_pixbuf_get_height(pixbuf), context.UserData);
      }
    }
    g_object_unref(pixbuf);
  }
  return loaded;
}

GdkPixbuf* LoadStream(FILE* file, GError** error) {
  MemoryFile bytes;
  std::string problem;
  if (!bytes.Open(problem)) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, problem);
    return nullptr;
  }
  guchar buffer[64 * 1024];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got > 0 && !bytes.Append(buffer, got, problem)) {
      SetError(error, GDK_PIXBUF_ERROR_FAILED, problem);
      return nullptr;
    }
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file)) {
    SetError(error, GDK_PIXBUF_ERROR_FAILED, "cannot read the file");
    return nullptr;
  }
  return DrawnPixbuf(bytes, error);
}

}  // namespace

void PictorFillVtable(GdkPixbufModule* module) {
  module->load = [](FILE* file, GError** error) {
    return Guarded<GdkPixbuf*>(error, nullptr, [&] { return LoadStream(file, error); });
  };
  module->begin_load =
      [](GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
         GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
        return Guarded<gpointer>(error, nullptr, [&] {
          return BeginLoad(sizeFunc, preparedFunc, updatedFunc, userData, error);
        });
      };
  module->load_increment = [](gpointer context, const guchar* buffer, guint size, GError** error) {
    return Guarded<gboolean>(error, FALSE,
                             [&] { return LoadIncrement(context, buffer, size, error); });
  };
  module->stop_load = [](gpointer context, GError** error) {
    // The context is given back whatever the drawing does.
    std::unique_ptr<LoadContext> owned(static_cast<LoadContext*>(context));
    return Guarded<gboolean>(error, FALSE, [&] { return StopLoad(*owned, error); });
  };
}

void PictorFillInfo(GdkPixbufFormat* info) {
  // No signature: the formats have none, and a pattern of ours could take other formats' files.
  static GdkPixbufModulePattern noSignature[] = {{nullptr, nullptr, 0}};
  static const gchar* mimeTypes[] = {kFormat.MimeType, nullptr};
  static const gchar* extensions[] = {kFormat.Extension, nullptr};
  info->name = const_cast<gchar*>(kFormat.Name);
  info->signature = noSignature;
  info->description = const_cast<gchar*>(kFormat.Description);
  info->mime_types = const_cast<gchar**>(mimeTypes);
  info->extensions = const_cast<gchar**>(extensions);
  // One drawing at a time inside the module (pixbuf-drawing.h), so callers need no lock of theirs.
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("MIT");
}

extern "C" {
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  PictorFillVtable(module);
}
G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  PictorFillInfo(info);
}
}
