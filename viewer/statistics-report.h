// The statistics report, printed in text mode at the end of a run.
//
//   ReportStatistics()    the banner, the file name, the shown size (" (clipped)" when it differs
//                         from the file's), the pixel size, the number of colours (">" in front
//                         when the colour record was full) and the box-drawn table of minimum and
//                         maximum of red, green, blue and grey: 23 lines. When the statistics
//                         were not completed (ColourCount 0) it stops after the pixel size and
//                         ends the program with "program stopped before statistics were
//                         completed".
//
// The frame is code page 437 box drawing (DAh, C2h, BFh, C4h, B3h, C3h, C5h, B4h, C0h, C1h, D9h);
// the table's values stand right-aligned in 7 characters under the header words.
#pragma once

void ReportStatistics();
