#include "readers/pxl-reader.h"

#include "platform/platform.h"

static ByteFile pxlFile;

uint16_t PxlColumn;
uint16_t PxlRowIndex;
uint8_t PxlRow[3 * 65536];

void PxlOpen(std::string_view name) {
  AssignByteFile(pxlFile, name);
  ResetByteFile(pxlFile);
}

void PxlStart(ImageSize& size) {
  ResetByteFile(pxlFile);
  size.Width = 512;
  size.Height = 480;
  PxlColumn = 0;
  PxlRowIndex = 0;
}

void PxlClose() {
  CloseByteFile(pxlFile);
}

// One read of the row's ShownWidth pixels; the product is taken in full.
void PxlReadRow() {
  ReadBytes(pxlFile, PxlRow, 3 * uint32_t{ViewState.ShownWidth});
}
