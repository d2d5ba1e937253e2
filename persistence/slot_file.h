#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

inline constexpr const char* kSavesFolder = "saves";
// The running game's own saved game, "saves/autosave.sav": no slot may take
// its name.
inline constexpr const char* kAutosaveSlotName = "autosave";

// Line numbers (from 1) of the 218-line saved-game file.
namespace slot {
inline constexpr int kNames = 1;          // player 1, player 2
inline constexpr int kCellNames = 3;      // the cells the tokens stand on
inline constexpr int kCashLabels = 5;     // cash as shown, player 1, 2
inline constexpr int kCapitalLabels = 7;  // capital as shown, player 1, 2
inline constexpr int kTokens = 9;         // left, top of token 1, then of token 2
inline constexpr int kPositions = 13;
inline constexpr int kPoliceHold = 15;
inline constexpr int kLoan1 = 17;  // amount, laps, rate, active, cell
inline constexpr int kLoan2 = 22;
inline constexpr int kDebtTurns = 27;
inline constexpr int kFirmsBought = 29;
inline constexpr int kFinalPhaseLatch = 30;
inline constexpr int kMoney = 31;          // "NAL1", "KAP1", "NAL2", "KAP2"
inline constexpr int kMoneyAgain = 35;     // "NAL1", "NAL2", "KAP1", "KAP2"
inline constexpr int kStrongbox = 39;      // "SafPutOut1", "SafPutOut2", "Saf1", "Saf2"
inline constexpr int kCellStates = 43;     // cells 1..42
inline constexpr int kMonopolies = 85;     // groups 1..10
inline constexpr int kShopCounts = 95;     // cells 1..42
inline constexpr int kChargeLabels = 137;  // the thirty firms in cell order
inline constexpr int kShopBars = 167;      // the thirty firms in cell order
inline constexpr int kFinalBarPosition = 197;
inline constexpr int kFinalBarMaximum = 198;
inline constexpr int kFinalPhase = 199;
inline constexpr int kFinalMinutes = 200;
inline constexpr int kFinalSeconds = 201;
inline constexpr int kVsComputer = 202;
inline constexpr int kClock = 203;  // hours, minutes, seconds
inline constexpr int kSkipLoanLap = 206;
inline constexpr int kGuards = 208;
inline constexpr int kCasinoTotals = 210;  // "StavIgrok1", "StavIgrok2", "WinIgrok1", "WinIgrok2"
inline constexpr int kGamer = 214;
inline constexpr int kLoanRepaid = 215;
inline constexpr int kLoanDebt = 217;
inline constexpr int kLineCount = 218;
}  // namespace slot

// The lines of one saved game, addressed by line number.
class SlotFile {
 public:
  SlotFile() : lines_(slot::kLineCount, "0") {}

  const std::string& Text(int line) const { return lines_.at(static_cast<std::size_t>(line - 1)); }
  std::int32_t Number(int line) const;
  void SetText(int line, std::string text) {
    lines_.at(static_cast<std::size_t>(line - 1)) = std::move(text);
  }
  void SetNumber(int line, std::int64_t value) { SetText(line, std::to_string(value)); }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Reads a file's lines: missing lines read as "0"; every line that holds a
  // number must be a whole number, cell states 0..6 (0 on the cells that
  // `is_firm` says are not firms), shop counts 0..10 (0 unless the cell has
  // shops) and positions 1..42. A damaged file fails with a FileError naming
  // the file and the line.
  static SlotFile FromLines(std::vector<std::string> lines, const std::filesystem::path& file,
                            const std::function<bool(int cell)>& is_firm);

 private:
  std::vector<std::string> lines_;
};

// Why a slot name or a slot file name from the store may not be used as a
// file name inside "saves/" (nullopt when it may): empty, "." or "..", a path
// separator, a control character, the autosave's name.
std::optional<std::string> SlotNameProblem(std::string_view name);

}  // namespace kap
