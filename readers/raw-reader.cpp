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

// One plane of a line record: its shown columns read, the rest passed over by a seek.
static void RawReadPlane(uint8_t* plane) {
  ReadBytes(rawFile, plane, ViewState.ShownWidth);
  SkipBytes(rawFile, uint32_t{ViewState.ImageWidth} - ViewState.ShownWidth);
}

// A record's line number says whether it is shown before its planes are read: the planes of a
// record that is dropped are passed over by a seek, unread.
void RawReadRow() {
  for (;;) {
    uint8_t line[2];
    ReadBytes(rawFile, line, sizeof line);
    RawLine = uint16_t(line[0] | line[1] << 8);
    if (RawLine < ViewState.ShownHeight) break;
    SkipBytes(rawFile, 3 * uint32_t{ViewState.ImageWidth});
  }
  RawReadPlane(RawRed);
  RawReadPlane(RawGreen);
  RawReadPlane(RawBlue);
}
