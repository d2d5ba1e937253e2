/*
 * Checks the board tables against fixed figures: which cells are firms and in which groups, names
 * and prices, rent by ownership level, hint layout, frame positions around the rim, monopoly
 * marking, and the display's charge labels and shop bars.
 */
#include <gtest/gtest.h>

#include "bridge/runtime_error.h"
#include "core/board.h"
#include "core/display_model.h"
#include "core/game_state.h"

namespace kap {
namespace {

TEST(BoardTest, GroupsAndSpecialCells) {
  const struct {
    int cell;
    int group;
  } firms[] = {{2, 1},  {4, 1},  {6, 2},  {8, 2},  {11, 3}, {17, 4},  {19, 5}, {26, 6},
               {28, 7}, {30, 7}, {34, 8}, {36, 9}, {38, 9}, {40, 10}, {42, 10}};
  // Each listed firm must map to its group and count as a firm.
  for (const auto& c : firms) {
    EXPECT_EQ(GroupOfCell(c.cell), c.group) << c.cell;
    EXPECT_TRUE(IsFirm(c.cell)) << c.cell;
  }
  // Special cells have no group and a price of 0.
  for (int cell : {1, 5, 9, 10, 14, 18, 22, 23, 27, 31, 35, 39}) {
    EXPECT_FALSE(IsFirm(cell)) << cell;
    EXPECT_EQ(NominalPrice(cell), 0) << cell;
    EXPECT_EQ(GroupOfCell(cell), kNoGroup) << cell;
  }
  // Walking every group's cells must find exactly 30 firms, and each cell must map back to the
  // group that lists it.
  int firm_count = 0;
  for (int g = 1; g <= kGroupCount; ++g) {
    for (int cell : GroupCells(g)) {
      EXPECT_EQ(GroupOfCell(cell), g);
      ++firm_count;
    }
  }
  EXPECT_EQ(firm_count, 30);
  // Group 7 includes cell 29, which the table above does not list, so GroupCells gives the full
  // set.
  EXPECT_EQ(GroupCells(7), (std::array<int, 3>{28, 29, 30}));
  // Cells are numbered from 1; both 0 and 43 are out of range and throw.
  EXPECT_THROW(Cell(0), std::out_of_range);
  EXPECT_THROW(Cell(43), std::out_of_range);
}

TEST(BoardTest, FirmTableDataIsExact) {
  EXPECT_EQ(CellPanelName(1), "СТАРТ");
  EXPECT_EQ(CellPanelName(30), "Motor Company");
  EXPECT_EQ(CellPanelName(41), "Worner Brothers");
  EXPECT_EQ(CellPanelName(42), "COLAMBIA");
  EXPECT_EQ(CellPanelName(39), "ЛОТО");
  EXPECT_EQ(NominalPrice(2), 10000);
  EXPECT_EQ(NominalPrice(37), 85000);
  EXPECT_EQ(NominalPrice(42), 100000);
  Money total = 0;
  for (int cell : FirmCells()) total += NominalPrice(cell);
  // The sum over all firms checks the whole price table at once.
  EXPECT_EQ(total, 1605000);
}

TEST(BoardTest, RentByLevel) {
  const struct {
    int state;
    int shops;
    Money rent;
  } cases[] = {{1, 0, 21250}, {2, 0, 21250},   {3, 0, 42500}, {4, 0, 42500},
               {5, 1, 85000}, {6, 10, 850000}, {0, 0, 0}};
  // Cell 37 has a nominal price of 85000. States 1–2 pay a quarter (21250), states 3–4 half
  // (42500), state 5 with one shop the full 85000, and state 6 with ten shops 850000. An unowned
  // cell (state 0) pays nothing.
  for (const auto& c : cases) EXPECT_EQ(RentOf(37, c.state, c.shops), c.rent) << c.state;
  // Cell 2: 10000 / 4 = 2500.
  EXPECT_EQ(RentOf(2, 1, 0), 2500) << "the smallest quarter";
}

TEST(BoardTest, HintsAlignTheirValues) {
  // Labels are padded so the values share a column, and lines are joined by CRLF with none at the
  // end. For a nominal price of 80000, the branch costs half (40000) and one unit costs double
  // (160000).
  EXPECT_EQ(FirmHint(36),
            "Название фирмы:        AIGLE AZUR\r\n"
            "Номинальная стоимость: 80000\r\n"
            "Стоимость филиала:     40000\r\n"
            "Стоимость 1 авиакассы: 160000");
  EXPECT_NE(FirmHint(17).find("HI-LITE"), std::string::npos);
  EXPECT_NE(FirmHint(30).find("Стоимость 1 салона:"), std::string::npos);
  EXPECT_NE(FirmHint(41).find("Бюджет 1 фильма:"), std::string::npos);
  // A non-firm cell has no hint.
  EXPECT_EQ(FirmHint(1), "");
}

TEST(BoardTest, GeometryWalksTheRimClockwise) {
  // Cell 1 is the top-left frame. From (3,3) to x 939 is 936 = 13 × 72 px, and from y 3 down to
  // 579 is 576 = 8 × 72 px.
  EXPECT_EQ(CellFrame(1), (Point{3, 3}));
  EXPECT_EQ(CellFrame(14), (Point{939, 3}));
  EXPECT_EQ(CellFrame(15), (Point{939, 75})) << "directly under cell 14";
  EXPECT_EQ(CellFrame(22), (Point{939, 579}));
  EXPECT_EQ(CellFrame(35), (Point{3, 579}));
  EXPECT_EQ(CellFrame(42), (Point{3, 75}));
  // The two players' tokens in cell 1 are 31 px apart horizontally.
  EXPECT_EQ(TokenPlace(1, 1), (Point{8, 6}));
  EXPECT_EQ(TokenPlace(2, 1), (Point{39, 6}));
  // Neighbouring frames are always one step of 72 pixels apart.
  for (int cell = 1; cell <= kCellCount; ++cell) {
    const Point a = CellFrame(cell);
    // cell % kCellCount + 1 wraps the last cell to 1. So the pair (42 → 1) is checked too: (3,75)
    // to (3,3) is 72 px.
    const Point b = CellFrame(cell % kCellCount + 1);
    EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 72) << cell;
  }
}

TEST(BoardTest, MonopoliesAreMarkedForPlainOwnershipOnly) {
  const struct {
    std::array<Int, 3> states;
    Int flag;
  } cases[] = {{{1, 1, 3}, 0}, {{1, 1, 1}, 1}, {{2, 2, 2}, 1}, {{1, 2, 1}, 0}, {{0, 1, 1}, 0}};
  for (const auto& c : cases) {
    GameState state;
    // Cells 2–4 are written as group 1's cells. The flag must be 1 only when all three hold the
    // same state of 1 or 2. A 3 anywhere, mixed owners or a free cell leave it 0.
    for (int i = 0; i < 3; ++i) state.CellState[2 + i] = c.states[i];
    CheckMonopolies(state);
    EXPECT_EQ(state.GroupMonopoly[1], c.flag);
  }
  GameState state;
  state.GroupMonopoly[4] = 1;
  CheckMonopolies(state);
  EXPECT_EQ(state.GroupMonopoly[4], 1) << "the check never clears a flag";
}

TEST(DisplayTest, ChargeLabelsHoldTheirNumbers) {
  DisplayModel display;
  // The amount is stored as text, and ChargeLabelNumber parses it back; text that is not a number
  // throws RuntimeError.
  SetChargeLabel(display, 2, 2500);
  EXPECT_EQ(display.cells[2].charge_label, "2500");
  EXPECT_EQ(ChargeLabelNumber(display, 2), 2500);
  display.cells[3].charge_label = "нет";
  EXPECT_THROW(ChargeLabelNumber(display, 3), RuntimeError);
  SetShopBar(display, 2, 11);
  // A shop bar of 11 is clamped to 10.
  EXPECT_EQ(display.cells[2].shop_bar, 10);
}

}  // namespace
}  // namespace kap
