/*
 * Keeps the bounded event journal and formats amounts, signed changes and cell names for its
 * lines.
 */
#include "core/journal.h"

#include <utility>

#include "core/board.h"

namespace kap {

void Journal::Add(std::string line) {
  // At kMaxLines the oldest line goes first, so the size never passes the limit.
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
  ++revision_;
}

void Journal::Clear() {
  lines_.clear();
  ++revision_;
}

std::string JournalAmount(std::int64_t amount) {
  const bool negative = amount < 0;
  // Unsigned so that the smallest 64-bit number has a magnitude too.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  std::string digits;
  int count = 0;
  do {
    // A space goes before every third digit counted from the right, so 125000 becomes "125 000".
    if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), ' ');
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++count;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

std::string JournalChange(std::int64_t amount) {
  // Only positive amounts get a plus: 0 gives "0" and -12000 gives "-12 000".
  return amount > 0 ? "+" + JournalAmount(amount) : JournalAmount(amount);
}

std::string JournalCell(int cell) {
  if (!IsValidCell(cell)) return "«?»";
  return "«" + std::string(CellPanelName(cell)) + "»";
}

}  // namespace kap
