#include "viewer/pictor.h"

#include "common/command-line.h"
#include "common/file-selection.h"
#include "display/display-modes.h"
#include "platform/platform.h"
#include "viewer/banner.h"
#include "viewer/statistics-report.h"
#include "viewer/view-loop.h"
#include "viewer/viewer-start.h"

void ShowUsage() {
  ShowBanner();
  ConsoleText(ConsoleStream::Output,
              "Usage: pictor <file>\n"
              "\n"
              "The file format will be determined from the extension:\n"
              "   *.tga  --  Targa file\n"
              "   *.pxl  --  'Pixel' file\n"
              "   *.raw  --  QRT output file\n"
              "   *.pic  --  MTV output file\n");
  EndProgram(0);
}

void PictorMain() {
  StartViewer();
  if (ArgumentCount() != 1 || AsksForUsage()) ShowUsage();
  if (AsksForVersion()) {
    ShowBanner();
    EndProgram(0);
  }
  // The desktop sent the file here by the MIME type of its name's last extension.
  if (NamedByDesktop()) {
    SelectImageFileByLastExtension();
  } else {
    SelectImageFile();
  }
  DrawFirstPicture();
  ViewLoop();
  SetMode(1);
  ReportStatistics();
  EndProgram(0);
}
