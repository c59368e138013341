#include "readers/targa-reader.h"

#include <cstring>

#include "common/program-identity.h"
#include "platform/platform.h"

// The messages of the Targa reader, spelled as the programs print them.
static const char kIllegalMapEntrySize[] = "illegal color map entry size: %1";
static const char kIllegalPixelSize[] = "illegal pixel size: %1";
static const char kFormatNotSupported[] = "targa format %1 not supported";
static const char kNoColourMapMemory[] = "not enough memory for the color map";

// The longest stored row a 16-bit width can describe, in bytes of its widest pixel.
constexpr uint32_t kLongestRow = 65536u * 4u;

static ByteFile tgaFile;
static uint8_t TgaImageType;
static uint8_t TgaMapEntrySize;
static uint8_t TgaPixelDepth;
static uint8_t TgaInterleave;
static bool TgaBottomUp;
static uint16_t TgaRunCount;
static uint16_t TgaRunRepeat;
static uint8_t TgaRunPixel[4];
static uint8_t TgaRow[kLongestRow];

uint16_t TgaColumn;
uint16_t TgaFileRow;
uint16_t TgaScreenRow;
uint8_t TgaRowColours[3 * 65536];

static uint16_t Word(const uint8_t* bytes) {
  return uint16_t(bytes[0] | bytes[1] << 8);
}

[[noreturn]] static void FailWithNumber(const char* messageTemplate, uint8_t value) {
  FatalError(ToShortString(messageTemplate), NumToText(value, 1, ' '));
}

void TgaOpen(std::string_view name) {
  AssignByteFile(tgaFile, name);
  ResetByteFile(tgaFile);
}

void TgaClose() {
  CloseByteFile(tgaFile);
}

static uint8_t ReadByte() {
  uint8_t byte;
  ReadBytes(tgaFile, &byte, 1);
  return byte;
}

// Entry k of ColourMap gets red, green, blue; entries past the block are read and dropped.
static void StoreMapEntry(uint16_t k, uint8_t red, uint8_t green, uint8_t blue) {
  if (k >= kColourMapEntries) return;
  uint8_t* entry = ViewState.ColourMap + 3 * uint32_t{k};
  entry[0] = red;
  entry[1] = green;
  entry[2] = blue;
}

// 0RRRRRGG GGGBBBBB, stored lo then hi; bit 15 ignored, values 0 to 31.
static void Split16(uint8_t lo, uint8_t hi, uint8_t* rgb) {
  rgb[0] = uint8_t((hi & 0x7C) >> 2);
  rgb[1] = uint8_t(((lo & 0xE0) >> 5) + ((hi & 0x03) << 3));
  rgb[2] = uint8_t(lo & 0x1F);
}

// One read per byte of the map, one to four per entry.
static void TgaReadColourMap(const TgaHeader& header) {
  if (ViewState.ColourMap == nullptr) FatalError(ToShortString(kNoColourMapMemory), {});
  for (uint16_t i = 0; i < header.MapLength; ++i) {
    const uint16_t k = uint16_t(header.MapFirst + i);
    uint8_t rgb[3];
    switch (header.MapEntrySize) {
      case 8:
        rgb[0] = rgb[1] = rgb[2] = ReadByte();
        break;
      case 15:
      case 16: {
        const uint8_t lo = ReadByte();
        const uint8_t hi = ReadByte();
        Split16(lo, hi, rgb);
        break;
      }
      case 24:
      case 32:
        rgb[0] = ReadByte();
        rgb[1] = ReadByte();
        rgb[2] = ReadByte();
        if (header.MapEntrySize == 32) ReadByte();
        break;
      default:
        FailWithNumber(kIllegalMapEntrySize, header.MapEntrySize);
    }
    StoreMapEntry(k, rgb[0], rgb[1], rgb[2]);
  }
}

void TgaReadHeader(TgaHeader& header) {
  ResetByteFile(tgaFile);
  uint8_t bytes[18];
  ReadBytes(tgaFile, bytes, sizeof bytes);
  header.IdLength = bytes[0];
  header.MapType = bytes[1];
  header.ImageType = bytes[2];
  header.MapFirst = Word(bytes + 3);
  header.MapLength = Word(bytes + 5);
  header.MapEntrySize = bytes[7];
  header.OriginX = Word(bytes + 8);
  header.OriginY = Word(bytes + 10);
  header.Width = Word(bytes + 12);
  header.Height = Word(bytes + 14);
  header.PixelDepth = bytes[16];
  header.Descriptor = bytes[17];
  if (header.IdLength != 0) {
    uint8_t scratch[255];
    ReadBytes(tgaFile, scratch, header.IdLength);
  }
  TgaImageType = header.ImageType;
  TgaPixelDepth = header.PixelDepth;
  TgaMapEntrySize = header.MapEntrySize;
  TgaBottomUp = (header.Descriptor & kTopRowFirst) == 0;
  TgaInterleave = header.Descriptor >> kInterleaveShift;
  if (header.ImageType == 1 || header.ImageType == 9) TgaReadColourMap(header);
  TgaColumn = 0;
  TgaFileRow = 0;
  TgaRunCount = 0;
  TgaRunRepeat = 0;
}

// ---------------------------------------------------------------------------------------------
// Pixel decoding

// How a stored row turns into colours; chosen at every stored-row fetch.
enum TgaPixelKind : uint8_t { tkMap8, tkMap16, tkRgb16, tkRgb24, tkRgb32, tkGrey };

// Checks the type and depth of the file as each stored row is read; gives the bytes per stored
// pixel and the kind of pixel, or ends the program with the message of the combination.
static uint8_t TgaCheckedPixelBytes(TgaPixelKind& kind) {
  switch (TgaImageType) {
    case 1:
    case 9:
      if (TgaPixelDepth == 8) {
        kind = tkMap8;
        return 1;
      }
      if (TgaPixelDepth == 15 || TgaPixelDepth == 16) {
        kind = tkMap16;
        return 2;
      }
      FailWithNumber(kIllegalPixelSize, TgaPixelDepth);
    case 2:
    case 10:
      if (TgaPixelDepth == 15 || TgaPixelDepth == 16) {
        kind = tkRgb16;
        return 2;
      }
      if (TgaPixelDepth == 24) {
        kind = tkRgb24;
        return 3;
      }
      if (TgaPixelDepth == 32) {
        kind = tkRgb32;
        return 4;
      }
      FailWithNumber(kIllegalPixelSize, TgaPixelDepth);
    case 3:
    case 11:
      kind = tkGrey;
      return 1;
    default:
      FailWithNumber(kFormatNotSupported, TgaImageType);
  }
}

// One read of the shown columns of an uncompressed stored row, and a seek past the rest of it:
// the columns from ShownWidth on are never delivered, but a row that the file cuts short ends
// the run before any of its pixels, as the read of the whole row would. The products are taken in
// full, so a wide row is never cut short.
static void TgaReadRow(uint8_t n) {
  const uint32_t shown = uint32_t{n} * ViewState.ShownWidth;
  ReadBytes(tgaFile, TgaRow, shown);
  SkipBytes(tgaFile, uint32_t{n} * ViewState.ImageWidth - shown);
}

// An uncompressed stored row that is not shown, passed over by a seek.
static void TgaSkipRow(uint8_t n) {
  SkipBytes(tgaFile, uint32_t{n} * ViewState.ImageWidth);
}

// Copies a stored value into its slot of TgaRow; of a 4-byte value only the colour bytes.
static void PutRunPixel(uint8_t* slot, uint8_t n) {
  slot[0] = TgaRunPixel[0];
  if (n >= 2) slot[1] = TgaRunPixel[1];
  if (n >= 3) slot[2] = TgaRunPixel[2];
}

// Decodes ImageWidth pixels of packet data into TgaRow: one read per packet header and one per
// stored value. The packet state carries on into the next stored row.
static void TgaReadRleRow(uint8_t n) {
  uint8_t* slot = TgaRow;
  uint32_t left = ViewState.ImageWidth;
  while (left > 0) {
    if (TgaRunCount == 0) {
      const uint8_t h = ReadByte();
      TgaRunRepeat = (h & kRunPacket) != 0;
      TgaRunCount = uint16_t((h & kPacketCountMask) + 1);
      ReadBytes(tgaFile, TgaRunPixel, n);
    } else if (TgaRunRepeat == 0) {
      ReadBytes(tgaFile, TgaRunPixel, n);
    }
    TgaRunCount = uint16_t(TgaRunCount - 1);
    PutRunPixel(slot, n);
    slot += n;
    --left;
    // The rest of a run packet needs no reads: fill as much of it as the row takes.
    if (TgaRunRepeat != 0) {
      for (; TgaRunCount > 0 && left > 0; --left, slot += n) {
        PutRunPixel(slot, n);
        TgaRunCount = uint16_t(TgaRunCount - 1);
      }
    }
  }
}

// The picture row of stored row TgaFileRow; all arithmetic wraps at 16 bits as stored values do.
static void TgaMapRow() {
  const uint16_t r = TgaFileRow;
  const uint16_t h = ViewState.ImageHeight;
  uint16_t s = r;
  if (TgaInterleave == kInterleaveFourWay) {
    if (uint16_t(4 * r) < h) {
      s = uint16_t(4 * r);
    } else if (uint16_t(2 * r) < h) {
      s = uint16_t(4 * uint16_t(r - h / 4) + 1);
    } else if (uint16_t(4 * r) < uint16_t(3 * h)) {
      s = uint16_t(4 * uint16_t(r - h / 2) + 2);
    } else {
      s = uint16_t(4 * uint16_t(r - h / 2 - h / 4) + 3);
    }
  } else if (TgaInterleave == kInterleaveTwoWay) {
    if (uint16_t(2 * r) < h) {
      s = uint16_t(2 * r);
    } else {
      s = uint16_t(2 * uint16_t(r - h / 2) + 1);
    }
  }
  if (TgaBottomUp) s = uint16_t(h - s - 1);
  TgaScreenRow = s;
}

// Turns the shown columns of TgaRow into red, green and blue, once per delivered row.
static void TgaDecodeShownColumns(TgaPixelKind kind) {
  const uint32_t shown = ViewState.ShownWidth;
  const uint8_t* map = ViewState.ColourMap;  // present for types 1 and 9 (TgaReadColourMap)
  const uint8_t* in = TgaRow;
  uint8_t* out = TgaRowColours;
  switch (kind) {
    case tkMap8:
      for (uint32_t c = 0; c < shown; ++c, out += 3) std::memcpy(out, map + 3 * in[c], 3);
      break;
    case tkMap16:
      for (uint32_t c = 0; c < shown; ++c, in += 2, out += 3) {
        const uint32_t k = Word(in);  // all 16 bits, bit 15 included
        if (k < kColourMapEntries) {
          std::memcpy(out, map + 3 * k, 3);
        } else {
          out[0] = out[1] = out[2] = 0;
        }
      }
      break;
    case tkRgb16:
      for (uint32_t c = 0; c < shown; ++c, in += 2, out += 3) Split16(in[0], in[1], out);
      break;
    case tkRgb24:
      std::memcpy(out, in, 3 * shown);
      break;
    case tkRgb32:
      for (uint32_t c = 0; c < shown; ++c, in += 4, out += 3) std::memcpy(out, in, 3);
      break;
    case tkGrey:
      for (uint32_t c = 0; c < shown; ++c, out += 3) out[0] = out[1] = out[2] = in[c];
      break;
  }
}

// A stored row's picture row does not depend on its bytes, so it is known before the row is
// read: an uncompressed row that is not shown is passed over by a seek, unread. A seek counts as
// a read of what it passes over, so a file that lacks any of those bytes ends with error 100
// right there, as the row's read would have. Run-length rows are decoded whether shown or not,
// to keep the packet stream in step.
void TgaFetchShownRow() {
  TgaPixelKind kind;
  for (bool first = true;; first = false) {
    const uint8_t n = TgaCheckedPixelBytes(kind);
    if (!first) TgaFileRow = uint16_t(TgaFileRow + 1);
    TgaMapRow();
    const bool shown = TgaScreenRow < ViewState.ShownHeight;
    if (TgaImageType >= 9) {
      TgaReadRleRow(n);
    } else if (shown) {
      TgaReadRow(n);
    } else {
      TgaSkipRow(n);
    }
    if (shown) break;
  }
  TgaDecodeShownColumns(kind);
}
