/*
 * Keeps the per-cell view fields the board draws and maps cells 1..42 to pixel frames on a ring:
 * along the top, down the right side, back along the bottom and up the left. Charge labels hold
 * decimal text, so ChargeLabelNumber reads back what SetChargeLabel wrote.
 */
#include "core/display_model.h"

#include <algorithm>

#include "bridge/runtime_error.h"
#include "core/board.h"
#include "persistence/text_numbers.h"

namespace kap {

void PaintCellFrame(DisplayModel& display, int cell, std::int32_t colour) {
  display.cells[cell].frame_colour = colour;
}

void SetChargeLabel(DisplayModel& display, int cell, std::int64_t amount) {
  display.cells[cell].charge_label = std::to_string(amount);
}

void ShowBranchMark(DisplayModel& display, int cell, bool shown) {
  display.cells[cell].branch_mark = shown;
}

void SetShopBar(DisplayModel& display, int cell, int count) {
  // The bar's range is 0..10; a bar already full stays full.
  display.cells[cell].shop_bar = std::clamp(count, 0, 10);
}

Money ChargeLabelNumber(const DisplayModel& display, int cell) {
  return ParseWholeNumber(display.cells[cell].charge_label);
}

Point CellFrame(int cell) {
  if (!IsValidCell(cell)) throw RuntimeError("cell " + std::to_string(cell) + " is not 1..42");
  // Frames are 72 pixels apart: cell 14 is at (939, 3), cell 22 at (939, 579), cell 35 at (3, 579)
  // and cell 42 at (3, 75).
  if (cell <= 14) return {3 + 72 * (cell - 1), 3};
  if (cell <= 22) return {939, 3 + 72 * (cell - 14)};
  if (cell <= 35) return {939 - 72 * (cell - 22), 579};
  return {3, 579 - 72 * (cell - 35)};
}

Point TokenPlace(int player, int cell) {
  const Point frame = CellFrame(cell);
  return {frame.x + (player == 1 ? 5 : 36), frame.y + 3};
}

}  // namespace kap
