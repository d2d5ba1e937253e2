// The saved-game file check: any lines are either taken whole or refused
// with a FileError naming the file and a line of it; what it takes reads the
// same the next time.

#include <cstdint>
#include <cstdlib>

#include "core/board.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/slot_mutator.h"
#include "persistence/cp1251.h"
#include "persistence/slot_file.h"
#include "persistence/text_numbers.h"

KAP_SLOT_FILE_MUTATOR(false)

using kap::SlotFile;
namespace slot = kap::slot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lines as the loader hands them over: read from Windows-1251.
  std::vector<std::string> lines = kap::fuzz::SplitLines(kap::fuzz::Bytes(data, size));
  for (auto& line : lines) line = kap::Cp1251ToUtf8(line);
  const std::filesystem::path file = std::filesystem::path(kap::kSavesFolder) / "fuzz slot";

  SlotFile loaded;
  const auto refusal =
      kap::fuzz::Refusal(file, [&] { loaded = SlotFile::FromLines(lines, file, kap::IsFirm); });
  if (refusal) {
    // The line that is wrong is named.
    const std::size_t at = refusal->find("строка ");
    KAP_FUZZ_CHECK(at != std::string::npos, *refusal);
    const int line = std::atoi(refusal->c_str() + at + std::string_view("строка ").size());
    KAP_FUZZ_CHECK(line >= 1 && line <= slot::kLineCount, *refusal);
    return 0;
  }

  // Taken: the file's own lines as they were, missing ones "0", every
  // numeric line a number; it can be written, and is taken again unchanged.
  KAP_FUZZ_CHECK(loaded.Lines().size() == static_cast<std::size_t>(slot::kLineCount), "line count");
  for (int line = 1; line <= slot::kLineCount; ++line) {
    const auto index = static_cast<std::size_t>(line - 1);
    const std::string& expected = index < lines.size() ? lines[index] : std::string("0");
    KAP_FUZZ_CHECK(loaded.Text(line) == expected, "line " + std::to_string(line) + " changed");
    if (line > slot::kCapitalLabels + 1) {
      KAP_FUZZ_CHECK(kap::IsWholeNumber(loaded.Text(line)),
                     "line " + std::to_string(line) + " taken as a number: " + loaded.Text(line));
    }
  }
  KAP_FUZZ_CHECK(kap::fuzz::Writable(loaded.Lines()), "a taken file cannot be saved again");
  SlotFile again;
  const auto second = kap::fuzz::Refusal(
      file, [&] { again = SlotFile::FromLines(loaded.Lines(), file, kap::IsFirm); });
  KAP_FUZZ_CHECK(!second && again.Lines() == loaded.Lines(), second.value_or("read otherwise"));
  return 0;
}
