/*
 * Starts or stops a bus trace, setting the event list, fast-path limit and traced flag together so
 * that they agree.
 */
#include "machine/bus-trace.h"

#include "machine/board-bus.h"
#include "machine/machine.h"

void TraceBus(std::vector<BusEvent>* into) {
  TheMachine.Trace = into;
  TheMachine.Port.FastLimit = into != nullptr ? 0 : board_bus::kDisplayBits;
  TheMachine.Port.Traced = into != nullptr;
}
