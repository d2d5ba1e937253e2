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
  return ParseWholeNumber(Text(line));
}

SlotFile SlotFile::FromLines(std::vector<std::string> lines, const std::filesystem::path& file,
                             const std::function<bool(int cell)>& is_firm) {
  SlotFile slot_file;
  for (std::size_t i = 0; i < lines.size() && i < slot_file.lines_.size(); ++i) {
    slot_file.lines_[i] = std::move(lines[i]);
  }
  auto damaged = [&](int line, const std::string& why) {
    return FileError(
        file, "сохранённая игра повреждена (строка " + std::to_string(line) + ": " + why + ")");
  };
  for (int line = 1; line <= slot::kLineCount; ++line) {
    if (!IsTextLine(line) && !IsWholeNumber(slot_file.Text(line))) {
      throw damaged(line, "\"" + slot_file.Text(line) + "\" не целое число");
    }
  }
  auto in_range = [&](int line, int lo, int hi) {
    const std::int32_t value = slot_file.Number(line);
    if (value < lo || value > hi) {
      throw damaged(
          line, std::to_string(value) + " вне " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return value;
  };
  for (int p = 0; p < 2; ++p) in_range(slot::kPositions + p, 1, 42);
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

std::optional<std::string> SlotNameProblem(std::string_view name) {
  if (name.empty()) return "имя пустое";
  if (name == "." || name == "..") return "имя \"" + std::string(name) + "\" недопустимо";
  for (const unsigned char ch : name) {
    if (ch == '/' || ch == '\\') return "имя не может содержать \"/\" или \"\\\"";
    if (ch < 0x20 || ch == 0x7F) return "имя содержит управляющий символ";
  }
  return std::nullopt;
}

}  // namespace kap
