#include "host/present/png/png-encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

#include "host/present/late-library.h"

namespace {
// clang-format off
#define PICTOR_PNG_FUNCTIONS(X) \
  X(create_write_struct) X(create_info_struct) X(destroy_write_struct) X(set_write_fn) \
  X(set_longjmp_fn) X(set_IHDR) X(set_compression_level) X(set_filter) X(write_info) \
  X(write_row) X(write_end) X(get_io_ptr) X(get_error_ptr) X(longjmp)
// clang-format on

struct PngFunctions {
#define PICTOR_PNG_MEMBER(name) decltype(&::png_##name) name = nullptr;
  PICTOR_PNG_FUNCTIONS(PICTOR_PNG_MEMBER)
#undef PICTOR_PNG_MEMBER
};
PngFunctions Png;
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet

// libpng reports its errors and hands its bytes through these; the first error is kept for the
// caller's line.
struct PngSink {
  std::vector<uint8_t>* Bytes;
  const char* Message;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(Png.get_error_ptr(png));
  if (sink->Message == nullptr) sink->Message = message;
  Png.longjmp(png, 1);
  std::abort();  // png_longjmp does not return
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void PngAppend(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<PngSink*>(Png.get_io_ptr(png));
  sink->Bytes->insert(sink->Bytes->end(), data, data + length);
}

void PngFlush(png_structp /*png*/) {}
}  // namespace

bool LoadPng() {
  if (loadState != 0) return loadState > 0;
  loadState = -1;
  void* library = OpenLateLibrary("libpng16.so.16");
  if (library == nullptr) return false;
  PngFunctions functions;
  bool all = true;
#define PICTOR_PNG_LOAD(name) all = FindLateFunction(library, "png_", #name, functions.name) && all;
  PICTOR_PNG_FUNCTIONS(PICTOR_PNG_LOAD)
#undef PICTOR_PNG_LOAD
  if (!all) return false;  // the library stays loaded; nothing of it is called
  Png = functions;
  loadState = 1;
  return true;
}

// libpng reports its errors by a long jump back here: only plain data that setjmp may not
// disturb lives in this frame.
bool EncodePng(const uint8_t* rgb, size_t stride, int width, int height, std::vector<uint8_t>& png,
               std::string& error) {
  png.clear();
  if (rgb == nullptr || width <= 0 || height <= 0 || stride < static_cast<size_t>(width) * 3) {
    error = "no picture to write";
    return false;
  }
  if (!LoadPng()) {
    error = "cannot load libpng16.so.16";
    return false;
  }
  PngSink sink{&png, nullptr};
  png_structp writer = Png.create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
  if (writer == nullptr) {
    error = "cannot start libpng";
    return false;
  }
  png_infop info = Png.create_info_struct(writer);
  if (info == nullptr || setjmp(*Png.set_longjmp_fn(writer, std::longjmp, sizeof(std::jmp_buf)))) {
    Png.destroy_write_struct(&writer, &info);
    error = sink.Message == nullptr ? "cannot make the PNG" : sink.Message;
    png.clear();
    return false;
  }
  Png.set_write_fn(writer, &sink, PngAppend, PngFlush);
  Png.set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  Png.set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  Png.set_compression_level(writer, 1);
  Png.write_info(writer, info);
  for (int y = 0; y < height; ++y) {
    Png.write_row(writer, rgb + static_cast<size_t>(y) * stride);
  }
  Png.write_end(writer, info);
  Png.destroy_write_struct(&writer, &info);
  return true;
}
