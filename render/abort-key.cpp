/*
 * Polls once without waiting: ReadKey runs only after KeyWaiting reports a code, and an abort
 * leaves through FatalError, which does not return.
 */
#include "render/abort-key.h"

#include <cstdint>

#include "common/program-identity.h"
#include "common/short-string.h"
#include "platform/platform.h"

void CheckAbort() {
  if (!KeyWaiting()) return;
  const uint8_t code = ReadKey();  // one code per call, however many wait
  if (code == 0x1B || code == 'Q' || code == 'q') {
    FatalError(ToShortString("program aborted by user"), ShortString());
  }
}
