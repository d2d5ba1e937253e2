#include "core/invariants.h"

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
  std::vector<std::string> Take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

std::string At(const char* field, int index, Int value) {
  return std::string(field) + "[" + std::to_string(index) + "] = " + std::to_string(value);
}

bool IsFlag(Int value) {
  return value == 0 || value == 1;
}

}  // namespace

std::vector<std::string> CheckInvariants(const GameState& s) {
  Report r;
  int owned = 0;
  for (int c = 1; c <= kCellCount; ++c) {
    const Int state = s.CellState[c];
    const Int shops = s.ShopCount[c];
    r.Require(state >= 0 && state <= 6,
              [&] { return At("CellState", c, state) + " outside 0..6"; });
    r.Require(shops >= 0 && shops <= 10,
              [&] { return At("ShopCount", c, shops) + " outside 0..10"; });
    if (!IsFirm(c)) {
      r.Require(state == 0, [&] { return At("CellState", c, state) + " on a special cell"; });
      r.Require(shops == 0, [&] { return At("ShopCount", c, shops) + " on a special cell"; });
    }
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
  r.Require(s.ActivePlayer >= 0 && s.ActivePlayer <= 2,
            [&] { return "ActivePlayer = " + std::to_string(s.ActivePlayer); });
  r.Require(IsFlag(s.FinalPhase) && IsFlag(s.FinalPhaseLatch),
            [&] { return "FinalPhase flags not 0/1"; });
  return r.Take();
}

}  // namespace kap
