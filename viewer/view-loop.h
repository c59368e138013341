// The interactive view loop: keys change how the picture is shown until Esc or Q.
//
//   RenderImage()    one drawing of the file by the render loop of ViewState.Format (none for
//                    any other value); the screen is not cleared first
//   ViewLoop()       statistics in the idle time, then one key at a time, until Esc or Q; at the
//                    end ColourCount becomes 0 unless the statistics were completed
//   GreyInPlace()    the shown window turned grey on the screen, pixel by pixel with GreyValue,
//                    CheckAbort after every row; the file is not read
//
// Keys, letters folded to upper case; any other code is ignored:
//   Esc, Q    leave the loop
//   6, 8      raw and pic files only: 6-bit or 8-bit channel data, then a re-drawing (also when
//             the data width does not change)
//   R, G, B   the channel rule for ShowRed, ShowGreen or ShowBlue, then a re-drawing
//   C         the colour rule, then a re-drawing when FullColour now holds, else GreyInPlace
// Channel rule: from full colour the channel is hidden; from grey it is hidden and grey ends;
// otherwise it is inverted. Colour rule: full colour becomes grey, grey ends, hidden channels are
// all shown again. Both end with FullColour = not GreyMode and all three channels shown.
#pragma once

void RenderImage();
void ViewLoop();
void GreyInPlace();
