#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/money.h"

namespace kap {

// One entry of the table of the ten best results.
struct Record {
  std::string name;
  std::string capital;   // decimal whole number
  std::string date;      // short date of the game
  std::string duration;  // game clock text, "00:00:00"
  std::string user;      // first line of "saves/showuser.mem"
  bool operator==(const Record&) const = default;
};

inline constexpr int kRecordCount = 10;
inline constexpr int kRecordsLines = 5 * kRecordCount;
using RecordsTable = std::array<Record, kRecordCount>;

enum class RecordOutcome {
  KeptByName,  // the winner's name already holds a record at least as high
  Inserted,
  NotPlaced,  // below all ten
};

// Reads the table from the file's lines; a file shorter than 50 lines or with
// a capital that is not a whole number fails with a message naming the file.
RecordsTable RecordsFromLines(const std::vector<std::string>& lines,
                              const std::filesystem::path& file);
std::vector<std::string> RecordsToLines(const RecordsTable& table);
// Reads and checks the records file.
RecordsTable LoadRecords(const std::filesystem::path& file);

// Puts a new result into the table by the rules of the records: best first,
// a tie goes below the older record, a name keeps only a better record.
RecordOutcome EnterRecord(RecordsTable& table, const Record& candidate);

}  // namespace kap
