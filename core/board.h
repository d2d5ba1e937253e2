#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/money.h"

namespace kap {

inline constexpr int kCellCount = 42;
inline constexpr int kGroupCount = 10;
inline constexpr int kFirmCount = 30;
inline constexpr int kNoGroup = 0;

enum class CellKind { Start, Firm, Surprise, Bank, Casino, Mafia, Strongbox, Police, Lottery };

// Named special cells.
inline constexpr int kStartCell = 1;
inline constexpr int kMafiaCell = 14;
inline constexpr int kStrongboxCell = 18;
inline constexpr int kPoliceCell = 27;
inline constexpr int kLotteryCell = 39;

struct CellInfo {
  CellKind kind;
  std::string_view panel_name;  // shown in a player's panel
  int group;                    // 1..10, kNoGroup for special cells
  Money price;                  // nominal price, 0 for special cells
  std::string_view hint_name;   // firm name in the hint, empty for special cells
  std::string_view shop_line;   // the hint's shop line, empty for special cells
};

// The constant firm table, indexed by cell 1..42 (index 0 unused).
const CellInfo& Cell(int cell);

bool IsValidCell(int cell);
Money NominalPrice(int cell);
bool IsFirm(int cell);
// The group of a firm cell; kNoGroup for a special cell. Callers that track
// the group under a token keep their previous value on special cells.
int GroupOfCell(int cell);
// The three cells of a group, in board order.
std::array<int, 3> GroupCells(int group);
std::string_view CellPanelName(int cell);
// The thirty firm cells in increasing order.
const std::array<int, kFirmCount>& FirmCells();

inline constexpr Money BranchCost(Money price) {
  return price / 2;
}
inline constexpr Money ShopCost(Money price) {
  return price * 2;
}
// The charge the owner's opponent pays on landing, by the cell's state code.
Money RentOf(int cell, int state, int shops);

// The four-line hint of a firm cell's controls, lines joined by CR LF.
std::string FirmHint(int cell);

}  // namespace kap
