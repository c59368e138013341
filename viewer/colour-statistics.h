// The colour statistics, gathered in the view loop's idle time.
//
// Owns the scan position: ScanX, ScanY (the next pixel to read) and ScanComplete. The scan reads
// the shown window back from the screen with GetPixel, row by row from the top, each row left to
// right, exactly once; it pauses while FullColour is false and carries on across re-drawings.
// Per pixel: the colour (shifted right by two when EightBitData is false, back to the file's
// 6-bit scale) goes into the record of colours (colour-tree.h); a colour not seen before (or
// not counted, the record being full) updates RedMin ... BlueMax and, through GreyValue, GreyMin
// and GreyMax.
//
//   StartStatistics()      the view loop's start: an empty record and the scan at WindowX,
//                          WindowY; a window with no rows or no columns is complete at once
//                          (nothing to read, no beeps)
//   CollectStatistics()    reads pixels until a key is waiting, the scan is complete or
//                          FullColour is false; two beeps when the last pixel has been read
//   Beep()                 440 Hz for 200 ms on the PC speaker
//
// A key is polled before every pixel, so a key waits for at most one pixel's work.
#pragma once

#include <cstdint>

extern uint16_t ScanX;
extern uint16_t ScanY;
extern bool ScanComplete;

void StartStatistics();
void CollectStatistics();
void Beep();
