#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kap::platform {

// While it lives, SIGINT, SIGTERM and SIGHUP run `before_exit` (giving the
// desktop its display mode back) and then end the process by the same
// signal. The handler only writes the signal's number to a pipe; the work
// runs on the event loop, where X may be used, which the game reaches within
// moments even inside its waits. The handler also resets the signal to its
// default, so a second one ends a process that no longer answers. A signal
// the process was started ignoring (nohup) stays ignored. One guard at a
// time; create it on the thread that runs the event loop.
class TerminationGuard : public QObject {
  Q_OBJECT
 public:
  explicit TerminationGuard(std::function<void()> before_exit, QObject* parent = nullptr);
  ~TerminationGuard() override;

 private:
  void OnSignal();

  std::function<void()> before_exit_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kap::platform
