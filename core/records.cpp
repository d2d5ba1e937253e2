/*
 * Converts the records file between its lines and a table of ten records, five lines each in the
 * order name, capital, date, duration, user. RecordsFromLines rejects a wrong line count, a line
 * holding a line break, or a capital that is not a whole number, with a FileError naming the file.
 * LoadRecords reads the scrambled file and passes its lines through those checks, and
 * RecordsToLines writes them back in the same order. EnterRecord changes the table in place.
 */
#include "core/records.h"

#include "persistence/file_error.h"
#include "persistence/scrambler.h"
#include "persistence/text_numbers.h"

namespace kap {

RecordsTable RecordsFromLines(const std::vector<std::string>& lines,
                              const std::filesystem::path& file) {
  if (lines.size() < static_cast<std::size_t>(kRecordsLines)) {
    throw FileError(file, "таблица рекордов неполна (строк: " + std::to_string(lines.size()) +
                              ", нужно " + std::to_string(kRecordsLines) + ")");
  }
  // The game writes exactly fifty lines: more means someone else wrote it,
  // and cutting them off silently would lose or forge entries.
  if (lines.size() > static_cast<std::size_t>(kRecordsLines)) {
    throw FileError(file, "таблица рекордов повреждена (строк: " + std::to_string(lines.size()) +
                              ", должно быть " + std::to_string(kRecordsLines) + ")");
  }
  // A line break inside a line: the writer refuses the table, so a new
  // record could never be written again.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find_first_of("\r\n") != std::string::npos) {
      throw FileError(file, "таблица рекордов повреждена (строка " + std::to_string(i + 1) +
                                ": \"" + VisibleText(lines[i]) + "\" содержит перевод строки)");
    }
  }
  RecordsTable table;
  for (int i = 0; i < kRecordCount; ++i) {
    const auto at = static_cast<std::size_t>(5 * i);
    table[i] = {lines[at], lines[at + 1], lines[at + 2], lines[at + 3], lines[at + 4]};
    if (!IsWholeNumber(table[i].capital)) {
      throw FileError(file, "таблица рекордов повреждена (строка " + std::to_string(at + 2) +
                                ": \"" + table[i].capital + "\" не число)");
    }
  }
  return table;
}

RecordsTable LoadRecords(const std::filesystem::path& file) {
  return RecordsFromLines(LoadScrambledLines(file), file);
}

std::vector<std::string> RecordsToLines(const RecordsTable& table) {
  std::vector<std::string> lines;
  lines.reserve(kRecordsLines);
  for (const Record& r : table) {
    lines.insert(lines.end(), {r.name, r.capital, r.date, r.duration, r.user});
  }
  return lines;
}

RecordOutcome EnterRecord(RecordsTable& table, const Record& candidate) {
  const Money capital = ParseWholeNumber(candidate.capital);
  for (const Record& r : table) {
    // Only the candidate's own name is checked here. A lower record under that name does not stop
    // the insertion below and stays in the table.
    if (r.name == candidate.name && ParseWholeNumber(r.capital) >= capital) {
      return RecordOutcome::KeptByName;
    }
  }
  for (int i = 0; i < kRecordCount; ++i) {
    // A strict comparison puts a tie below the existing entry. For example, with capitals 900,
    // 500, 500 a new 500 lands fourth. Shifting down from the end drops the tenth record.
    if (ParseWholeNumber(table[i].capital) < capital) {
      for (int j = kRecordCount - 1; j > i; --j) table[j] = table[j - 1];
      table[i] = candidate;
      return RecordOutcome::Inserted;
    }
  }
  return RecordOutcome::NotPlaced;
}

}  // namespace kap
