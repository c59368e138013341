// The signals that end the program: each restores the terminal (the picture's view first), then
// ends the program as the signal itself would.
#pragma once

void InstallSignalRestore();  // SIGINT, SIGTERM, SIGHUP
