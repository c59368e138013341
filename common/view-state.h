// The viewer's program-wide state record and the image formats.
//
// ViewState is one record for the whole run; each field has fixed writers (noted below) and is
// read freely. ResetViewState, the start-up step, gives it its start values and allocates the
// colour map block once; nothing resets it later, so statistics and display flags carry on
// across every re-drawing.
//
// FileName is the whole name, so that the file opened is the one named; the texts that show it
// show its first 255 characters, as a ShortString holds.
//
// Invariant: FullColour is true exactly when GreyMode is false and ShowRed, ShowGreen and ShowBlue
// are all true.
#pragma once

#include <cstdint>
#include <string>

#include "common/short-string.h"

enum ImageFormat : uint8_t { ifTga = 0, ifRaw = 1, ifPic = 2, ifPxl = 3 };

// The Targa colour map: 16,385 entries of three bytes (red, green, blue), entry k at byte 3k.
constexpr uint32_t kColourMapEntries = 16385;
constexpr uint32_t kColourMapBytes = 3 * kColourMapEntries;

struct ViewStateRecord {
  uint8_t* ColourMap = nullptr;  // zero-filled block, filled by the Targa reader; may be absent
  std::string FileName;          // argument 1 whole, as typed (SelectImageFile)
  uint16_t ImageWidth = 0;       // size as the file's header gives it (render loops)
  uint16_t ImageHeight = 0;
  uint16_t ShownWidth = 0;  // the part drawn (render loops)
  uint16_t ShownHeight = 0;
  uint16_t WindowX = 0;  // screen position of the picture's top-left corner
  uint16_t WindowY = 0;
  uint8_t PixelDepth = 0;            // Targa: the header's pixel depth; other formats: 24
  ImageFormat Format = ifTga;        // SelectImageFile
  uint8_t RedMin = 255, RedMax = 0;  // statistics (the colour statistics sampler)
  uint8_t GreenMin = 255, GreenMax = 0;
  uint8_t BlueMin = 255, BlueMax = 0;
  uint8_t GreyMin = 255, GreyMax = 0;
  uint32_t ColourCount = 0;  // distinct colours counted; 0 at the end means incomplete
  bool TreeFull = false;     // the colour tree ran out of nodes; counting stopped
  bool ShowRed = true;       // display flags (the view loop)
  bool ShowGreen = true;
  bool ShowBlue = true;
  bool FullColour = true;
  bool GreyMode = false;
  bool EightBitData = true;  // raw and pic channel values use 8 bits (false: 6 bits)
};

extern ViewStateRecord ViewState;

void ResetViewState();
