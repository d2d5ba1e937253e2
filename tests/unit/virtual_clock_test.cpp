#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_calendar.h"
#include "testing/virtual_clock.h"

namespace kap {
namespace {

// Logs every tick with its virtual time; a handler can be told to wait.
struct LoggingSink : TimerSink {
  explicit LoggingSink(testing::VirtualClock& c) : clock(c) {}
  void OnTimer(TimerId timer) override {
    log.push_back(std::to_string(static_cast<int>(timer)) + "@" + std::to_string(clock.NowMs()));
    if (timer == TimerId::FinalCountdown && nested_wait > 0) {
      clock.StopTimer(TimerId::FinalCountdown);
      const int wait = nested_wait;
      nested_wait = 0;
      clock.PumpingDelay(wait);
    }
  }
  testing::VirtualClock& clock;
  std::vector<std::string> log;
  int nested_wait = 0;
};

TEST(VirtualClockTest, TimersFireDuringWaitsInTimeOrder) {
  testing::VirtualClock clock;
  LoggingSink sink(clock);
  clock.SetTimerSink(&sink);
  clock.StartTimer(TimerId::GameClock, 1000);
  clock.StartTimer(TimerId::Publication, 400);
  clock.PumpingDelay(1300);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0@400", "0@800", "1@1000", "0@1200"}));
  EXPECT_EQ(clock.NowMs(), 1300);

  // Starting a running timer keeps its phase; stopping and starting resets it.
  clock.StartTimer(TimerId::Publication, 400);
  sink.log.clear();
  clock.PumpingDelay(400);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0@1600"}));
  clock.StopTimer(TimerId::Publication);
  clock.StopTimer(TimerId::GameClock);
  clock.StartTimer(TimerId::Publication, 400);
  sink.log.clear();
  clock.PumpingDelay(500);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0@2100"}));
  EXPECT_FALSE(clock.TimerRunning(TimerId::GameClock));
}

TEST(VirtualClockTest, AWaitInsideATimerHandlerKeepsOtherTimersRunning) {
  testing::VirtualClock clock;
  LoggingSink sink(clock);
  clock.SetTimerSink(&sink);
  clock.StartTimer(TimerId::FinalCountdown, 1000);
  clock.StartTimer(TimerId::GameClock, 1000);
  sink.nested_wait = 2500;
  clock.PumpingDelay(1000);
  // Both fall due at 1000 (the game clock first, by timer order); the
  // countdown then waits 2500 ms, during which the game clock goes on
  // ticking; the outer wait ends without going back in time.
  EXPECT_EQ(sink.log, (std::vector<std::string>{"1@1000", "2@1000", "1@2000", "1@3000"}));
  EXPECT_EQ(clock.NowMs(), 3500);
}

TEST(VirtualClockTest, TheCalendarFollowsVirtualTime) {
  testing::VirtualClock clock;
  testing::FakeCalendar calendar(clock, {2026, 12, 12}, 0.5);
  EXPECT_DOUBLE_EQ(calendar.TimeOfDay(), 0.5);
  clock.PumpingDelay(6 * 3600 * 1000);
  EXPECT_DOUBLE_EQ(calendar.TimeOfDay(), 0.75);
  clock.PumpingDelay(12 * 3600 * 1000);
  EXPECT_DOUBLE_EQ(calendar.TimeOfDay(), 0.25) << "wraps past midnight";
  EXPECT_EQ(DayOfWeek({2026, 12, 12}), 7) << "a Saturday";
  EXPECT_EQ(DayOfWeek({2026, 12, 13}), 1) << "a Sunday";
  EXPECT_EQ(ShortDateText({2026, 1, 5}), "05.01.2026");
}

}  // namespace
}  // namespace kap
