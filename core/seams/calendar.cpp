/*
 * Turns a CalendarDate into a weekday number and into its short text, using std::chrono and
 * snprintf.
 */
#include "core/seams/calendar.h"

#include <chrono>
#include <cstdio>

namespace kap {

int DayOfWeek(const CalendarDate& date) {
  using namespace std::chrono;
  const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                           day{static_cast<unsigned>(date.day)}};
  // c_encoding gives Sunday 0, so adding one yields 1..7.
  return static_cast<int>(weekday{sys_days{ymd}}.c_encoding()) + 1;
}

std::string ShortDateText(const CalendarDate& date) {
  char text[16];
  // The remainders keep each field to its width, so the text fits the buffer.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day % 100, date.month % 100,
                date.year % 10000);
  return text;
}

}  // namespace kap
