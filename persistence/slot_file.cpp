#include "persistence/slot_file.h"

#include "persistence/file_error.h"
#include "persistence/text_numbers.h"

namespace kap {

namespace {

// Lines that hold label texts rather than numbers: names, cell names and the
// money labels. The charge labels hold numbers (a monopoly sale reads them).
bool IsTextLine(int line) {
  return line >= slot::kNames && line <= slot::kCapitalLabels + 1;
}

}  // namespace

std::int32_t SlotFile::Number(int line) const {
  // Text uses at(), so a line outside 1..218 throws std::out_of_range instead of being read.
  return ParseWholeNumber(Text(line));
}

SlotFile SlotFile::FromLines(std::vector<std::string> lines, const std::filesystem::path& file,
                             const std::function<bool(int cell)>& is_firm) {
  SlotFile slot_file;
  // Lines past 218 are dropped, and missing lines keep the default "0".
  for (std::size_t i = 0; i < lines.size() && i < slot_file.lines_.size(); ++i) {
    slot_file.lines_[i] = std::move(lines[i]);
  }
  // Builds the error without throwing it, so each caller writes "throw damaged(...)".
  auto damaged = [&](int line, const std::string& why) {
    return FileError(
        file, "сохранённая игра повреждена (строка " + std::to_string(line) + ": " + why + ")");
  };
  for (int line = 1; line <= slot::kLineCount; ++line) {
    // Every line outside 1..8 must parse as a whole number before any range check reads it.
    if (!IsTextLine(line) && !IsWholeNumber(slot_file.Text(line))) {
      throw damaged(line, "\"" + VisibleText(slot_file.Text(line)) + "\" не целое число");
    }
    // The writer refuses such a line, so the game could never be saved again.
    if (IsTextLine(line) && slot_file.Text(line).find_first_of("\r\n") != std::string::npos) {
      throw damaged(line, "\"" + VisibleText(slot_file.Text(line)) + "\" содержит перевод строки");
    }
  }
  // Returns the checked value so the cell loop can reuse it.
  auto in_range = [&](int line, int lo, int hi) {
    const std::int32_t value = slot_file.Number(line);
    if (value < lo || value > hi) {
      throw damaged(
          line, std::to_string(value) + " вне " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return value;
  };
  // What the game can hold, line by line: a value outside would break a rule
  // later (a counter that overflows on its next step, a flag of 7).
  constexpr int kBig = 1'000'000'000;  // money-like counters stay well inside 32 bits
  const struct {
    int first, count, lo, hi;
  } ranges[] = {
      {slot::kTokens, 4, -1000, 2000},  // pixels of the board area
      {slot::kPositions, 2, 1, 42},         {slot::kPoliceHold, 2, 0, 2},
      {slot::kLoan1, 1, 0, kBig},        // amount
      {slot::kLoan1 + 1, 1, 0, 100000},  // laps
      {slot::kLoan1 + 2, 1, 0, 100},     // rate
      {slot::kLoan1 + 3, 1, 0, 1},       // active
      {slot::kLoan1 + 4, 1, 0, 42},      // cell
      {slot::kLoan2, 1, 0, kBig},           {slot::kLoan2 + 1, 1, 0, 100000},
      {slot::kLoan2 + 2, 1, 0, 100},        {slot::kLoan2 + 3, 1, 0, 1},
      {slot::kLoan2 + 4, 1, 0, 42},         {slot::kDebtTurns, 2, 0, 100000},
      {slot::kFirmsBought, 1, 0, 30},       {slot::kFinalPhaseLatch, 1, 0, 1},
      {slot::kStrongbox, 4, 0, kBig},       {slot::kMonopolies, 10, 0, 1},
      {slot::kChargeLabels, 30, 0, kBig},   {slot::kFinalBarPosition, 1, 0, kBig},
      {slot::kFinalBarMaximum, 1, 1, kBig}, {slot::kFinalPhase, 1, 0, 1},
      {slot::kFinalMinutes, 1, 0, 100000},  {slot::kFinalSeconds, 1, 0, 60},
      {slot::kVsComputer, 1, 0, 1},         {slot::kClock, 1, 0, 100000},
      {slot::kClock + 1, 2, 0, 59},         {slot::kSkipLoanLap, 2, 0, 1},
      {slot::kGuards, 2, 0, 100000},        {slot::kGamer, 1, 0, 2},
      {slot::kLoanRepaid, 2, 0, kBig},      {slot::kLoanDebt, 2, 0, kBig},
  };
  for (const auto& range : ranges) {
    for (int line = range.first; line < range.first + range.count; ++line) {
      in_range(line, range.lo, range.hi);
    }
  }
  for (int p = 0; p < 2; ++p) {
    const int loan = p == 0 ? slot::kLoan1 : slot::kLoan2;
    if (slot_file.Number(loan + 3) == 1 && slot_file.Number(loan + 4) == 0) {
      throw damaged(loan + 4, "у кредита нет клетки");
    }
  }
  for (int cell = 1; cell <= 42; ++cell) {
    const int state = in_range(slot::kCellStates + cell - 1, 0, 6);
    const int shops = in_range(slot::kShopCounts + cell - 1, 0, 10);
    if (!is_firm(cell) && state != 0) {
      throw damaged(slot::kCellStates + cell - 1, "у особой клетки нет владельца");
    }
    if (shops != 0 && state != 5 && state != 6) {
      throw damaged(slot::kShopCounts + cell - 1, "магазины на клетке без магазинов");
    }
  }
  for (int i = 0; i < 30; ++i) in_range(slot::kShopBars + i, 0, 10);
  return slot_file;
}

// Checks run in order and the first problem found is returned. Only bytes below 0x20 and 0x7F
// count as control characters, so UTF-8 letters pass.
std::optional<std::string> SlotNameProblem(std::string_view name) {
  if (name.empty()) return "имя пустое";
  if (name == "." || name == "..") return "имя \"" + std::string(name) + "\" недопустимо";
  if (name == kAutosaveSlotName) return "имя \"autosave\" занято автосохранением";
  for (const unsigned char ch : name) {
    if (ch == '/' || ch == '\\') return "имя не может содержать \"/\" или \"\\\"";
    if (ch < 0x20 || ch == 0x7F) return "имя содержит управляющий символ";
  }
  return std::nullopt;
}

}  // namespace kap
