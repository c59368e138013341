// The Linux console's part that the system does not call directly: the text screen cleared when
// the machine sets the text mode (the view closes first, then the terminal's screen is cleared
// and the cursor homed, on a terminal only), and the flush of standard output.
#pragma once

void ClearTextScreen();
// Writes out what standard output holds; a failure ends the program (StandardOutputFailed).
void FlushStandardOutput();
// The same, giving 0 or the failing write's error number, for the ways out that report an error
// of their own.
int TryFlushStandardOutput();
