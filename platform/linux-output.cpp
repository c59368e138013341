// Headless output: no picture is shown anywhere. (The window and terminal views replace this.)
#include "platform/linux-output.h"

void StartOutput(std::string_view) {}
void OutputPoll() {}
bool OutputWindowOpen() { return false; }
bool OutputTakeKey(uint8_t&) { return false; }
void OutputTextMode() {}
void OutputRestoreFromSignal() {}
bool OutputToneAvailable() { return false; }
void OutputTone(uint16_t, bool) {}
