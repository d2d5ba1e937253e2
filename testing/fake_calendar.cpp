/*
 * Time of day: start fraction plus virtual days passed, keeping only the fraction.
 */
#include "testing/fake_calendar.h"

#include <cmath>

namespace kap::testing {

double FakeCalendar::TimeOfDay() {
  const double t = start_ + static_cast<double>(clock_.NowMs()) / 86'400'000.0;
  return t - std::floor(t);
}

}  // namespace kap::testing
