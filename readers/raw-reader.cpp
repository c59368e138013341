#include "readers/raw-reader.h"

#include "platform/platform.h"

static ByteFile rawFile;

uint16_t RawColumn;
uint16_t RawLine;
uint8_t RawRed[65536];
uint8_t RawGreen[65536];
uint8_t RawBlue[65536];

void RawOpen(std::string_view name) {
  AssignByteFile(rawFile, name);
  ResetByteFile(rawFile);
}

void RawStart(ImageSize& size) {
  ResetByteFile(rawFile);
  uint8_t bytes[4];
  ReadBytes(rawFile, bytes, sizeof bytes);
  size.Width = uint16_t(bytes[0] | bytes[1] << 8);
  size.Height = uint16_t(bytes[2] | bytes[3] << 8);
  RawColumn = 0;
  RawLine = 0;
}

void RawClose() {
  CloseByteFile(rawFile);
}

void RawReadRow() {
  const uint16_t width = ViewState.ImageWidth;
  do {
    uint8_t line[2];
    ReadBytes(rawFile, line, sizeof line);
    RawLine = uint16_t(line[0] | line[1] << 8);
    ReadBytes(rawFile, RawRed, width);
    ReadBytes(rawFile, RawGreen, width);
    ReadBytes(rawFile, RawBlue, width);
  } while (RawLine >= ViewState.ShownHeight);
}
