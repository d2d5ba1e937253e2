#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/seams/pacing.h"

namespace kap::testing {

// Virtual time for headless runs: a delay advances the clock and fires every
// timer that falls due on the way, in time order (timers due together fire
// in TimerId order). Nothing ever sleeps.
class VirtualClock : public Pacing {
 public:
  void PumpingDelay(int ms) override;
  void StartTimer(TimerId timer, int period_ms) override;
  void StopTimer(TimerId timer) override;
  bool TimerRunning(TimerId timer) const override;
  void SetTimerSink(TimerSink* sink) override { sink_ = sink; }

  std::int64_t NowMs() const { return now_ms_; }

  // Called as every delay begins: a test's way to click during a wait.
  std::function<void()> on_wait;

 private:
  struct Timer {
    bool running = false;
    int period_ms = 0;
    std::int64_t due_ms = 0;
  };
  std::array<Timer, kTimerCount> timers_{};
  TimerSink* sink_ = nullptr;
  std::int64_t now_ms_ = 0;
};

}  // namespace kap::testing
