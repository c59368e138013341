#include "host/thumbnail/png-file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/present/png/png-encoder.h"

namespace {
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

bool EncodePng(const RgbPicture& picture, std::vector<uint8_t>& png, std::string& error) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Rgb.size() != size_t(picture.Width) * picture.Height * 3) {
    png.clear();
    error = "no picture to write";
    return false;
  }
  return EncodePng(picture.Rgb.data(), size_t(picture.Width) * 3, picture.Width, picture.Height,
                   png, error);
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
