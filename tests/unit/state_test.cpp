/*
 * Checks the core game-state helpers: state codes, half-to-even money division and 32-bit
 * wrapping, bounds-checked state arrays, the invariant report, field lookup by rule name and
 * seeded dice.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/game_state.h"
#include "core/invariants.h"
#include "core/money.h"
#include "core/seams/system_randomness.h"
#include "core/state_fields.h"

namespace kap {
namespace {

TEST(StateTest, OwnerLevelAndStateCodes) {
  const struct {
    Int state, owner, level;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}, {3, 1, 2}, {4, 2, 2}, {5, 1, 3}, {6, 2, 3}};
  for (const auto& c : cases) {
    // Code 0 is an empty cell; odd codes belong to owner 1 and even codes to owner 2, with level
    // (code+1)/2, so 5 is owner 1 at level 3.
    EXPECT_EQ(Owner(c.state), c.owner) << c.state;
    EXPECT_EQ(Level(c.state), c.level) << c.state;
    if (c.state != 0) {
      EXPECT_EQ(StateFor(c.owner, c.level), c.state);
    }
  }
  EXPECT_EQ(Opponent(1), 2);
  EXPECT_EQ(Opponent(2), 1);
}

TEST(MoneyTest, DivisionRoundsHalvesToEven) {
  const struct {
    std::int64_t n, d, q;
  } cases[] = {{12345, 1000, 12},       {2500, 1000, 2},   {3500, 1000, 4},
               {2501, 1000, 3},         {-2500, 1000, -2}, {-2501, 1000, -3},
               {-3500, 1000, -4},       {1999, 1000, 2},   {100000 * 16, 100, 16000},
               {12345 * 17, 100, 2099}, {5, 2, 2},         {7, 2, 4}};
  // Exact halves go to the even quotient (2500/1000 gives 2, 3500/1000 gives 4, -2500/1000 gives
  // -2); anything past the half rounds outward, so 2501 gives 3 and 12345*17/100 = 2098.65 gives
  // 2099.
  for (const auto& c : cases) EXPECT_EQ(DivRoundHalfEven(c.n, c.d), c.q) << c.n << "/" << c.d;
  // The 64-bit sum wraps into 32 bits, so INT32_MAX+1 comes back as INT32_MIN.
  EXPECT_EQ(WrapMoney(std::int64_t{INT32_MAX} + 1), INT32_MIN);
}

TEST(StateTest, NoGroupReadsZeroAndBadIndicesAreErrors) {
  GameState state;
  state.GroupMonopoly[1] = 1;
  // MonopolyOf answers 0 for group 0 and for group 11 instead of throwing; indexing the arrays
  // directly throws std::out_of_range outside their bounds, so Cash accepts only players 1 and 2.
  EXPECT_EQ(MonopolyOf(state, 0), 0);
  EXPECT_EQ(MonopolyOf(state, 1), 1);
  EXPECT_EQ(MonopolyOf(state, 11), 0);
  EXPECT_EQ(state.GroupMonopoly[0], 0);
  EXPECT_THROW(state.Cash[0], std::out_of_range);
  EXPECT_THROW(state.Cash[3], std::out_of_range);
  EXPECT_THROW(state.CellState[43], std::out_of_range);
  EXPECT_THROW(state.GroupMonopoly[-1], std::out_of_range);
}

// Positions 0 and 43 are faults, so a default state with both players at 1 is the smallest record
// that passes.
GameState SoundGame() {
  GameState s;
  s.Position[1] = s.Position[2] = 1;
  return s;
}

TEST(InvariantsTest, ASoundRecordPassesAndEachFaultIsNamed) {
  EXPECT_TRUE(CheckInvariants(SoundGame()).empty());
  const struct {
    const char* fault;
    std::function<void(GameState&)> mutate;
  } cases[] = {
      {"CellState[5]", [](GameState& s) { s.CellState[5] = 1; }},
      {"ShopCount[9]", [](GameState& s) { s.ShopCount[9] = 1; }},
      {"ShopCount[2]",
       [](GameState& s) { s.CellState[2] = 3, s.ShopCount[2] = 2, s.FirmsBought = 1; }},
      {"ShopCount[3]",
       [](GameState& s) { s.CellState[3] = 5, s.ShopCount[3] = 11, s.FirmsBought = 1; }},
      {"CellState[4]", [](GameState& s) { s.CellState[4] = 7, s.FirmsBought = 1; }},
      {"FirmsBought", [](GameState& s) { s.CellState[2] = 1; }},
      {"Position[2]", [](GameState& s) { s.Position[2] = 43; }},
      {"Position[1]", [](GameState& s) { s.Position[1] = 0; }},
      {"GroupMonopoly[0]", [](GameState& s) { s.GroupMonopoly[0] = 1; }},
      {"PoliceHold[1]", [](GameState& s) { s.PoliceHold[1] = 3; }},
      {"StandGroup[2]", [](GameState& s) { s.StandGroup[2] = 11; }},
  };
  // Each case changes a fresh sound game, so exactly one fault is present and the first line of
  // the report must name that field.
  for (const auto& c : cases) {
    GameState s = SoundGame();
    c.mutate(s);
    const auto report = CheckInvariants(s);
    ASSERT_FALSE(report.empty()) << c.fault;
    EXPECT_NE(report.front().find(c.fault), std::string::npos) << report.front();
  }
}

// With one owned cell, FirmsBought 30 is a fault unless both FinalPhase and FinalPhaseLatch are
// set; 0 is still refused.
TEST(InvariantsTest, AFinalPhaseMonopolySaleMayLeaveFirmsBoughtAboveTheOwnedCount) {
  GameState s = SoundGame();
  s.FirmsBought = 30;
  s.CellState[2] = 1;
  EXPECT_FALSE(CheckInvariants(s).empty());
  s.FinalPhase = s.FinalPhaseLatch = 1;
  EXPECT_TRUE(CheckInvariants(s).empty());
  s.FirmsBought = 0;
  EXPECT_FALSE(CheckInvariants(s).empty()) << "never below the owned count";
}

TEST(StateFieldsTest, FieldsAreFoundByTheirRuleNames) {
  GameState s;
  *FindField(s, "Cash[1]") = 5000;
  *FindField(s, "CellState[17]") = 4;
  *FindField(s, "FinalPhase") = 1;
  EXPECT_EQ(s.Cash[1], 5000);
  EXPECT_EQ(s.CellState[17], 4);
  EXPECT_EQ(s.FinalPhase, 1);
  // An index out of range or an unknown name gives nullptr; GroupMonopoly[0] is a real field.
  EXPECT_EQ(FindField(s, "Cash[3]"), nullptr);
  EXPECT_EQ(FindField(s, "Nonsense"), nullptr);
  EXPECT_NE(FindField(s, "GroupMonopoly[0]"), nullptr);
}

TEST(RandomnessTest, ASeedGivesTheSameDrawsOnEveryPlatform) {
  SeededRandomness random(42);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(random.Uniform(1, 6));
  SeededRandomness again(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(again.Uniform(1, 6), draws[i]);
  // Pinned: the mapping is our own, not the standard library's.
  EXPECT_EQ(draws, (std::vector<int>{1, 6, 5, 5, 1, 6, 5, 3}));
  // Both bounds are inclusive, negative ones included.
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Uniform(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
  }
}

}  // namespace
}  // namespace kap
