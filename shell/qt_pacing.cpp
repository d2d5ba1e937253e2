/*
 * Drives the engine's timers with one QTimer per TimerId, passing each tick to the sink and then
 * to the refresh callback. After ten idle ticks in a row, the publication timer slows to
 * kRestingPeriodMs. Wake puts it back on the engine's period. Wake is reached from input and
 * window events seen through an application-wide event filter, from ticks that found work, and
 * through WakeIfDue. PumpingDelay waits inside a nested event loop and counts how deep the waits
 * are nested.
 */
#include "shell/qt_pacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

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
  // The filter is installed only when an application object already exists at construction.
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

// Ten quiet ticks: a second with nothing to publish.
constexpr int kIdleTicksBeforeResting = 10;

}  // namespace

void QtPacing::Fire(TimerId timer) {
  if (sink_ != nullptr) sink_->OnTimer(timer);
  if (timer == TimerId::Publication) {
    const bool idle = publication_idle_ && publication_idle_();
    // Any busy tick resets the count. At a 100 ms period, ten idle ticks in a row (one second)
    // switch the timer to resting.
    idle_ticks_ = idle ? idle_ticks_ + 1 : 0;
    QTimer& t = timers_[static_cast<int>(TimerId::Publication)];
    if (!idle) {
      Wake();
    } else if (!resting_ && idle_ticks_ >= kIdleTicksBeforeResting && t.isActive() &&
               publication_period_ < kRestingPeriodMs) {
      resting_ = true;
      t.start(kRestingPeriodMs);
    }
    if (refresh_) refresh_();
    return;
  }
  // Another timer's tick may have left something to publish, so a resting publication is woken
  // first.
  WakeIfDue();
  if (refresh_) refresh_();
}

void QtPacing::WakeIfDue() {
  if (resting_ && !(publication_idle_ && publication_idle_())) Wake();
}

void QtPacing::Wake() {
  idle_ticks_ = 0;
  if (!resting_) return;
  resting_ = false;
  QTimer& t = timers_[static_cast<int>(TimerId::Publication)];
  // A stopped timer stays stopped; only the resting flag is cleared.
  if (t.isActive()) t.start(publication_period_);
}

bool QtPacing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      Wake();
      break;
    case QEvent::Move:  // the window's place is published
    case QEvent::Show:  // the tray hides and restores it
    case QEvent::Hide:
      // A window's, not a widget's inside one (a refresh shows and hides those).
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) Wake();
      break;
    default:
      break;
  }
  // The filter only watches and never consumes an event.
  return QObject::eventFilter(watched, event);
}

void QtPacing::PumpingDelay(int ms) {
  WakeIfDue();
  if (refresh_) refresh_();
  QEventLoop loop;
  QTimer done;
  done.setSingleShot(true);
  done.setTimerType(Qt::PreciseTimer);
  QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
  // A negative wait becomes 0, which still lets pending events run once before the loop quits.
  done.start(ms < 0 ? 0 : ms);
  ++wait_depth_;
  loop.exec();
  --wait_depth_;
}

void QtPacing::StartTimer(TimerId timer, int period_ms) {
  QTimer& t = timers_[static_cast<int>(timer)];
  if (timer == TimerId::Publication) {
    publication_period_ = period_ms;
    idle_ticks_ = 0;
    resting_ = false;
  }
  // Like a window timer, starting a running one keeps its phase.
  if (t.isActive() && t.interval() == period_ms) return;
  t.start(period_ms);
}

void QtPacing::StopTimer(TimerId timer) {
  if (timer == TimerId::Publication) resting_ = false;
  timers_[static_cast<int>(timer)].stop();
}

bool QtPacing::TimerRunning(TimerId timer) const {
  return timers_[static_cast<int>(timer)].isActive();
}

}  // namespace kap::shell
