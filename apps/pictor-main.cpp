/*
 * Hands PictorMain to RunOnLinux, marked as showing pictures; its result is the exit status.
 */
#include "host/linux/linux-main.h"
#include "viewer/pictor.h"

int main(int argc, char** argv) {
  return RunOnLinux(argc, argv, PictorMain, "Pictor", ProgramShows::Pictures);
}
