#include <gtest/gtest.h>

#include "bridge/runtime_error.h"
#include "core/records.h"
#include "persistence/file_error.h"

namespace kap {
namespace {

RecordsTable Table(std::initializer_list<std::pair<const char*, const char*>> rows) {
  RecordsTable table;
  int i = 0;
  for (const auto& [name, capital] : rows)
    table[i++] = {name, capital, "01.01.2026", "01:00:00", ""};
  return table;
}

std::vector<std::string> Names(const RecordsTable& table) {
  std::vector<std::string> names;
  for (const auto& r : table) names.push_back(r.name + ":" + r.capital);
  return names;
}

TEST(RecordsTest, ANewResultEntersByTheRulesOfTheTable) {
  const RecordsTable base = Table({{"A", "1000"},
                                   {"B", "900"},
                                   {"C", "800"},
                                   {"D", "700"},
                                   {"E", "600"},
                                   {"F", "500"},
                                   {"G", "400"},
                                   {"H", "300"},
                                   {"I", "200"},
                                   {"J", "100"}});
  const struct {
    const char* name;
    const char* capital;
    RecordOutcome outcome;
    std::vector<std::string> names;
  } cases[] = {
      // Below all ten: nothing changes.
      {"X",
       "50",
       RecordOutcome::NotPlaced,
       {"A:1000", "B:900", "C:800", "D:700", "E:600", "F:500", "G:400", "H:300", "I:200", "J:100"}},
      // A tie goes below the older record; the tenth drops out.
      {"X",
       "800",
       RecordOutcome::Inserted,
       {"A:1000", "B:900", "C:800", "X:800", "D:700", "E:600", "F:500", "G:400", "H:300", "I:200"}},
      {"X",
       "5000",
       RecordOutcome::Inserted,
       {"X:5000", "A:1000", "B:900", "C:800", "D:700", "E:600", "F:500", "G:400", "H:300",
        "I:200"}},
      // A name holding a record at least as high keeps the table untouched,
      // even where the new capital would enter below it.
      {"C",
       "750",
       RecordOutcome::KeptByName,
       {"A:1000", "B:900", "C:800", "D:700", "E:600", "F:500", "G:400", "H:300", "I:200", "J:100"}},
      {"C",
       "800",
       RecordOutcome::KeptByName,
       {"A:1000", "B:900", "C:800", "D:700", "E:600", "F:500", "G:400", "H:300", "I:200", "J:100"}},
      // A name with a lower record gets a second one; the older moves down.
      {"D",
       "850",
       RecordOutcome::Inserted,
       {"A:1000", "B:900", "D:850", "C:800", "D:700", "E:600", "F:500", "G:400", "H:300", "I:200"}},
  };
  for (const auto& c : cases) {
    RecordsTable table = base;
    const Record candidate{c.name, c.capital, "12.12.2026", "01:07:00", "Kapitalia"};
    EXPECT_EQ(EnterRecord(table, candidate), c.outcome) << c.name << " " << c.capital;
    EXPECT_EQ(Names(table), c.names) << c.name << " " << c.capital;
  }
}

TEST(RecordsTest, ShortOrDamagedTablesAreRefusedNamingTheFile) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.insert(lines.end(), {"N", "100", "d", "t", "u"});
  EXPECT_EQ(RecordsFromLines(lines, "saves/records.rec")[9].capital, "100");
  auto short_lines = lines;
  short_lines.pop_back();
  try {
    RecordsFromLines(short_lines, "saves/records.rec");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("saves/records.rec"), std::string::npos);
  }
  auto bad = lines;
  bad[21] = "много";
  EXPECT_THROW(RecordsFromLines(bad, "saves/records.rec"), RuntimeError);
  // Found by fuzzing: a name holding a line break was taken, and then no new
  // record could be written.
  for (const char* name : {"N\r100", "N\n100"}) {
    auto broken = lines;
    broken[5] = name;
    try {
      RecordsFromLines(broken, "saves/records.rec");
      ADD_FAILURE() << "taken: " << name;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("строка 6"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(RecordsToLines(RecordsFromLines(lines, "x")), lines);
}

}  // namespace
}  // namespace kap
