#include "viewer/banner.h"

#include "platform/platform.h"

void ShowBanner() {
  ConsoleText(ConsoleStream::Output,
              "Pictor image viewer  Version 1.00.\n"
              "Copyright (c) 2026 the Pictor authors.\n"
              "\n");
}
