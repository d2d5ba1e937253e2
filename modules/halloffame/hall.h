#pragma once

#include <filesystem>
#include <string>

#include "core/records.h"

namespace kap::halloffame {

// What the records viewer shows: the table as read, which row is the newest
// result, or why the file could not be shown.
struct Hall {
  RecordsTable table{};
  int newest = -1;    // row index 0..9, -1 when no date could be read
  std::string error;  // not empty: the file is missing or damaged
};

// Reads the records file; never throws.
Hall LoadHall(const std::filesystem::path& file);

// A short date "dd.MM.yyyy" as yyyymmdd, or -1 when it is not one.
int DateKey(const std::string& date);

// The row with the latest date; the higher place wins a tie.
int NewestRow(const RecordsTable& table);

}  // namespace kap::halloffame
