// The Targa reader: Targa pictures behind the image reader contract, and the header operations
// that the header tool shares.
//
// Owns the Targa file, the copies of the header fields it decodes by (TgaImageType,
// TgaPixelDepth, TgaMapEntrySize, TgaInterleave, TgaBottomUp), the row state (TgaColumn,
// TgaFileRow, TgaScreenRow), the run-length state (TgaRunCount, TgaRunRepeat, TgaRunPixel) and
// TgaRow, the one stored row it holds (of an uncompressed row only the shown columns). It fills
// the entries of ViewState.ColourMap.
//
//   TgaOpen(name)          binds the file to the name (whole) and opens it
//   TgaReadHeader(header)  opens the file again at byte 0, reads the 18-byte header, skips the
//                          image ID field, reads the colour map (types 1 and 9) and sets the
//                          decoding back to the first stored row
//   TgaNextPixel(...)      the next pixel of the shown part; a stored row is fetched when the
//                          column is 0, and stored rows whose picture row is ShownHeight or more
//                          are dropped: uncompressed ones passed over by a seek, unread,
//                          run-length ones decoded (the packets run on across rows). Of an
//                          uncompressed row only the shown columns are read, the rest passed
//                          over by a seek. A seek stands for the read of what it passes over:
//                          a file that lacks those bytes ends with error 100 there, before the
//                          row's pixels, as the read of the whole row would
//   TgaClose()             closes the file
//
// The file, as this reader takes it (multi-byte values little-endian, unsigned):
//
//   0 IdLength  1 MapType  2 ImageType  3 MapFirst(16)  5 MapLength(16)  7 MapEntrySize
//   8 OriginX(16)  10 OriginY(16)  12 Width(16)  14 Height(16)  16 PixelDepth  17 Descriptor
//   then IdLength bytes of image ID, then (types 1 and 9 only) MapLength map entries, then the
//   pixel data. MapType is never looked at.
//
//   Descriptor: bit 5 set = top row stored first; bits 7-6 interleave: 1 two-way, 2 four-way,
//   0 and 3 none.
//   Types: 1 mapped, 2 true colour, 3 grey; 9, 10, 11 the same run-length coded.
//   Stored pixel: 1 byte (map index, grey; grey whatever PixelDepth says), 2 bytes (16-bit map
//   index, or 0RRRRRGG GGGBBBBB), 3 bytes (red, green, blue), 4 bytes (red, green, blue, unused).
//   Map entries: 8 bits grey, 15/16 bits as above, 24 bits, 32 bits (fourth byte dropped).
//   Packet header byte h: bit 7 set, one value used (h AND 7Fh) + 1 times; clear, h + 1 values.
//   Packets run on across stored rows.
//
// The first stored byte of a 24- or 32-bit pixel or map entry is red. Writers that follow the
// published format store blue first, so their pictures show red and blue exchanged. 15- and
// 16-bit data give channel values 0 to 31.
//
// Rows are held for any 16-bit width, so no width is refused and no file writes past TgaRow. A
// colour-mapped pixel whose index lies past the 16,385 map entries is black; map entries past
// index 16,384 are read and dropped. The messages (FatalError):
//   "illegal color map entry size: %1"       at the first map entry, types 1 and 9
//   "illegal pixel size: %1"                 at each stored row, types 1, 2, 9, 10
//   "targa format %1 not supported"          at each stored row, any other type but 3 and 11
//   "not enough memory for the color map"    types 1 and 9 when ViewState.ColourMap is absent
// A file that ends too soon ends the program with run-time I/O error 100.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short-string.h"
#include "common/view-state.h"

// The descriptor's bits and the run-length packet header's.
constexpr uint8_t kTopRowFirst = 0x20;    // descriptor: the top row is stored first
constexpr unsigned kInterleaveShift = 6;  // descriptor bits 7-6: the interleave code
constexpr uint8_t kInterleaveTwoWay = 1, kInterleaveFourWay = 2;
constexpr uint8_t kRunPacket = 0x80;  // packet header: one value, used (h AND 7Fh) + 1 times
constexpr uint8_t kPacketCountMask = 0x7F;

// The 18-byte header at the start of every Targa file; multi-byte fields little-endian.
struct TgaHeader {
  uint8_t IdLength = 0;
  uint8_t MapType = 0;
  uint8_t ImageType = 0;
  uint16_t MapFirst = 0;
  uint16_t MapLength = 0;
  uint8_t MapEntrySize = 0;
  uint16_t OriginX = 0;
  uint16_t OriginY = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t PixelDepth = 0;
  uint8_t Descriptor = 0;
};

void TgaOpen(std::string_view name);
void TgaReadHeader(TgaHeader& header);
inline void TgaNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void TgaClose();

// ---------------------------------------------------------------------------------------------
// For the inline TgaNextPixel only; no other module touches these.

extern uint16_t TgaColumn;     // column of the next pixel to deliver
extern uint16_t TgaFileRow;    // index, in file order, of the stored row last fetched
extern uint16_t TgaScreenRow;  // picture row of that stored row
// The shown columns of the stored row last fetched, decoded once per row into red, green and
// blue; room for every 16-bit column.
extern uint8_t TgaRowColours[3 * 65536];
// Fetches stored rows until one lies in the shown height and decodes its shown columns.
void TgaFetchShownRow();

inline void TgaNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (TgaColumn == 0) [[unlikely]]
    TgaFetchShownRow();
  x = TgaColumn;
  y = TgaScreenRow;
  const uint8_t* colour = TgaRowColours + 3 * uint32_t{TgaColumn};
  red = colour[0];
  green = colour[1];
  blue = colour[2];
  TgaColumn = uint16_t(TgaColumn + 1);
  if (TgaColumn == ViewState.ShownWidth) {
    TgaColumn = 0;
    TgaFileRow = uint16_t(TgaFileRow + 1);
  }
}
