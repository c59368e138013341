#include "hdrtool/marlet.h"

#include "common/file-selection.h"
#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "platform/platform.h"

void ShowMarletBanner() {
  ConsoleText(ConsoleStream::Output,
              "Marlet targa header display program  Version 1.00.\n"
              "Copyright (c) 2026 the Pictor authors.\n"
              "\n");
}

void MarletMain() {
  InitDisplay();
  StartProgramIdentity();
  ResetViewState();
  if (ArgumentCount() != 1) {
    ShowMarletBanner();
    ConsoleText(ConsoleStream::Output, "Usage: marlet <file>\n");
    EndProgram(0);
  }
  SelectImageFile();
  EndProgram(0);
}
