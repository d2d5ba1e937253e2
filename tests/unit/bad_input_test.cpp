// Input from outside the game: files that are not files, names too long for
// a temporary name, counters at the limits of the records table, a number
// with a NUL inside, and the publication's skipped writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>

#include "bridge/runtime_error.h"
#include "core/records.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"
#include "persistence/text_numbers.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// Runs f and returns the what() text of any std::exception it throws, or an empty string when f
// returns normally, so callers can search the text with find and a missing throw shows up as a
// failed search.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(BadInputTest, OnlyRegularFilesOfASaneSizeAreRead) {
  testing::TempDir dir;
  // ASSERT rather than EXPECT, so the loop never runs against a pipe that was not made.
  ASSERT_EQ(::mkfifo("pipe.rec", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.sav");
  { std::ofstream("big.sav", std::ios::binary) << std::string(kMaxGameFileBytes + 1, 'x'); }
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"pipe.rec", "это не обычный файл"},  // would block forever on open or read
      {"zero.sav", "это не обычный файл"},  // would read until memory runs out
      {"big.sav", "файл слишком велик"},
  };
  for (const auto& c : cases) {
    // The lambda captures c by reference; only the thrown text matters, so the return value is
    // dropped.
    const std::string error = ErrorOf([&] { LoadScrambledLines(c.file); });
    // The message must name both the file and the reason; on failure the whole text is printed.
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(BadInputTest, AnyLegalFileNameGetsATemporaryName) {
  testing::TempDir dir;
  const std::string name(250, 'a');  // legal; with a dot and a suffix it would not be
  // The name is 254 bytes. A temporary built as dot, name, dot and six characters, as in the next
  // test, would be 262 bytes, past the usual 255-byte limit on one name. So the write passes only
  // if the temporary name is formed some other way.
  WriteFileAtomically(name + ".sav", "data");
  EXPECT_EQ(ReadFileBytes(name + ".sav"), "data");
}

TEST(BadInputTest, TemporariesLeftByAKillAreRemovedOnceOld) {
  testing::TempDir dir;
  std::filesystem::create_directory("saves");
  // Dot, target name, dot, six characters, and an hour old: this matches the temporary pattern and
  // is past the ten-minute limit, so it is removed.
  const std::filesystem::path old_one = "saves/.records.rec.Ab12Cd";
  const std::filesystem::path fresh = "saves/.A.sav.Zz99Yy";
  // Old enough to go, but it lacks the temporary pattern, so age alone never removes a file.
  const std::filesystem::path not_ours = "saves/.hidden-notes";
  for (const auto& file : {old_one, fresh, not_ours}) std::ofstream(file) << "x";
  std::filesystem::last_write_time(
      old_one, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::filesystem::last_write_time(
      not_ours, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  RemoveStaleTemporaries("saves", std::chrono::minutes(10));
  EXPECT_FALSE(std::filesystem::exists(old_one));
  EXPECT_TRUE(std::filesystem::exists(fresh)) << "another copy may be writing it";
  EXPECT_TRUE(std::filesystem::exists(not_ours));
}

TEST(BadInputTest, ANulInsideANumberIsShownInTheMessage) {
  // Built with an explicit length of 5 so the string keeps the NUL and the two digits after it.
  // The literal is split so that the escape and the following digits are not read as a single
  // octal escape.
  const std::string text(
      "12\0"
      "34",
      5);
  // The NUL is written as \x00 in the message, so both halves of the number stay visible.
  EXPECT_EQ(ErrorOf([&] { ParseWholeNumber(text); }), "'12\\x0034' is not a valid integer value");
}

// Found by fuzzing the update list: a second sign slipped through.
TEST(BadInputTest, AWholeNumberIsOneSignAtMostAndDigitsWithin32Bits) {
  // Accepted: one optional sign, leading zeros, and both ends of the int32 range.
  const struct {
    const char* text;
    std::int32_t value;
  } taken[] = {{"0", 0},
               {"+7", 7},
               {"-7", -7},
               {"007", 7},
               {"2147483647", INT_MAX},
               {"-2147483648", INT_MIN}};
  for (const auto& c : taken) {
    EXPECT_TRUE(IsWholeNumber(c.text)) << c.text;
    EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
  }
  // Rejected: empty text, a lone sign, two signs in any order, surrounding spaces, one past either
  // end of int32, and hex or exponent forms. IsWholeNumber and ParseWholeNumber must agree on each
  // of them.
  for (const char* text : {"", "+", "-", "+-5", "-+5", "--5", "++5", " 5", "5 ", "2147483648",
                           "-2147483649", "0x10", "1e3"}) {
    EXPECT_FALSE(IsWholeNumber(text)) << text;
    EXPECT_THROW(ParseWholeNumber(text), RuntimeError) << text;
  }
}

// Builds kRecordCount records of five lines each: name, capital, date, time and an empty line.
// Only the first record's capital comes from the caller. resize then cuts the list or pads it with
// filler lines up to count.
std::vector<std::string> RecordLines(const char* best_capital, std::size_t count = 50) {
  std::vector<std::string> lines;
  for (int i = 0; i < kRecordCount; ++i) {
    lines.insert(lines.end(), {"Имя" + std::to_string(i), i == 0 ? best_capital : "1000",
                               "01.01.2026", "01:00:00", ""});
  }
  lines.resize(count, "лишняя");
  return lines;
}

TEST(BadInputTest, TheRecordsTableAtItsLimits) {
  // A table one line too long must be refused with its line count in the message.
  EXPECT_NE(ErrorOf([] { RecordsFromLines(RecordLines("5000", 51), "r.rec"); }).find("строк: 51"),
            std::string::npos)
      << "a longer table is refused, not cut";
  // The rating bars' maximum is one above the best result and stays in range.
  const struct {
    // Each best capital with the maximum it must give. 5000 gives 5001. INT_MAX stays INT_MAX, so
    // the +1 does not overflow. -700 gives 1, so the maximum never falls below 1.
    const char* best;
    int maximum;
  } cases[] = {{"5000", 5001}, {"2147483647", INT_MAX}, {"-700", 1}};
  for (const auto& c : cases) {
    // A fresh directory per case, so each game reads only its own table.
    testing::TempDir dir;
    std::filesystem::create_directories("game/saves");
    SaveScrambledLines("game/saves/records.rec", RecordLines(c.best));
    sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
    for (int p = 1; p <= 2; ++p) {
      EXPECT_EQ(game.GetEngine().Display().players[p].rating.maximum, c.maximum) << c.best;
    }
    // A valid table, even at the extremes, raises no dialog.
    EXPECT_TRUE(game.dialogs.boxes.empty()) << c.best;
  }
}

}  // namespace
}  // namespace kap
