#pragma once

namespace kap {

// The main window's timers and the dice's own roll timers, in the order
// they fire when due together.
enum class TimerId : int {
  Publication,     // 100 ms: the two publications, which always tick together
  GameClock,       // 1 s
  FinalCountdown,  // 1 s
  UpdatePoll,      // 1 s
  Die1Roll,        // 75 ms while player 1's die rolls
  Die2Roll,        // 75 ms while player 2's die rolls
  Lottery1Roll,    // 75 ms while the lottery's dice roll
  Lottery2Roll,
};
inline constexpr int kTimerCount = 8;

// Receives the ticks of the main window's timers.
class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void OnTimer(TimerId timer) = 0;
};

// Time and pacing. A delay keeps the timers (and, in the game, the window)
// running while it waits; the engine never sleeps on its own.
class Pacing {
 public:
  virtual ~Pacing() = default;
  // Waits at least `ms` milliseconds while timers keep firing.
  virtual void PumpingDelay(int ms) = 0;
  // Starting a running timer leaves its phase alone, as with a window timer.
  virtual void StartTimer(TimerId timer, int period_ms) = 0;
  virtual void StopTimer(TimerId timer) = 0;
  virtual bool TimerRunning(TimerId timer) const = 0;
  virtual void SetTimerSink(TimerSink* sink) = 0;
};

}  // namespace kap
