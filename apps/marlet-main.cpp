/*
 * Hands MarletMain to RunOnLinux, whose result becomes the exit status.
 */
#include "hdrtool/marlet.h"
#include "host/linux/linux-main.h"

int main(int argc, char** argv) {
  return RunOnLinux(argc, argv, MarletMain, "Marlet", ProgramShows::TextOnly);
}
