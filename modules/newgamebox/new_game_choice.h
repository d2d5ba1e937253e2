#pragma once

#include <string>
#include <string_view>

#include "bridge/game_store.h"
#include "core/seams/randomness.h"

namespace kap::newgamebox {

// Player 2's shown name when the computer plays; the game recognises the
// computer's games by it, so a person may not take it.
inline constexpr std::string_view kComputerName = "Компьютер";
inline constexpr int kMaxNameLength = 16;  // characters; fits the name labels

enum class NameProblem { None, Empty, TooLong, BadCharacter, Reserved };
enum class FirstMove { Player1, Player2, Toss };

// A name as typed: trimmed, then checked. Names go into saved games and the
// records table (Windows-1251 line files), so a character that code page
// cannot hold, or any control character, is refused.
struct CheckedName {
  std::string name;
  NameProblem problem = NameProblem::None;
};
CheckedName CheckName(std::string_view typed);

// What the dialog starts from, and what cancelling keeps: the names of the
// last game and its opponent (a game against the computer shows its name
// as player 2). Names that do not pass the check fall back to defaults.
struct Choice {
  std::string name1 = "Игрок 1";
  std::string name2 = "Игрок 2";
  bool vs_computer = true;
};
Choice LastChoice(GameStore& store);

// Validates a whole choice; returns the refusal in Russian, or "" when it
// may be written. `name2` is ignored when the computer plays.
std::string Refusal(const std::string& name1, const std::string& name2, bool vs_computer);

// "Dice": non-zero when player 2 begins. A toss is a fair draw.
int DiceFor(FirstMove first, Randomness& toss);

// Writes the contract's answers: "Computer", "Mon1", "Mon2", "Dice".
void WriteChoice(GameStore& store, const Choice& choice, int dice);

// The computer's level from the settings (1..3; 2 when it cannot be read),
// and its Russian word. Leaves the store on the game key.
int ComputerLevel(GameStore& store);
std::string LevelWord(int level);

}  // namespace kap::newgamebox
