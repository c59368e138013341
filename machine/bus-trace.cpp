#include "machine/bus-trace.h"

#include "machine/board-bus.h"

std::vector<BusEvent>* BusTrace = nullptr;

void TraceBus(std::vector<BusEvent>* into) {
  BusTrace = into;
  board_bus::Port.FastLimit = into != nullptr ? 0 : board_bus::kDisplayBits;
}
