#include "shell/platform/termination_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace kap::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_write_fd = -1;
struct sigaction g_previous[3];
bool g_installed[3] = {};

// The signal being acted on, once the guard has begun to end the process.
volatile sig_atomic_t g_ending_signal = 0;

[[noreturn]] void EndBy(int signal_number) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

// Giving the desktop back talks to X, and Xlib answers an error it was not
// told to expect with exit(): static destructors would then run, and one
// that finds a thread still running aborts the process. Whatever ends the
// process from here on ends it by the signal that asked for the end.
void EndByTheSignalAtExit() {
  if (g_ending_signal != 0) EndBy(g_ending_signal);
}
void EndByTheSignalOnAbort(int) {
  if (g_ending_signal != 0) EndBy(g_ending_signal);
  _exit(128 + SIGABRT);
}

void OnTerminationSignal(int signal_number) {
  const int saved_errno = errno;
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  if (g_write_fd >= 0) {
    [[maybe_unused]] const ssize_t written = write(g_write_fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

TerminationGuard::TerminationGuard(std::function<void()> before_exit, QObject* parent)
    : QObject(parent), before_exit_(std::move(before_exit)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_write_fd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationGuard::OnSignal);
  for (int i = 0; i < 3; ++i) {
    struct sigaction current = {};
    sigaction(kSignals[i], nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    g_installed[i] = sigaction(kSignals[i], &action, &g_previous[i]) == 0;
  }
}

TerminationGuard::~TerminationGuard() {
  for (int i = 0; i < 3; ++i) {
    if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
  g_write_fd = -1;
  delete notifier_;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

void TerminationGuard::OnSignal() {
  unsigned char byte = 0;
  if (read(pipe_[0], &byte, 1) != 1) return;
  const int signal_number = byte;
  notifier_->setEnabled(false);
  g_ending_signal = signal_number;
  std::atexit(EndByTheSignalAtExit);  // runs before destructors registered earlier
  std::set_terminate([] { EndBy(g_ending_signal); });
  struct sigaction on_abort = {};
  on_abort.sa_handler = EndByTheSignalOnAbort;
  sigemptyset(&on_abort.sa_mask);
  sigaction(SIGABRT, &on_abort, nullptr);
  try {
    if (before_exit_) before_exit_();
  } catch (...) {
    // The process ends all the same, and by the signal.
  }
  EndBy(signal_number);
}

}  // namespace kap::platform
