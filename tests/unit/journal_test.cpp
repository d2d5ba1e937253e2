/*
 * Tests three journal helpers: amounts written in space-separated groups of three, the signed form
 * used for changes, and cell names looked up by board number. It also checks the Journal line
 * buffer, which keeps only the newest kMaxLines lines and raises its revision on every Add or
 * Clear.
 */
#include "core/journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace kap {
namespace {

// The plain form has no '+'. The change form adds '+' only for positive amounts, so 0 stays "0".
// The minimum int64 covers the one value whose magnitude has no positive int64 counterpart.
TEST(Journal, AmountsInGroupsOfThreeWithTheirSign) {
  struct Case {
    std::int64_t amount;
    const char* plain;
    const char* change;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {999, "999", "+999"},
      {1000, "1 000", "+1 000"},
      {-6250, "-6 250", "-6 250"},
      {150000, "150 000", "+150 000"},
      {-1000000, "-1 000 000", "-1 000 000"},
      {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808",
       "-9 223 372 036 854 775 808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalAmount(c.amount), c.plain) << c.amount;
    EXPECT_EQ(JournalChange(c.amount), c.change) << c.amount;
  }
}

// Cells 1 and 39 have names; 0 and 43 lie off the board and both give the fallback "«?»".
TEST(Journal, CellsByTheirPanelNameAndNothingOutsideTheBoard) {
  EXPECT_EQ(JournalCell(1), "«СТАРТ»");
  EXPECT_EQ(JournalCell(39), "«ЛОТО»");
  EXPECT_EQ(JournalCell(0), "«?»");
  EXPECT_EQ(JournalCell(43), "«?»");
}

TEST(Journal, KeepsTheNewestLinesAndCountsEveryChange) {
  Journal journal;
  // Adding kMaxLines + 2 lines drops the two oldest, "0" and "1", so the buffer starts at "2" and
  // ends at kMaxLines + 1.
  for (std::size_t i = 0; i < Journal::kMaxLines + 2; ++i) journal.Add(std::to_string(i));
  ASSERT_EQ(journal.Lines().size(), Journal::kMaxLines);
  EXPECT_EQ(journal.Lines().front(), "2");
  EXPECT_EQ(journal.Lines().back(), std::to_string(Journal::kMaxLines + 1));
  // Clear must raise the revision just as Add does.
  const auto before = journal.Revision();
  journal.Clear();
  EXPECT_TRUE(journal.Lines().empty());
  EXPECT_GT(journal.Revision(), before);
}

}  // namespace
}  // namespace kap
