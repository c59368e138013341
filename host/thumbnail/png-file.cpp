#include "host/thumbnail/png-file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// libpng reports its errors through these; the first one is kept for the caller's line.
struct PngErrors {
  std::string Message;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (errors->Message.empty()) errors->Message = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The picture through libpng into an open stream; false with the reason on failure. Only the
// plain data that setjmp may not disturb lives in this frame.
bool EncodePng(std::FILE* stream, const RgbPicture& picture, std::string& error) {
  PngErrors errors;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, PngError, PngWarning);
  if (png == nullptr) {
    error = "cannot start libpng";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(picture.Height);
  for (int y = 0; y < picture.Height; ++y) {
    rows[y] = const_cast<png_bytep>(picture.Rgb.data() + size_t(y) * picture.Width * 3);
  }
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = errors.Message.empty() ? "cannot write the PNG" : errors.Message;
    return false;
  }
  png_init_io(png, stream);
  png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string Reason(const char* what, int number) {
  return std::string(what) + ": " + std::strerror(number);
}
}  // namespace

bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string& error) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Rgb.size() != size_t(picture.Width) * picture.Height * 3) {
    error = "no picture to write";
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    error = "the output names a folder";
    return false;
  }
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = Reason("cannot make a file beside the output", errno);
    return false;
  }
  // mkstemp gives 0600; the output gets what a new file gets under the umask.
  const mode_t mask = umask(0);
  umask(mask);
  std::FILE* stream = fdopen(descriptor, "wb");
  bool written = false;
  if (stream == nullptr) {
    error = Reason("cannot write the PNG", errno);
    close(descriptor);
  } else {
    written = EncodePng(stream, picture, error);
    if (written && (std::fflush(stream) != 0 || fsync(descriptor) != 0)) {
      error = Reason("cannot write the PNG", errno);
      written = false;
    }
    if (written && fchmod(descriptor, 0666 & ~mask) != 0) {
      error = Reason("cannot set the PNG's mode", errno);
      written = false;
    }
    if (std::fclose(stream) != 0 && written) {
      error = Reason("cannot write the PNG", errno);
      written = false;
    }
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason("cannot put the PNG in place", errno);
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  return written;
}
