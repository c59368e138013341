// Where a picture stands on the screen.
//
//   PlaceWindow()    ShownWidth, ShownHeight, WindowX, WindowY from ImageWidth, ImageHeight and
//                    the current mode's ScreenWidth and ScreenHeight: a smaller picture centred
//                    (the odd pixel of space to the right and below), a larger one cut to the
//                    screen and shown from its top-left corner
//
// Used by the Targa and QRT raw loops, after the Targa loop's switch of display mode.
#pragma once

void PlaceWindow();
