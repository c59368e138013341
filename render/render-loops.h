// The render loops: one drawing of the current image file, one loop per format.
//
//   RenderTarga()   Targa: mode 3 for 15- and 16-bit colours (the map entry size decides for
//                   colour-mapped types 1 and 9, else the pixel depth), then centred and clipped
//   RenderRaw()     QRT raw: centred and clipped; 6-bit data widened when EightBitData is false
//   RenderPic()     MTV pic: from the screen's top-left corner, cut to the screen when larger;
//                   6-bit data widened when EightBitData is false
//   RenderPxl()     Pixel pxl: from the screen's top-left corner (always 512 × 480)
//
// A drawing: open the file, read its header, write ImageWidth, ImageHeight, PixelDepth (24 for
// every format but Targa), ShownWidth, ShownHeight, WindowX and WindowY into the ViewState, then
// pull ShownWidth × ShownHeight pixels from the reader, one run of the display driver per row,
// starting at screen row WindowY plus the picture row the reader reports; CheckAbort after every
// row; close. The file is read again from its first byte on every drawing, and the screen is not
// cleared: a re-drawing overwrites the window in place.
//
// The direct path (each pixel straight to PutNextPixel) while FullColour holds, else PutColour;
// the choice, and the choice of widening, is made once per drawing. Widening keeps the low 8 bits
// of 4 × v: 63 becomes 252, 100 wraps to 144.
#pragma once

void RenderTarga();
void RenderRaw();
void RenderPic();
void RenderPxl();
