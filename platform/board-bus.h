// The graphics board's host registers as the PC sees them, in segment C000h: HSTDATA at C7000h,
// HSTCTL at C7D00h, HSTADRL at C7E00h, HSTADRH at C7F00h. The emulated board behind them lives in
// board.h; these two calls are the whole of what the display driver may use.
#pragma once

#include <cstdint>

uint16_t HostBusRead(uint32_t pcAddress);
void HostBusWrite(uint32_t pcAddress, uint16_t word);
