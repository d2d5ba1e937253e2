/*
 * Checks the game record, and optionally the display model against it, and returns one readable
 * line per broken rule. Every rule goes through Report::Require with a lambda, and the lambda is
 * called to build its message only when the rule fails. The record check covers cell codes and
 * shop counts, monopoly flags, the FirmsBought tally, and per-player ranges and flags. The display
 * check runs the record check first. It then compares tokens, frames, branch marks, shop bars and
 * charge labels with what the record implies, and skips values already reported as out of range.
 */
#include "core/invariants.h"

#include <charconv>

#include "core/board.h"

namespace kap {
namespace {

class Report {
 public:
  // The message is built only when the invariant is broken: the check runs
  // after every handler in self-play.
  template <class Message>
  void Require(bool holds, const Message& message) {
    if (!holds) lines_.emplace_back(message());
  }
  // Moves the collected lines out to the caller; call it after the last Require.
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

// Formats one field reading: At("Position", 2, 43) gives "Position[2] = 43".
std::string At(const char* field, int index, Int value) {
  return std::string(field) + "[" + std::to_string(index) + "] = " + std::to_string(value);
}

bool IsFlag(Int value) {
  return value == 0 || value == 1;
}

}  // namespace

std::vector<std::string> CheckInvariants(const GameState& s) {
  Report r;
  // Counts firm cells with any nonzero code, for comparison with FirmsBought after the loop.
  int owned = 0;
  for (int c = 1; c <= kCellCount; ++c) {
    const Int state = s.CellState[c];
    const Int shops = s.ShopCount[c];
    r.Require(state >= 0 && state <= 6,
              [&] { return At("CellState", c, state) + " outside 0..6"; });
    r.Require(shops >= 0 && shops <= 10,
              [&] { return At("ShopCount", c, shops) + " outside 0..10"; });
    // Special cells are never owned or built on, so both their values must be 0.
    if (!IsFirm(c)) {
      r.Require(state == 0, [&] { return At("CellState", c, state) + " on a special cell"; });
      r.Require(shops == 0, [&] { return At("ShopCount", c, shops) + " on a special cell"; });
    }
    // Shops need code 5 or 6: ShopCount 2 with CellState 3 is reported, while ShopCount 0 passes
    // with any code.
    r.Require(shops == 0 || state == 5 || state == 6, [&] {
      return At("ShopCount", c, shops) + " while CellState is " + std::to_string(state);
    });
    if (IsFirm(c) && state != 0) ++owned;
  }
  r.Require(s.GroupMonopoly[0] == 0, [&] { return "GroupMonopoly[0] (no group) must stay 0"; });
  for (int g = 1; g <= kGroupCount; ++g) {
    r.Require(IsFlag(s.GroupMonopoly[g]),
              [&] { return At("GroupMonopoly", g, s.GroupMonopoly[g]); });
  }
  // A monopoly sale in the final phase leaves FirmsBought where it was.
  if (s.FinalPhase == 0) {
    // Outside the final phase each bought firm stays owned, so the tally must equal the count
    // exactly.
    r.Require(s.FirmsBought == owned, [&] {
      return "FirmsBought = " + std::to_string(s.FirmsBought) + " but " + std::to_string(owned) +
             " firms are owned";
    });
  } else {
    r.Require(s.FirmsBought >= owned, [&] {
      return "FirmsBought = " + std::to_string(s.FirmsBought) + " below the " +
             std::to_string(owned) + " owned firms";
    });
  }
  for (int p = 1; p <= 2; ++p) {
    r.Require(s.Position[p] >= 1 && s.Position[p] <= kCellCount,
              [&] { return At("Position", p, s.Position[p]) + " outside 1..42"; });
    r.Require(s.PoliceHold[p] >= 0 && s.PoliceHold[p] <= 2,
              [&] { return At("PoliceHold", p, s.PoliceHold[p]) + " outside 0..2"; });
    r.Require(s.StandGroup[p] >= 0 && s.StandGroup[p] <= kGroupCount,
              [&] { return At("StandGroup", p, s.StandGroup[p]) + " outside 0..10"; });
    r.Require(s.Guards[p] >= 0, [&] { return At("Guards", p, s.Guards[p]) + " negative"; });
    r.Require(IsFlag(s.LoanActive[p]), [&] { return At("LoanActive", p, s.LoanActive[p]); });
    r.Require(IsFlag(s.SkipLoanLap[p]), [&] { return At("SkipLoanLap", p, s.SkipLoanLap[p]); });
    r.Require(IsFlag(s.BuyLocked[p]), [&] { return At("BuyLocked", p, s.BuyLocked[p]); });
    r.Require(IsFlag(s.ShopLocked[p]), [&] { return At("ShopLocked", p, s.ShopLocked[p]); });
  }
  // 0 passes as the value a fresh record holds before any player is set.
  r.Require(s.ActivePlayer >= 0 && s.ActivePlayer <= 2,
            [&] { return "ActivePlayer = " + std::to_string(s.ActivePlayer); });
  r.Require(IsFlag(s.FinalPhase) && IsFlag(s.FinalPhaseLatch),
            [&] { return "FinalPhase flags not 0/1"; });
  return r.Take();
}

}  // namespace kap

namespace kap {

std::vector<std::string> CheckInvariants(const GameState& s, const DisplayModel& d) {
  // The record's violations come first in the result, and the display's lines are appended after
  // them.
  std::vector<std::string> lines = CheckInvariants(s);
  Report r;
  for (int p = 1; p <= 2; ++p) {
    const Int cell = s.Position[p];
    if (!IsValidCell(cell)) continue;  // reported above
    const Point want = TokenPlace(p, cell);
    const Point got = d.players[p].token;
    r.Require(got == want, [&] {
      return "token " + std::to_string(p) + " drawn at " + std::to_string(got.x) + "," +
             std::to_string(got.y) + ", cell " + std::to_string(cell) + " is at " +
             std::to_string(want.x) + "," + std::to_string(want.y);
    });
  }
  for (int c : FirmCells()) {
    const Int code = s.CellState[c];
    if (code < 0 || code > 6) continue;  // reported above
    const CellView& view = d.cells[c];
    // A free firm wants kColourFree, odd codes want lime and even codes red: code 4 has owner 2,
    // so it wants red.
    const std::int32_t colour = code == 0          ? kColourFree
                                : Owner(code) == 1 ? kColourLime
                                                   : kColourRed;
    r.Require(view.frame_colour == colour, [&] {
      return "frame of cell " + std::to_string(c) + " has colour " +
             std::to_string(view.frame_colour) + " for " + At("CellState", c, code);
    });
    // Codes 3 to 6 carry a branch, so the mark must show exactly from code 3 up.
    r.Require(view.branch_mark == (code >= 3), [&] {
      return std::string("branch mark of cell ") + std::to_string(c) +
             (view.branch_mark ? " shown" : " hidden") + " for " + At("CellState", c, code);
    });
    r.Require(view.shop_bar == s.ShopCount[c], [&] {
      return "shop bar of cell " + std::to_string(c) + " at " + std::to_string(view.shop_bar) +
             " for " + At("ShopCount", c, s.ShopCount[c]);
    });
    // A failed shop attempt leaves a shop firm without shops and the label
    // at its branch charge: the one state where the two differ by the rules.
    if (code >= 5 && s.ShopCount[c] == 0) continue;
    // A free firm's label shows its nominal price, and an owned one shows its rent for its code
    // and shop count.
    const Money charge = code == 0 ? NominalPrice(c) : RentOf(c, code, s.ShopCount[c]);
    const std::string& label = view.charge_label;
    std::int64_t shown = -1;
    // The label must be a bare integer. A space, as in "125 000", or any trailing character leaves
    // end short of the label's end, so whole is false.
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), shown);
    const bool whole = error == std::errc() && end == label.data() + label.size();
    r.Require(whole && shown == charge, [&] {
      return "charge label of cell " + std::to_string(c) + " reads \"" + view.charge_label +
             "\", the charge is " + std::to_string(charge);
    });
  }
  for (std::string& line : r.Take()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace kap
