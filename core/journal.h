#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kap {

// What happened in the running game, one line of Russian per event, so a
// person can follow the computer's turn and look back over the game. It is
// no part of the game's state: nothing reads it back, a saved game does not
// hold it, and a loaded game starts a new one.
class Journal {
 public:
  // A long game makes a few thousand lines; the oldest go first beyond this.
  static constexpr std::size_t kMaxLines = 5000;

  void Add(std::string line);
  void Clear();
  const std::deque<std::string>& Lines() const { return lines_; }
  // Grows with every change, so a view redraws only when something changed.
  std::uint64_t Revision() const { return revision_; }

 private:
  std::deque<std::string> lines_;
  std::uint64_t revision_ = 0;
};

// An amount as the journal writes it: digits in groups of three ("125 000").
std::string JournalAmount(std::int64_t amount);
// A change of money with its sign ("+25 000", "-12 000", "0").
std::string JournalChange(std::int64_t amount);
// A cell as the journal names it: «Банк», «Нефть».
std::string JournalCell(int cell);

}  // namespace kap
