#include "host/thumbnail/png-file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {
// libpng reports its errors and hands its bytes through these; the first error is kept for the
// caller's line.
struct PngSink {
  std::vector<uint8_t>* Bytes;
  std::string Message;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->Message.empty()) sink->Message = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void PngAppend(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->Bytes->insert(sink->Bytes->end(), data, data + length);
}

void PngFlush(png_structp /*png*/) {}

std::string Reason(const char* what, int number) {
  return std::string(what) + ": " + std::strerror(number);
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// All of bytes at the start of the open file, the file cut to their length.
bool WriteWhole(int descriptor, const std::vector<uint8_t>& bytes, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = pwrite(descriptor, bytes.data() + done, bytes.size() - done, off_t(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = Reason("cannot write the PNG", wrote < 0 ? errno : ENOSPC);
      return false;
    }
    done += size_t(wrote);
  }
  if (ftruncate(descriptor, off_t(bytes.size())) != 0) {
    error = Reason("cannot write the PNG", errno);
    return false;
  }
  return true;
}
}  // namespace

// Only the plain data that setjmp may not disturb lives in this frame.
bool EncodePng(const RgbPicture& picture, std::vector<uint8_t>& png, std::string& error) {
  png.clear();
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Rgb.size() != size_t(picture.Width) * picture.Height * 3) {
    error = "no picture to write";
    return false;
  }
  PngSink sink{&png, {}};
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
  if (writer == nullptr) {
    error = "cannot start libpng";
    return false;
  }
  png_infop info = png_create_info_struct(writer);
  std::vector<png_bytep> rows(picture.Height);
  for (int y = 0; y < picture.Height; ++y) {
    rows[y] = const_cast<png_bytep>(picture.Rgb.data() + size_t(y) * picture.Width * 3);
  }
  if (info == nullptr || setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    error = sink.Message.empty() ? "cannot make the PNG" : sink.Message;
    return false;
  }
  png_set_write_fn(writer, &sink, PngAppend, PngFlush);
  png_set_IHDR(writer, info, png_uint_32(picture.Width), png_uint_32(picture.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A thumbnail is a cache entry, made once per file of a folder and read back at once: zlib's
  // fastest level with the Sub filter costs a fraction of the default's search, for a file some
  // tenths larger.
  png_set_compression_level(writer, 1);
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(writer, info);
  png_write_image(writer, rows.data());
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

bool WritePngFile(const std::string& path, const RgbPicture& picture, std::string& error) {
  std::vector<uint8_t> png;
  return EncodePng(picture, png, error) && WritePngBytes(path, png, error);
}

bool WritePngBytes(const std::string& path, const std::vector<uint8_t>& png, std::string& error) {
  // What stands at the name, through any link: a FIFO must not be opened at all (the open would
  // wait for a reader), nor a device (opening one may act on it).
  struct stat before {};
  bool created = false;
  if (stat(path.c_str(), &before) == 0) {
    if (!S_ISREG(before.st_mode)) {
      error = std::string("the output is ") + KindOf(before.st_mode) + ", not a regular file";
      return false;
    }
  } else if (errno == ENOENT) {
    created = true;
  } else {
    error = Reason("cannot open the output", errno);
    return false;
  }
  // O_NONBLOCK: should a FIFO take the name's place in between, the open does not wait for it,
  // and the check of the open file refuses it.
  const int descriptor =
      open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    error = Reason("cannot open the output", errno);
    return false;
  }
  struct stat opened {};
  bool written = false;
  if (fstat(descriptor, &opened) != 0) {
    error = Reason("cannot open the output", errno);
  } else if (!S_ISREG(opened.st_mode)) {
    error = std::string("the output is ") + KindOf(opened.st_mode) + ", not a regular file";
    created = false;
  } else {
    written = WriteWhole(descriptor, png, error);
    if (!written && !created && ftruncate(descriptor, 0) != 0) {
      error += "; the output could not be emptied";
    }
  }
  if (close(descriptor) != 0 && written) {
    error = Reason("cannot write the PNG", errno);
    written = false;
  }
  if (!written && created) unlink(path.c_str());
  return written;
}

int OpenExistingOutput(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  const int descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

bool WritePngInto(int descriptor, const std::vector<uint8_t>& png, std::string& error) {
  const bool written = WriteWhole(descriptor, png, error);
  if (!written && ftruncate(descriptor, 0) != 0) error += "; the output could not be emptied";
  return written;
}
