#pragma once

#include <string>

namespace kap {

struct CalendarDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  bool operator==(const CalendarDate&) const = default;
};

// The wall clock and the calendar.
class Calendar {
 public:
  virtual ~Calendar() = default;
  // Local time of day as a fraction of 24 hours, 0 <= t < 1.
  virtual double TimeOfDay() = 0;
  virtual CalendarDate Today() = 0;
};

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(const CalendarDate& date);
// The short date of the Russian locale: "dd.MM.yyyy".
std::string ShortDateText(const CalendarDate& date);

}  // namespace kap
