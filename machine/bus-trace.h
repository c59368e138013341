// A trace of what the system's code does to the video hardware, in order: every access to the
// board's host registers, every write to an I/O port and every call of the video BIOS. Tests
// compare it with the register sequences that the driver must write.
//
//   TraceBus(&events)   from now on every event is appended to events; TraceBus(nullptr) stops
//
// While a trace runs, every host-register access leaves the inline path of board-bus.h, so that
// none is missed.
#pragma once

#include <cstdint>
#include <vector>

struct BusEvent {
  enum Kind : uint8_t { HostWrite, HostRead, PortOut, VideoBios };
  Kind What;
  uint32_t Address;  // PC address of the host register; the port; 10h for the BIOS
  uint16_t Value;    // the word written or read; the byte out; AX at the call
  bool operator==(const BusEvent&) const = default;
};

void TraceBus(std::vector<BusEvent>* into);
