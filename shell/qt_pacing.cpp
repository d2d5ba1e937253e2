#include "shell/qt_pacing.h"

#include <QEventLoop>

namespace kap::shell {

QtPacing::QtPacing() {
  for (int i = 0; i < kTimerCount; ++i) {
    const auto id = static_cast<TimerId>(i);
    // The dice's 75 ms steps want their rhythm; the second ticks do not.
    const bool die = id == TimerId::Die1Roll || id == TimerId::Die2Roll ||
                     id == TimerId::Lottery1Roll || id == TimerId::Lottery2Roll;
    timers_[i].setTimerType(die ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(&timers_[i], &QTimer::timeout, this, [this, id] { Fire(id); });
  }
}

void QtPacing::Fire(TimerId timer) {
  if (sink_ != nullptr) sink_->OnTimer(timer);
  if (refresh_) refresh_();
}

void QtPacing::PumpingDelay(int ms) {
  if (refresh_) refresh_();
  QEventLoop loop;
  QTimer done;
  done.setSingleShot(true);
  done.setTimerType(Qt::PreciseTimer);
  QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
  done.start(ms < 0 ? 0 : ms);
  ++wait_depth_;
  loop.exec();
  --wait_depth_;
}

void QtPacing::StartTimer(TimerId timer, int period_ms) {
  QTimer& t = timers_[static_cast<int>(timer)];
  // Like a window timer, starting a running one keeps its phase.
  if (t.isActive() && t.interval() == period_ms) return;
  t.start(period_ms);
}

void QtPacing::StopTimer(TimerId timer) {
  timers_[static_cast<int>(timer)].stop();
}

bool QtPacing::TimerRunning(TimerId timer) const {
  return timers_[static_cast<int>(timer)].isActive();
}

}  // namespace kap::shell
