// The records table check: any lines are taken whole or refused with a
// FileError naming the file; a taken table is written back line for line,
// and entering a result keeps it a table the check takes.

#include <algorithm>
#include <cstdint>

#include "core/records.h"
#include "fuzz/fuzz_check.h"
#include "persistence/cp1251.h"
#include "persistence/text_numbers.h"

using kap::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the capital of a result to enter; the rest is the file.
  if (size == 0) return 0;
  const int pick = data[0];
  std::vector<std::string> lines = kap::fuzz::SplitLines(Bytes(data + 1, size - 1));
  for (auto& line : lines) line = kap::Cp1251ToUtf8(line);
  const std::filesystem::path file = "saves/records.rec";

  kap::RecordsTable table;
  if (kap::fuzz::Refusal(file, [&] { table = kap::RecordsFromLines(lines, file); })) return 0;

  KAP_FUZZ_CHECK(kap::RecordsToLines(table) == lines, "a taken table is written otherwise");
  KAP_FUZZ_CHECK(kap::fuzz::Writable(lines), "a taken table cannot be written again");
  for (const auto& record : table) {
    KAP_FUZZ_CHECK(kap::IsWholeNumber(record.capital), "capital taken: " + record.capital);
  }

  // A result entered: the table changes only by it, and what is written
  // reads back.
  const kap::RecordsTable before = table;
  const std::string name = pick % 2 ? table[pick % kap::kRecordCount].name : "Новый игрок";
  const kap::Record candidate{name, std::to_string((pick - 128) * 1000), "12.12.2026", "01:02:03",
                              "fuzz"};
  const kap::RecordOutcome outcome = kap::EnterRecord(table, candidate);
  if (outcome == kap::RecordOutcome::Inserted) {
    // The others keep their order; only the last one drops out.
    const auto at = std::find(table.begin(), table.end(), candidate);
    KAP_FUZZ_CHECK(at != table.end(), "inserted, yet not in the table");
    std::vector<kap::Record> others(table.begin(), at);
    others.insert(others.end(), at + 1, table.end());
    KAP_FUZZ_CHECK(std::equal(others.begin(), others.end(), before.begin()),
                   "other records moved or changed");
  } else {
    KAP_FUZZ_CHECK(table == before, "the table changed although the result was not placed");
  }
  kap::RecordsTable again;
  const auto refusal = kap::fuzz::Refusal(
      file, [&] { again = kap::RecordsFromLines(kap::RecordsToLines(table), file); });
  KAP_FUZZ_CHECK(!refusal && again == table, refusal.value_or("read back otherwise"));
  return 0;
}
