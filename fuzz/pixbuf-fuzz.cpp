// Any bytes through a gdk-pixbuf loader's module interface, as GTK's programs call it: the
// incremental calls in pieces, or the load from a stream (the first byte chooses). The drawing
// behind it is the real headless one (host/thumbnail), not the test double. Whatever the bytes,
// the call gives a picture with its callbacks, or a GError of gdk-pixbuf's domain that does not
// name the file in memory; anything else is a broken promise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/pixbuf/pixbuf-module.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

struct Seen {
  GdkPixbuf* Prepared = nullptr;
  bool Updated = false;
};

void CheckError(gboolean ok, GError* error) {
  if (ok) {
    if (error != nullptr) Broken("a success with an error");
    return;
  }
  if (error == nullptr) Broken("a failure without a GError");
  if (error->domain != GDK_PIXBUF_ERROR) Broken("an error outside gdk-pixbuf's domain");
  if (error->message == nullptr || error->message[0] == 0) Broken("an error without a message");
  if (std::strstr(error->message, "/proc/self/fd") != nullptr) {
    Broken("the error names the file in memory");
  }
  g_error_free(error);
}

void CheckPicture(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_width(pixbuf) < 1 || gdk_pixbuf_get_height(pixbuf) < 1) {
    Broken("a picture without pixels");
  }
  if (gdk_pixbuf_get_n_channels(pixbuf) != 3 || gdk_pixbuf_get_has_alpha(pixbuf)) {
    Broken("a picture that is not RGB");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GdkPixbufModule module = [] {
    GdkPixbufModule filled{};
    PictorFillVtable(&filled);
    return filled;
  }();
  if (size == 0) return 0;
  const bool stream = (data[0] & 1) != 0;
  const size_t piece = 1 + (data[0] >> 1) * 97;
  ++data;
  --size;
  if (stream) {
    FILE* const file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    GError* error = nullptr;
    GdkPixbuf* const pixbuf = module.load(file, &error);
    std::fclose(file);
    CheckError(pixbuf != nullptr, error);
    if (pixbuf != nullptr) {
      CheckPicture(pixbuf);
      g_object_unref(pixbuf);
    }
    return 0;
  }
  Seen seen;
  GError* error = nullptr;
  const auto prepared = [](GdkPixbuf* pixbuf, GdkPixbufAnimation*, gpointer user) {
    auto* const into = static_cast<Seen*>(user);
    if (into->Prepared != nullptr) Broken("prepared twice");
    into->Prepared = static_cast<GdkPixbuf*>(g_object_ref(pixbuf));
  };
  const auto updated = [](GdkPixbuf*, int, int, int, int, gpointer user) {
    auto* const into = static_cast<Seen*>(user);
    if (into->Prepared == nullptr) Broken("updated before prepared");
    into->Updated = true;
  };
  gpointer context = module.begin_load(nullptr, prepared, updated, &seen, &error);
  if (context == nullptr) Broken("begin_load failed");
  bool ok = true;
  for (size_t at = 0; at < size && ok; at += piece) {
    const size_t count = size - at < piece ? size - at : piece;
    ok = module.load_increment(context, data + at, static_cast<guint>(count), &error);
    CheckError(ok, error);
    error = nullptr;
  }
  const gboolean stopped = module.stop_load(context, &error);
  CheckError(stopped, error);
  if (stopped && (seen.Prepared == nullptr || !seen.Updated)) Broken("a picture never handed on");
  if (seen.Prepared != nullptr) {
    CheckPicture(seen.Prepared);
    g_object_unref(seen.Prepared);
  }
  return 0;
}
