#include "testing/virtual_clock.h"

#include <algorithm>

namespace kap::testing {

void VirtualClock::PumpingDelay(int ms) {
  if (on_wait) on_wait();
  const std::int64_t target = now_ms_ + std::max(ms, 0);
  for (;;) {
    int next = -1;
    for (int i = 0; i < kTimerCount; ++i) {
      const Timer& t = timers_[i];
      if (t.running && t.due_ms <= target && (next < 0 || t.due_ms < timers_[next].due_ms)) {
        next = i;
      }
    }
    if (next < 0) break;
    Timer& t = timers_[next];
    now_ms_ = std::max(now_ms_, t.due_ms);
    t.due_ms += t.period_ms;
    // A handler may itself wait; that nested wait moves the clock on and
    // fires what falls due meanwhile, as a message loop inside a handler does.
    if (sink_ != nullptr) sink_->OnTimer(static_cast<TimerId>(next));
  }
  now_ms_ = std::max(now_ms_, target);
}

void VirtualClock::StartTimer(TimerId timer, int period_ms) {
  Timer& t = timers_[static_cast<int>(timer)];
  if (t.running) return;
  t.running = true;
  t.period_ms = std::max(period_ms, 1);
  t.due_ms = now_ms_ + t.period_ms;
}

void VirtualClock::StopTimer(TimerId timer) {
  timers_[static_cast<int>(timer)].running = false;
}

bool VirtualClock::TimerRunning(TimerId timer) const {
  return timers_[static_cast<int>(timer)].running;
}

}  // namespace kap::testing
