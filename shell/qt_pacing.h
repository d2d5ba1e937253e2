#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "core/seams/pacing.h"

namespace kap::shell {

// The engine's timers and waits on the Qt event loop. A wait is a nested
// event loop, so timers, painting and clicks go on while a handler waits.
class QtPacing : public QObject, public Pacing {
 public:
  QtPacing();

  void PumpingDelay(int ms) override;
  void StartTimer(TimerId timer, int period_ms) override;
  void StopTimer(TimerId timer) override;
  bool TimerRunning(TimerId timer) const override;
  void SetTimerSink(TimerSink* sink) override { sink_ = sink; }

  // Runs after every tick and before every wait: the window redraws what
  // the engine changed.
  void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
  // How deep the waits are nested right now.
  int WaitDepth() const { return wait_depth_; }

  // At rest the publication ticks less often: after a second of ticks that
  // found nothing to do, once a second instead of ten times, until woken.
  // `idle` says whether the next tick would find nothing to do. Input and
  // writes to the store wake it (Wake); so do other timers, waits and
  // refreshes that left the publication something to do (WakeIfDue).
  void SetPublicationIdle(std::function<bool()> idle) { publication_idle_ = std::move(idle); }
  void Wake();
  void WakeIfDue();
  bool Resting() const { return resting_; }
  static constexpr int kRestingPeriodMs = 1000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fire(TimerId timer);

  std::array<QTimer, kTimerCount> timers_;
  TimerSink* sink_ = nullptr;
  std::function<void()> refresh_;
  int wait_depth_ = 0;
  std::function<bool()> publication_idle_;
  int publication_period_ = 0;  // as the engine asked
  int idle_ticks_ = 0;
  bool resting_ = false;
};

}  // namespace kap::shell
