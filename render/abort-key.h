// The abort key of a drawing.
//
//   CheckAbort()    takes at most one waiting key code; Esc (1Bh) or Q in either case ends the
//                   program with "program aborted by user", any other code is dropped
//
// The render loops call it after every drawn row and the grey conversion after every converted
// row, never inside a run. A key that arrives during a drawing is thus noticed at the end of the
// row and lost to the view loop unless it aborts.
#pragma once

void CheckAbort();
