#include "readers/pxl-reader.h"

#include "platform/platform.h"

static ByteFile pxlFile;

RgbRows PxlRows;

void PxlOpen(std::string_view name) {
  AssignByteFile(pxlFile, name);
  ResetByteFile(pxlFile);
}

void PxlStart(ImageSize& size) {
  ResetByteFile(pxlFile);
  size.Width = 512;
  size.Height = 480;
  PxlRows.Column = 0;
  PxlRows.RowIndex = 0;
}

void PxlClose() {
  CloseByteFile(pxlFile);
}

// One read of the row's ShownWidth pixels; the product is taken in full.
void PxlReadRow() {
  ReadBytes(pxlFile, PxlRows.Row, 3 * uint32_t{ViewState.ShownWidth});
}
