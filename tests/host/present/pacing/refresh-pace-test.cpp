#include "host/present/pacing/refresh-pace.h"

#include <gtest/gtest.h>

namespace {
constexpr int64_t kMs = 1000000;
constexpr int64_t kSecond = 1000 * kMs;
constexpr int64_t t = 100 * kSecond;  // the last frame began here

RefreshPace Terminal(int64_t busy) {
  RefreshPace pace;
  pace.View = PacedView::Terminal;
  pace.Changed = true;
  pace.Last.Began = t;
  pace.Last.Busy = busy;
  pace.ChangedAt = t + busy;
  return pace;
}

RefreshPace Window(int64_t changedAt) {
  RefreshPace pace;
  pace.View = PacedView::Window;
  pace.Changed = true;
  pace.ChangedAt = changedAt;
  pace.Last.Began = t;
  return pace;
}

// Leaves LastBegan at its default, since no frame has been shown yet. A graphicsSince of -1 means
// text mode.
RefreshPace FirstShow(int64_t graphicsSince, int64_t changedAt) {
  RefreshPace pace;
  pace.Changed = true;
  pace.ChangedAt = changedAt;
  pace.GraphicsSince = graphicsSince;
  return pace;
}

// Takes the pace by value and returns the altered copy, so a row's change cannot reach another
// row.
template <typename Change>
RefreshPace With(RefreshPace pace, Change change) {
  change(pace);
  return pace;
}
}  // namespace

TEST(RefreshPace, TheTableOfCases) {
  const struct Case {
    const char* what;
    RefreshPace pace;
    int64_t due;
  } cases[] = {
      {"nothing changed: never", With(Terminal(2 * kMs), [](auto& p) { p.Changed = false; }),
       kNeverDue},
      {"a resize wants the picture: the usual pace",
       With(Terminal(2 * kMs), [](auto& p) { p.Changed = false, p.RedrawWanted = true; }),
       t + 2 * kMs + kRefreshNanos},
      {"a quick drawing: 60 frames a second", Terminal(2 * kMs), t + 2 * kMs + kRefreshNanos},
      {"a drawing on a slow link: three times the last frame's cost after it", Terminal(300 * kMs),
       t + 1200 * kMs},
      {"stopped 5 s during a frame, then continued: due at once",
       With(Terminal(300 * kMs), [](auto& p) { p.Last.StoppedSince = true; }), t + 300 * kMs},
      {"... and were the stop counted in its cost, still no later than now",
       With(Terminal(5300 * kMs), [](auto& p) { p.Last.StoppedSince = true; }), t + 5300 * kMs},
      {"a key after a 17 s frame: as soon as the terminal has taken it",
       With(Terminal(17 * kSecond), [](auto& p) { p.KeySince = true; }), t + 17 * kSecond},
      {"a key after a quick frame: at once",
       With(Terminal(2 * kMs), [](auto& p) { p.KeySince = true; }), t + 2 * kMs},
      {"window: a picture that stood, 4 ms after the last", Window(t - kMs),
       t + kQuickRefreshNanos},
      {"window: a change long after the last, once it stands", Window(t + 9 * kMs),
       t + 9 * kMs + kStoodNanos},
      {"window: a drawing that never stands, 60 frames a second", Window(t + 20 * kMs),
       t + kRefreshNanos},
      {"first picture: in text mode, never", FirstShow(-1, t), kNeverDue},
      {"first picture: once it has stood", FirstShow(t, t + kMs), t + kMs + kStoodNanos},
      {"first picture: a slow drawing after a tenth of a second", FirstShow(t, t + 150 * kMs),
       t + kFirstShowNanos},
  };
  for (const Case& c : cases) EXPECT_EQ(NextRefreshDue(c.pace), c.due) << c.what;
}
