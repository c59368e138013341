#include "host/present/pacing/refresh-pace.h"

#include <algorithm>

int64_t NextRefreshDue(const RefreshPace& pace) {
  if (!pace.Changed && !pace.RedrawWanted) return kNeverDue;
  const int64_t stood = pace.ChangedAt + kStoodNanos;
  const int64_t busy = std::max<int64_t>(pace.Last.Busy, 0);
  const int64_t ended = pace.Last.Began + busy;
  switch (pace.View) {
    case PacedView::None:
      if (pace.GraphicsSince < 0) return kNeverDue;
      return std::min(stood, pace.GraphicsSince + kFirstShowNanos);
    case PacedView::Window:
      return std::min(ended + kRefreshNanos, std::max(stood, ended + kQuickRefreshNanos));
    case PacedView::Terminal:
      break;
  }
  if (pace.Last.StoppedSince || pace.KeySince) return ended;
  return ended + std::max(kRefreshNanos, kCostFactor * busy);
}
