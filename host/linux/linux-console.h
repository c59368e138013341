// The Linux console's part that the system does not call directly: the text screen cleared when
// the machine sets the text mode (the view closes first, then the terminal's screen is cleared
// and the cursor homed, on a terminal only).
#pragma once

void ClearTextScreen();
