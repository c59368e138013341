// The hosts' one clock: the one part of host/present that reads anything. The pace of the
// picture's refreshes is worked out from its readings in pacing/refresh-pace.h.
//
//   MonotonicNanos   nanoseconds on the system's monotonic clock (never set back)
#pragma once

#include <time.h>

#include <cstdint>

inline int64_t MonotonicNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}
