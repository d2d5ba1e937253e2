/*
 * Reads the records table for the viewer and picks its newest row. DateKey turns a date text into
 * a sortable number, NewestRow keeps the first row with the largest one, and LoadHall turns any
 * read exception into an error text.
 */
#include "modules/halloffame/hall.h"

#include <exception>

namespace kap::halloffame {

int DateKey(const std::string& date) {
  if (date.size() != 10 || date[2] != '.' || date[5] != '.') return -1;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 3, 6};
  const int lengths[3] = {2, 2, 4};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < lengths[i]; ++k) {
      const char c = date[static_cast<std::size_t>(starts[i] + k)];
      if (c < '0' || c > '9') return -1;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  const int day = parts[0], month = parts[1], year = parts[2];
  if (day < 1 || day > 31 || month < 1 || month > 12) return -1;
  // Larger means later: day 31 of month 1 adds 131, below day 1 of month 2 at 201. Any day up to
  // 31 passes in any month.
  return year * 10000 + month * 100 + day;
}

int NewestRow(const RecordsTable& table) {
  int best = -1, best_key = -1;
  for (int i = 0; i < kRecordCount; ++i) {
    const int key = DateKey(table[static_cast<std::size_t>(i)].date);
    if (key > best_key) {
      best_key = key;
      best = i;
    }
  }
  return best;
}

Hall LoadHall(const std::filesystem::path& file) {
  Hall hall;
  try {
    hall.table = LoadRecords(file);
    hall.newest = NewestRow(hall.table);
  } catch (const std::exception& e) {
    hall.error = e.what();
  }
  return hall;
}

}  // namespace kap::halloffame
