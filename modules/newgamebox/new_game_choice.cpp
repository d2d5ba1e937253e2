/*
 * Holds the dialog's rules, kept apart from its widgets. Names are trimmed and then checked in a
 * fixed order. The last game's players are read back from the store as the starting Choice. A
 * whole choice is turned into a Russian refusal or accepted, and an accepted choice is written as
 * the four answers. Both checking and writing trim, so surrounding spaces never reach the store.
 * ComputerLevel switches the store to the tools key and then reopens the game key.
 */
#include "modules/newgamebox/new_game_choice.h"

#include "persistence/cp1251.h"

namespace kap::newgamebox {

namespace {

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Иван" is 8 bytes with 4 lead
// bytes, so the count is 4.
int CharacterCount(std::string_view utf8) {
  int count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

bool HasControl(std::string_view s) {
  for (unsigned char c : s) {
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so Cyrillic letters never match
    // here; only ASCII control bytes and DEL do.
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The player number appears in every message except Reserved, whose text names the computer
// instead.
std::string NameText(NameProblem problem, int player) {
  const std::string who = "Имя игрока " + std::to_string(player);
  switch (problem) {
    case NameProblem::None:
      return {};
    case NameProblem::Empty:
      return who + " не может быть пустым.";
    case NameProblem::TooLong:
      return who + " длиннее " + std::to_string(kMaxNameLength) + " знаков.";
    case NameProblem::BadCharacter:
      return who + " содержит недопустимые знаки.";
    case NameProblem::Reserved:
      return "Имя «" + std::string(kComputerName) + "» занято компьютером.";
  }
  return {};
}

}  // namespace

CheckedName CheckName(std::string_view typed) {
  CheckedName out{std::string(Trim(typed)), NameProblem::None};
  // The first failing check wins: a 17-character name holding a tab is reported as TooLong, not
  // BadCharacter.
  if (out.name.empty()) {
    out.problem = NameProblem::Empty;
  } else if (CharacterCount(out.name) > kMaxNameLength) {
    out.problem = NameProblem::TooLong;
  } else if (HasControl(out.name) || Cp1251ToUtf8(Utf8ToCp1251(out.name)) != out.name) {
    out.problem = NameProblem::BadCharacter;
  } else if (out.name == kComputerName) {
    out.problem = NameProblem::Reserved;
  }
  return out;
}

Choice LastChoice(GameStore& store) {
  Choice choice;
  const CheckedName one = CheckName(store.ReadText("Mon1"));
  if (one.problem == NameProblem::None) choice.name1 = one.name;
  const std::string two = store.ReadText("Mon2");
  if (two.empty()) return choice;  // no game yet: against the computer
  // vs_computer follows the raw stored text, while name2 keeps its default when the stored name
  // fails the check or equals player 1's.
  choice.vs_computer = two == kComputerName;
  const CheckedName checked = CheckName(two);
  if (checked.problem == NameProblem::None && checked.name != choice.name1) {
    choice.name2 = checked.name;
  }
  return choice;
}

std::string Refusal(const std::string& name1, const std::string& name2, bool vs_computer) {
  const CheckedName one = CheckName(name1);
  // Player 1 is checked first; against the computer name2 is never looked at, so an empty one
  // passes.
  if (one.problem != NameProblem::None) return NameText(one.problem, 1);
  if (vs_computer) return {};
  const CheckedName two = CheckName(name2);
  if (two.problem != NameProblem::None) return NameText(two.problem, 2);
  // The names are compared after trimming, so "Петя" and "Петя " count as the same name.
  if (one.name == two.name) return "У игроков должны быть разные имена.";
  return {};
}

int DiceFor(FirstMove first, Randomness& toss) {
  switch (first) {
    case FirstMove::Player1:
      return 0;
    case FirstMove::Player2:
      return 1;
    case FirstMove::Toss:
      return toss.Uniform(0, 1);
  }
  return 0;
}

void WriteChoice(GameStore& store, const Choice& choice, int dice) {
  store.WriteFlag("Computer", choice.vs_computer);
  store.WriteText("Mon1", std::string(Trim(choice.name1)));
  store.WriteText(
      "Mon2", choice.vs_computer ? std::string(kComputerName) : std::string(Trim(choice.name2)));
  // Any non-zero dice is stored as 1.
  store.WriteInt("Dice", dice != 0 ? 1 : 0);
}

int ComputerLevel(GameStore& store) {
  int level = 2;
  if (store.OpenKey(kUserToolsKey, false)) {
    if (store.HasValue("CompLevel")) {
      try {
        level = store.ReadInt("CompLevel");
      } catch (const StoreError&) {
        level = 2;  // not a number: the game itself falls back the same way
      }
    }
  }
  // The game key is reopened whether or not the tools key opened, so the caller's later reads and
  // writes land on the game key.
  store.OpenGameStore(true);
  // A level outside 1..3, such as 0 or 7, becomes 2, and so does a missing value.
  return level >= 1 && level <= 3 ? level : 2;
}

std::string LevelWord(int level) {
  switch (level) {
    case 1:
      return "лёгкий";
    case 3:
      return "сильный";
    default:
      return "средний";
  }
}

}  // namespace kap::newgamebox
