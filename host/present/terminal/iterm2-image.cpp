#include "host/present/terminal/iterm2-image.h"

#include <cstdio>
#include <vector>

#include "host/present/png/png-encoder.h"
#include "host/present/terminal/base64.h"

bool AppendIterm2Image(const uint8_t* rgb, size_t stride, int width, int height, int columns,
                       int rows, std::string& out) {
  std::vector<uint8_t> file;
  std::string error;
  if (!EncodePng(rgb, stride, width, height, file, error)) return false;
  char head[128];
  std::snprintf(head, sizeof head,
                "\x1b]1337;File=inline=1;size=%zu;width=%d;height=%d;preserveAspectRatio=0:",
                file.size(), columns, rows);
  out += head;
  AppendBase64(file.data(), file.size(), out);
  out += '\a';
  return true;
}
