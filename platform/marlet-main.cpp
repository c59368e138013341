/*
 * Passes MarletMain to RunOnLinux, whose result becomes the exit code.
 */
#include "hdrtool/marlet.h"
#include "platform/linux-main.h"

int main(int argc, char** argv) { return RunOnLinux(argc, argv, MarletMain); }
