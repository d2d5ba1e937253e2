#pragma once

// A mutation that knows the saved-game file. Byte mutations of a save are
// nearly always refused at once (a digit becomes a letter, a charge label no
// longer matches its firm), so half the time a whole line or a consistent set
// of lines is changed instead:
//  - a counter line gets a value near a limit of what the game holds, or
//    near what it held;
//  - a firm changes hands or buildings with its label, bar, the count of
//    firms bought and its group's monopoly mark kept in step, as the game
//    itself would write them;
//  - a token moves to another cell with its picture;
//  - any line gets a value near a limit (the loader's ranges).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/display_model.h"
#include "fuzz/fuzz_check.h"
#include "persistence/slot_file.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace kap::fuzz {

namespace slot_mutation {

inline constexpr std::int64_t kLimits[] = {0,           1,          2,
                                           3,           5,          6,
                                           7,           9,          10,
                                           11,          29,         30,
                                           31,          41,         42,
                                           43,          59,         60,
                                           61,          99,         100,
                                           101,         -1,         -2,
                                           999,         100000,     100001,
                                           999999,      999999999,  1000000000,
                                           1000000001,  2147483647, -2147483648LL,
                                           2147483648LL};

// Lines no other line has to agree with: labels, police, loans, debt turns,
// money, strongbox, monopolies, the final phase, the clock, guards, casino
// totals, whose turn, loan repayments.
inline bool IsCounterLine(int line) {
  return (line >= slot::kCashLabels && line <= slot::kCapitalLabels + 1) ||
         (line >= slot::kPoliceHold && line < slot::kFirmsBought) ||
         (line >= slot::kFinalPhaseLatch && line < slot::kCellStates) ||
         (line >= slot::kMonopolies && line < slot::kShopCounts) ||
         (line >= slot::kFinalBarPosition && line <= slot::kLineCount);
}

// A line's value, kept far from the 64-bit ends so that nudging it is safe.
inline std::int64_t Own(const std::string& line) {
  return std::clamp<std::int64_t>(std::strtoll(line.c_str(), nullptr, 10), -(1LL << 40), 1LL << 40);
}

template <class Random>
std::int64_t ValueFor(const std::string& line, Random& random) {
  switch (random() % 4) {
    case 0:
      return Own(line) + static_cast<std::int64_t>(random() % 21) - 10;
    case 1:
      return static_cast<std::int64_t>(random() % 4);
    default:
      return kLimits[random() % std::size(kLimits)];
  }
}

template <class Random>
void ChangeFirm(std::vector<std::string>& lines, Random& random) {
  const auto& firms = FirmCells();
  const std::size_t index = random() % firms.size();
  const int cell = firms[index];
  const int state = static_cast<int>(random() % 7);
  const int shops = state >= 5 ? static_cast<int>(random() % 11) : 0;
  lines[slot::kCellStates + cell - 2] = std::to_string(state);
  lines[slot::kShopCounts + cell - 2] = std::to_string(shops);
  lines[slot::kShopBars + index - 1] = std::to_string(shops);
  const Money charge = state == 0 ? NominalPrice(cell) : RentOf(cell, state, shops);
  lines[slot::kChargeLabels + index - 1] = std::to_string(charge);
  int owned = 0;
  for (const int firm : firms) owned += Own(lines[slot::kCellStates + firm - 2]) != 0;
  lines[slot::kFirmsBought - 1] = std::to_string(owned);
  // The group's monopoly mark as buying would set it.
  const int group = GroupOfCell(cell);
  std::int64_t owner = -1;
  bool held = true;
  for (const int member : GroupCells(group)) {
    const std::int64_t code = Own(lines[slot::kCellStates + member - 2]);
    const std::int64_t member_owner = code == 0 ? 0 : 2 - code % 2;
    if (owner == -1) owner = member_owner;
    held = held && member_owner != 0 && member_owner == owner;
  }
  lines[slot::kMonopolies + group - 2] = held ? "1" : "0";
}

template <class Random>
void MoveToken(std::vector<std::string>& lines, Random& random) {
  const int player = 1 + static_cast<int>(random() % 2);
  const int cell = 1 + static_cast<int>(random() % kCellCount);
  const Point place = TokenPlace(player, cell);
  lines[slot::kPositions + player - 2] = std::to_string(cell);
  lines[slot::kTokens + 2 * (player - 1) - 1] = std::to_string(place.x);
  lines[slot::kTokens + 2 * (player - 1)] = std::to_string(place.y);
}

}  // namespace slot_mutation

template <class Random>
void MutateLines(std::vector<std::string>& lines, Random& random) {
  using namespace slot_mutation;
  switch (random() % 8) {
    case 0:
    case 1:
    case 2: {
      int line = 0;
      do {
        line = 1 + static_cast<int>(random() % slot::kLineCount);
      } while (!IsCounterLine(line));
      lines[line - 1] = std::to_string(ValueFor(lines[line - 1], random));
      break;
    }
    case 3:
    case 4:
      ChangeFirm(lines, random);
      break;
    case 5:
      MoveToken(lines, random);
      break;
    default: {
      std::string& line = lines[random() % lines.size()];
      line = std::to_string(kLimits[random() % std::size(kLimits)]);
    }
  }
}

inline bool Taken(const std::vector<std::string>& lines) {
  try {
    SlotFile::FromLines(lines, "mutation", IsFirm);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

// `mostly_loadable`: for the harness that plays what loads, byte mutations
// are rare and a line mutation is tried again (up to eight times) until the
// file check takes it, so most inputs get past the check to the game.
inline std::size_t MutateSlotLines(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                   unsigned int seed, bool mostly_loadable) {
  std::minstd_rand random(seed);
  if (random() % (mostly_loadable ? 8 : 2) == 0) return LLVMFuzzerMutate(data, size, max_size);
  const std::vector<std::string> lines = SplitLines(Bytes(data, size));
  // Whole saves only: the game writes all 218 lines.
  if (lines.size() < static_cast<std::size_t>(slot::kLineCount)) {
    return LLVMFuzzerMutate(data, size, max_size);
  }
  std::vector<std::string> mutated;
  for (int attempt = 0; attempt < (mostly_loadable ? 8 : 1); ++attempt) {
    mutated = lines;
    MutateLines(mutated, random);
    if (!mostly_loadable || Taken(mutated)) break;
  }
  std::string joined;
  for (const auto& each : mutated) joined += each + '\n';
  if (joined.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, joined.data(), joined.size());
  return joined.size();
}

}  // namespace kap::fuzz

#define KAP_SLOT_FILE_MUTATOR(mostly_loadable)                                              \
  extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,      \
                                                 std::size_t max_size, unsigned int seed) { \
    return ::kap::fuzz::MutateSlotLines(data, size, max_size, seed, mostly_loadable);       \
  }
