// When the shown picture is refreshed next: one rule for the window and the terminal, from the
// times the host has measured, so that it can be tested as a table.
//
//   NextRefreshDue(pace)   the monotonic time (ns) at which the next frame is due, kNeverDue
//                          while there is nothing to show or the last frame is still being
//                          written; a frame due at or before now is shown now
//
// Before the first frame (no view open), a picture is shown once it has stood (not changed for
// kStoodNanos) or has been drawn for kFirstShowNanos, so that a slow drawing appears row by
// row. Then at most 60 frames a second, counted from the end of the last; in the window a
// picture that has stood is shown kQuickRefreshNanos after the last. On the terminal a frame's
// busy time (made, written and taken by the terminal; the time the process was stopped never
// counts) paces a drawing in progress: the next begins kCostFactor times that after the last
// ended, so the picture takes at most a quarter of the program's time on a slow link. A
// one-off change does not wait for that: the change that follows a key, and the whole picture
// after the process was stopped and continued, are due as soon as the terminal has taken the
// frame before (a show returns once the terminal has taken all of its frame, so none is ever
// being written when the next is paced).
#pragma once

#include <cstdint>

inline constexpr int64_t kRefreshNanos = 1000000000 / 60;
inline constexpr int64_t kStoodNanos = 500000;
inline constexpr int64_t kQuickRefreshNanos = 4000000;
inline constexpr int64_t kFirstShowNanos = 100000000;
inline constexpr int kCostFactor = 3;
inline constexpr int64_t kNeverDue = INT64_MAX;

enum class PacedView { None, Window, Terminal };

// The last show of a view, as each view measures it: when it began, how long it was busy
// (made, written and taken; the time the process was stopped not counted), and whether the
// process was stopped and continued since it began.
struct ShowTimes {
  int64_t Began = 0;
  int64_t Busy = 0;
  bool StoppedSince = false;
};

struct RefreshPace {
  PacedView View = PacedView::None;  // None: no picture shown yet
  bool Changed = false;              // the picture changed since the last frame
  bool RedrawWanted = false;         // the view wants the picture again (resized, continued)
  int64_t ChangedAt = 0;             // when the picture last changed, or the last frame ended
  int64_t GraphicsSince = -1;        // None: when a graphics mode was first seen, -1 in text
  ShowTimes Last;                    // the last frame's
  bool KeySince = false;             // a key was read since it began
};

int64_t NextRefreshDue(const RefreshPace& pace);
