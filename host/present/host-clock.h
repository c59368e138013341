// The hosts' one clock and their one refresh pace.
//
//   MonotonicNanos   nanoseconds on the system's monotonic clock (never set back)
//   kRefreshNanos    the least time between two refreshes of a shown picture: 1/60 s
#pragma once

#include <time.h>

#include <cstdint>

inline int64_t MonotonicNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

inline constexpr int64_t kRefreshNanos = 1000000000 / 60;
