/*
 * Encodes an RGB picture as a PNG in memory and wraps its base64 in the iTerm2 escape sequence.
 * The libpng functions are looked up once into a shared table, and no PNG call may run before that
 * lookup has succeeded, so the entry point checks it first. The PNG is finished in a string of its
 * own before the output is touched, which is why a failure leaves the output as it was.
 */
#include "host/present/terminal/iterm2-image.h"

#include <dlfcn.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "host/present/terminal/base64.h"

namespace {
// clang-format off
#define PICTOR_PNG_FUNCTIONS(X) \
  X(create_write_struct) X(create_info_struct) X(destroy_write_struct) X(set_write_fn) \
  X(set_longjmp_fn) X(set_IHDR) X(set_compression_level) X(set_filter) X(write_info) \
  X(write_row) X(write_end) X(get_io_ptr)
// clang-format on

struct PngFunctions {
#define PICTOR_PNG_MEMBER(name) decltype(&::png_##name) name = nullptr;
  PICTOR_PNG_FUNCTIONS(PICTOR_PNG_MEMBER)
#undef PICTOR_PNG_MEMBER
};
PngFunctions Png;
int loadState = 0;  // 1 loaded, -1 it cannot be, 0 not tried yet

bool LoadPng() {
  if (loadState != 0) return loadState > 0;
  // Set before the attempt, so each early return below leaves the failure standing and later
  // images do not search for the library again.
  loadState = -1;
  void* library = dlopen("libpng16.so.16", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return false;
  PngFunctions functions;
  bool all = true;
#define PICTOR_PNG_LOAD(name)                                                                \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "png_" #name)); \
  all = all && functions.name != nullptr;
  PICTOR_PNG_FUNCTIONS(PICTOR_PNG_LOAD)
#undef PICTOR_PNG_LOAD
  if (!all) return false;
  // Copied only once every name has resolved, so Png never holds a partly filled table.
  Png = functions;
  loadState = 1;
  return true;
}

void Append(png_structp png, png_bytep bytes, size_t length) {
  static_cast<std::string*>(Png.get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), length);
}

// Given a null flush, libpng would use its own, which takes the io pointer for a FILE; here it is
// a string.
void Flush(png_structp) {}

// libpng reports its errors by a long jump back here: nothing in this frame has a destructor.
bool WritePng(const uint8_t* rgb, size_t stride, int width, int height, std::string* file) {
  png_structp png = Png.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = Png.create_info_struct(png);
  // png and info are set before setjmp and not changed until a destroy call, so both still hold
  // their values after the jump.
  if (info == nullptr || setjmp(*Png.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    Png.destroy_write_struct(&png, &info);
    return false;
  }
  Png.set_write_fn(png, file, Append, Flush);
  Png.set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Sub costs little and helps the flat runs and gradients of pictures most.
  Png.set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  Png.set_compression_level(png, 1);
  Png.write_info(png, info);
  for (int y = 0; y < height; ++y) Png.write_row(png, rgb + static_cast<size_t>(y) * stride);
  Png.write_end(png, info);
  Png.destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool AppendIterm2Image(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                       int rows, std::string& out) {
  if (width <= 0 || height <= 0 || !LoadPng()) return false;
  std::string file;
  if (!WritePng(rgb, stride, width, height, &file)) return false;
  char head[128];
  // The fixed text is 64 characters and the three numbers at most 42, so 128 bytes hold it. Width
  // and height carry no unit and so count cells.
  std::snprintf(head, sizeof head,
                "\x1b]1337;File=inline=1;size=%zu;width=%d;height=%d;preserveAspectRatio=0:",
                file.size(), columns, rows);
  out += head;
  AppendBase64(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
  out += '\a';
  return true;
}
