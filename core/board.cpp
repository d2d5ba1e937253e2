/*
 * Keeps the board as a constant table of 43 entries, with index 0 as filler so that cells 1..42
 * index it directly. It derives the firm list, the groups, the rents and the hint text from that
 * table. Every lookup goes through Cell, which throws std::out_of_range outside 1..42. kFirmCells
 * is built at compile time from the nonzero prices, and GroupCells slices it in threes. That
 * slicing relies on each group's three firms being listed next to each other in group order.
 */
#include "core/board.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kap {
namespace {

constexpr std::string_view kShop = "Стоимость 1 магазина:";
constexpr std::string_view kSalon = "Стоимость 1 салона:";
constexpr std::string_view kTicketOffices = "Стоимость 1 авиакассы:";
constexpr std::string_view kFilm = "Бюджет 1 фильма:";

constexpr CellInfo Special(CellKind kind, std::string_view name) {
  // A price of 0 is what IsFirm and MakeFirmCells use to tell a special cell from a firm.
  return {kind, name, kNoGroup, 0, {}, {}};
}
constexpr CellInfo Firm(std::string_view name, int group, Money price, std::string_view hint,
                        std::string_view shop_line) {
  return {CellKind::Firm, name, group, price, hint, shop_line};
}

// Entries must follow the board's cell order, and the number of nonzero prices must equal
// kFirmCount.
constexpr std::array<CellInfo, kCellCount + 1> kTable = {{
    Special(CellKind::Start, ""),  // index 0 is not a cell
    Special(CellKind::Start, "СТАРТ"),
    Firm("SNICKERS", 1, 10000, "SNICKERS", kShop),
    Firm("MARS", 1, 15000, "MARS", kShop),
    Firm("Ritter Sport", 1, 20000, "Ritter Sport", kShop),
    Special(CellKind::Surprise, "Сюрприз"),
    Firm("Platinum", 2, 25000, "Platinum", kShop),
    Firm("Tchibo", 2, 25000, "TCHIBO", kShop),
    Firm("NESCAFE", 2, 30000, "NESCAFE", kShop),
    Special(CellKind::Bank, "Банк"),
    Special(CellKind::Casino, "Казино"),
    Firm("Coca-Cola", 3, 30000, "Coca-Cola", kShop),
    Firm("Pepsi", 3, 35000, "PEPSI", kShop),
    Firm("7Up", 3, 35000, "7UP", kShop),
    Special(CellKind::Mafia, "Мафия"),
    Firm("Marlboro", 4, 40000, "Marlboro", kShop),
    Firm("Camel", 4, 40000, "CAMEL", kShop),
    Firm("Winston", 4, 45000, "HI-LITE", kShop),
    Special(CellKind::Strongbox, "Сейф"),
    Firm("Балтика", 5, 45000, "БАЛТИКА", kShop),
    Firm("Heineken", 5, 50000, "Heineken", kShop),
    Firm("Miller", 5, 50000, "Miller", kShop),
    Special(CellKind::Bank, "Банк"),
    Special(CellKind::Surprise, "Сюрприз"),
    Firm("LG", 6, 50000, "LG", kShop),
    Firm("Kodak", 6, 55000, "Kodak", kShop),
    Firm("Panasonic", 6, 55000, "Panasonic", kShop),
    Special(CellKind::Police, "Полиция"),
    Firm("PEGOUT", 7, 60000, "PEGOUT", kSalon),
    Firm("BMW", 7, 65000, "BMW", kSalon),
    Firm("Motor Company", 7, 70000, "HARLEY-DAVIDSON", kSalon),
    Special(CellKind::Bank, "Банк"),
    Firm("adidas", 8, 70000, "adidas", kShop),
    Firm("PUMA", 8, 75000, "PUMA", kShop),
    Firm("NIKE", 8, 75000, "NIKE", kShop),
    Special(CellKind::Casino, "Казино"),
    Firm("AIGLE AZUR", 9, 80000, "AIGLE AZUR", kTicketOffices),
    Firm("Lufthansa", 9, 85000, "GB AIRWAYS", kTicketOffices),
    Firm("Delta", 9, 85000, "Delta", kTicketOffices),
    Special(CellKind::Lottery, "ЛОТО"),
    Firm("Мосфильм", 10, 90000, "Мосфильм", kFilm),
    Firm("Worner Brothers", 10, 95000, "Worner Bros.", kFilm),
    Firm("COLAMBIA", 10, 100000, "COLUMBIA", kFilm),
}};

// Collects the firm cells in board order, which here begins 2, 3, 4, 6.
constexpr std::array<int, kFirmCount> MakeFirmCells() {
  std::array<int, kFirmCount> cells{};
  int n = 0;
  for (int c = 1; c <= kCellCount; ++c) {
    if (kTable[c].price != 0) cells[n++] = c;
  }
  return cells;
}

constexpr std::array<int, kFirmCount> kFirmCells = MakeFirmCells();

void RequireCell(int cell) {
  // Used by every lookup, so a bad cell number never reads past the table.
  if (!IsValidCell(cell)) throw std::out_of_range("cell " + std::to_string(cell) + " is not 1..42");
}

}  // namespace

bool IsValidCell(int cell) {
  return cell >= 1 && cell <= kCellCount;
}

const CellInfo& Cell(int cell) {
  RequireCell(cell);
  return kTable[cell];
}

Money NominalPrice(int cell) {
  return Cell(cell).price;
}
bool IsFirm(int cell) {
  return NominalPrice(cell) != 0;
}
int GroupOfCell(int cell) {
  return Cell(cell).group;
}
std::string_view CellPanelName(int cell) {
  return Cell(cell).panel_name;
}
const std::array<int, kFirmCount>& FirmCells() {
  return kFirmCells;
}

std::array<int, 3> GroupCells(int group) {
  if (group < 1 || group > kGroupCount) {
    throw std::out_of_range("group " + std::to_string(group) + " is not 1..10");
  }
  // Group g takes kFirmCells[3(g-1)] through kFirmCells[3(g-1)+2]. Group 2 takes indices 3, 4 and
  // 5, which are cells 6, 7 and 8.
  const int first = (group - 1) * 3;
  return {kFirmCells[first], kFirmCells[first + 1], kFirmCells[first + 2]};
}

// For a price of 30000, state codes 1 and 2 give 7500 and codes 3 and 4 give 15000. Codes 5 and 6
// with 3 shops give 90000, and any other code gives 0.
Money RentOf(int cell, int state, int shops) {
  const Money price = NominalPrice(cell);
  switch (state) {
    case 1:
    case 2:
      return price / 4;
    case 3:
    case 4:
      return price / 2;
    case 5:
    case 6:
      return price * shops;
    default:
      return 0;
  }
}

std::string FirmHint(int cell) {
  const CellInfo& info = Cell(cell);
  // Special cells have no hint.
  if (info.kind != CellKind::Firm) return {};
  const std::string price = std::to_string(info.price);
  // For a price of 20000, the branch line shows 10000 and the shop line shows 40000.
  const std::string branch = std::to_string(BranchCost(info.price));
  const std::string shop = std::to_string(ShopCost(info.price));
  const std::array<std::pair<std::string_view, std::string_view>, 4> lines = {{
      {"Название фирмы:", info.hint_name},
      {"Номинальная стоимость:", price},
      {"Стоимость филиала:", branch},
      {info.shop_line, shop},
  }};
  // Spaces after each caption bring the values into one column.
  auto width = [](std::string_view utf8) {
    std::size_t n = 0;
    // Counts code points, not bytes, by skipping UTF-8 continuation bytes. Each two-byte Cyrillic
    // letter therefore counts once.
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  std::size_t column = 0;
  for (const auto& [caption, value] : lines) column = std::max(column, width(caption));
  std::string hint;
  for (const auto& [caption, value] : lines) {
    // CR LF goes between lines only, so the hint has no trailing line break.
    if (!hint.empty()) hint += "\r\n";
    hint += caption;
    // Each caption is padded to the longest caption's width plus one space. A caption of width 15
    // in a column of 22 gets 8 spaces.
    hint.append(column - width(caption) + 1, ' ');
    hint += value;
  }
  return hint;
}

}  // namespace kap
