#include "viewer/banner.h"

#include "platform/platform.h"

void ShowBanner() {
  ConsoleText(ConsoleStream::Output, "Pictor image viewer  Version " PICTOR_VERSION
                                     ".\n"
                                     "Copyright (c) 2026 the Pictor authors.\n"
                                     "\n");
}
