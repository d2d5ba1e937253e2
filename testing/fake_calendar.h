#pragma once

#include "core/seams/calendar.h"
#include "testing/virtual_clock.h"

namespace kap::testing {

// A calendar that starts at a fixed date and time and follows virtual time.
class FakeCalendar : public Calendar {
 public:
  FakeCalendar(const VirtualClock& clock, CalendarDate date, double start_time_of_day)
      : clock_(clock), date_(date), start_(start_time_of_day) {}
  double TimeOfDay() override;
  CalendarDate Today() override { return date_; }
  void SetDate(CalendarDate date) { date_ = date; }

 private:
  const VirtualClock& clock_;
  CalendarDate date_;
  double start_;
};

}  // namespace kap::testing
