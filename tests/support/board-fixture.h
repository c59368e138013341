// What the display tests share: a fresh test double with a powered-on board, and short ways to
// write down the register sequences that the driver must produce.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "display/display-modes.h"
#include "display/host-interface.h"
#include "host/double/test-double.h"
#include "machine/board.h"
#include "machine/bus-trace.h"
#include "machine/machine.h"

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    InitDisplay();
  }
  void TearDown() override { TraceBus(nullptr); }
};

// A register sequence, written step by step as the driver's operations go.
struct Sequence {
  std::vector<BusEvent> Events;

  Sequence& Write(HostRegister hostRegister, uint16_t word) {
    Events.push_back({BusEvent::HostWrite, hostRegister, word});
    return *this;
  }
  Sequence& Read(HostRegister hostRegister, uint16_t word) {
    Events.push_back({BusEvent::HostRead, hostRegister, word});
    return *this;
  }
  Sequence& Address(uint16_t high, uint16_t low) {
    return Write(HSTADRL, low).Write(HSTADRH, high);
  }
  Sequence& Data(std::initializer_list<uint16_t> words) {
    for (const uint16_t word : words) Write(HSTDATA, word);
    return *this;
  }
  Sequence& Port(uint16_t port, uint8_t value) {
    Events.push_back({BusEvent::PortOut, port, value});
    return *this;
  }
  Sequence& Bios(uint16_t ax) {
    Events.push_back({BusEvent::VideoBios, 0x10, ax});
    return *this;
  }
};

// What run() does to the hardware, in order.
template <typename Action>
std::vector<BusEvent> Traced(Action run) {
  std::vector<BusEvent> events;
  TraceBus(&events);
  run();
  TraceBus(nullptr);
  return events;
}

inline uint16_t BoardWord(uint32_t bitAddress) {
  return BoardRead(bitAddress);
}

// Bit address of a pixel's word: rows of 16384 bits in modes 3 and 4, 8192 in the 8-bit modes.
inline uint32_t PixelBits(uint32_t x, uint32_t y, uint32_t size) {
  return y * (size == 8 ? 8192 : 16384) + x * size;
}

// gtest's failure messages show events this way.
inline void PrintTo(const BusEvent& e, std::ostream* os) {
  static const char* const kinds[] = {"write", "read", "port", "bios"};
  char text[64];
  std::snprintf(text, sizeof text, "%s %05Xh %04Xh", kinds[e.What], unsigned(e.Address),
                unsigned(e.Value));
  *os << text;
}
