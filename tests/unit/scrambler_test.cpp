/*
 * Tests the save-file layer: a position-keyed XOR scrambler, line files written as scrambled
 * CRLF-ended lines plus one plain CRLF, whole-file replacement, conversion between UTF-8 and
 * Windows-1251 at the file boundary, and plain line counting. Save and load are exact inverses for
 * any lines without breaks, including empty ones and Cyrillic.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "persistence/cp1251.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// Reads raw bytes in binary mode so line breaks arrive unchanged.
std::string FileBytes(const char* file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Positions count from 1, so byte index 0 takes kOddKey, index 1 takes kEvenKey, and so on
// alternately. XOR with the same key twice restores every one of the 256 byte values. Keys that
// are nonzero and distinct make each byte change and vary with parity.
TEST(ScramblerTest, ScramblesByPositionAndIsItsOwnInverse) {
  EXPECT_EQ(ScrambleText(""), "");
  const std::string text = "A\r\n";
  const std::string scrambled = ScrambleText(text);
  ASSERT_EQ(scrambled.size(), 3u);
  EXPECT_EQ(static_cast<std::uint8_t>(scrambled[0]), 'A' ^ kOddKey);
  EXPECT_EQ(static_cast<std::uint8_t>(scrambled[1]), '\r' ^ kEvenKey);
  EXPECT_EQ(static_cast<std::uint8_t>(scrambled[2]), '\n' ^ kOddKey);
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  EXPECT_EQ(ScrambleText(ScrambleText(all_bytes)), all_bytes);
  EXPECT_NE(kOddKey, 0);
  EXPECT_NE(kEvenKey, 0);
  EXPECT_NE(kOddKey, kEvenKey);
}

// One line "A" becomes the 3 scrambled bytes of "A\r\n" followed by a plain "\r\n", 5 bytes in
// all. An empty list writes an empty file and reads back as no lines.
TEST(ScramblerTest, FileLayoutIsScrambledLinesThenAPlainLineBreak) {
  testing::TempDir dir;
  SaveScrambledLines("one.rec", {"A"});
  const std::string bytes = FileBytes("one.rec");
  ASSERT_EQ(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(0, 3), ScrambleText("A\r\n"));
  EXPECT_EQ(bytes.substr(3), "\r\n");

  SaveScrambledLines("none.rec", {});
  EXPECT_EQ(FileBytes("none.rec"), "");
  EXPECT_TRUE(LoadScrambledLines("none.rec").empty());
}

// The cases cover a single empty line, several empty lines, Cyrillic text and a trailing empty
// line.
TEST(ScramblerTest, LinesRoundTripExactly) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {""},
      {"", "", ""},
      {"Игрок 1", "1250000", "12.12.2026", "01:07:00", "Компьютер"},
      {"-45000", "", "last"},
  };
  for (const auto& lines : cases) {
    SaveScrambledLines("lines.rec", lines);
    EXPECT_EQ(LoadScrambledLines("lines.rec"), lines);
  }
  // Cyrillic is one byte a character on disk.
  SaveScrambledLines("cyr.rec", {"Ёж"});
  // "Ёж" takes 2 bytes in Windows-1251, plus 2 for its scrambled CRLF and 2 for the plain CRLF,
  // making 6.
  EXPECT_EQ(FileBytes("cyr.rec").size(), 2u + 2u + 2u);
}

// The line's scrambled form holds CR, LF and NUL, yet decoding still yields the one original line,
// so scrambled bytes are never read as separators or as an end of text.
TEST(ScramblerTest, ScrambledBytesEqualToLineBreaksOrZeroDoNotSplitTheText) {
  // Bytes chosen so that their scrambled form is CR, LF and NUL.
  const std::string line = {static_cast<char>('\r' ^ kOddKey), static_cast<char>('\n' ^ kEvenKey),
                            static_cast<char>(0 ^ kOddKey), 'z'};
  const std::string bytes = EncodeScrambledLines({line});
  EXPECT_EQ(bytes.substr(0, 3), std::string("\r\n\0", 3));
  const auto lines = DecodeScrambledLines(bytes);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
}

TEST(ScramblerTest, AMissingFileFailsNamingIt) {
  testing::TempDir dir;
  try {
    LoadScrambledLines("saves/records.rec");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("saves/records.rec"), std::string::npos) << e.what();
  }
}

// After a second save there is still exactly one file in the folder, so the replacement leaves no
// temporary file behind.
TEST(ScramblerTest, AReplacedFileIsWrittenWholeAndLeavesNoTemporaryFiles) {
  testing::TempDir dir;
  SaveScrambledLines("slot.sav", std::vector<std::string>(218, "old"));
  SaveScrambledLines("slot.sav", std::vector<std::string>(218, "new"));
  EXPECT_EQ(LoadScrambledLines("slot.sav"), std::vector<std::string>(218, "new"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
  // A folder that does not exist fails with the file's name.
  EXPECT_THROW(SaveScrambledLines("missing/slot.sav", {"x"}), FileError);
}

// Each pair must convert both ways.
TEST(Cp1251Test, ConvertsAtTheFileBoundary) {
  const struct {
    std::string utf8;
    std::string cp1251;
  } cases[] = {
      {"", ""},      {"Kapitalia", "Kapitalia"}, {"Ёё", "\xA8\xB8"}, {"АЯая", "\xC0\xDF\xE0\xFF"},
      {"№", "\xB9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
  }
  // What Windows-1251 cannot hold becomes '?', one per character.
  EXPECT_EQ(Utf8ToCp1251("a€b"),
            "a\x88"
            "b");
  // A character outside Windows-1251 becomes one '?' whatever its UTF-8 length: 3 bytes for the
  // ideograph and 4 for the emoji.
  EXPECT_EQ(Utf8ToCp1251("a漢😀b"), "a??b");
  EXPECT_EQ(Utf8ToCp1251("a\xFF"
                         "b"),
            "a?b")
      << "malformed UTF-8";
  // A lone lead byte at the end of the text also gives a single '?'.
  EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?") << "cut-off sequence";
  // Bytes with no mapping are replaced with '?' when converting back as well.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "?");
}

// A final line break adds no line, a text after the last break counts as one, and both CRLF and a
// bare LF end a line, so "\r\n\r\n" counts as 2.
TEST(PlainLinesTest, CountsLinesAsAStringListDoes) {
  testing::TempDir dir;
  const struct {
    std::string content;
    std::size_t lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2}, {"a\nb\n", 2}, {"\r\n\r\n", 2}};
  for (const auto& c : cases) {
    { std::ofstream("list.slt", std::ios::binary) << c.content; }
    EXPECT_EQ(CountPlainLines("list.slt"), c.lines) << c.content;
  }
  { std::ofstream("user.mem", std::ios::binary) << "\xC8\xE3\xF0\xEE\xEA\r\n"; }
  // ReadPlainLines converts Windows-1251 bytes to UTF-8 and drops the line break.
  EXPECT_EQ(ReadPlainLines("user.mem"), std::vector<std::string>{"Игрок"});
}

}  // namespace
}  // namespace kap
