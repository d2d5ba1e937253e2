/*
 * Reads typed values out of the words of a ScriptLine: whole numbers, player numbers, actions,
 * modules and relative paths. When a word is missing or does not fit, it throws a ScriptError
 * carrying the line's number.
 */
#include "sim/script_words.h"

#include <charconv>
#include <map>

namespace kap::sim {

int Number(const ScriptLine& line, std::size_t index) {
  if (index >= line.words.size()) throw ScriptError(line.number, "missing number");
  const std::string& text = line.words[index].text;
  int value = 0;
  // from_chars must use up the whole word, and the word must be bare. "12x", "+3", a value beyond
  // int's range and a quoted "12" are all rejected, while "-4" reads as -4.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || line.words[index].quoted) {
    throw ScriptError(line.number, "\"" + text + "\" is not a whole number");
  }
  return value;
}

const std::string& WordAt(const ScriptLine& line, std::size_t index, const char* what) {
  if (index >= line.words.size()) throw ScriptError(line.number, std::string("missing ") + what);
  return line.words[index].text;
}

void RequireCount(const ScriptLine& line, std::size_t count) {
  if (line.words.size() != count) {
    // count includes the command word, so RequireCount(line, 3) on "set a" reports that "set"
    // takes 2 argument(s).
    throw ScriptError(line.number, "\"" + line.words[0].text + "\" takes " +
                                       std::to_string(count - 1) + " argument(s)");
  }
}

int Player(const ScriptLine& line, std::size_t index) {
  const int p = Number(line, index);
  if (p != 1 && p != 2) throw ScriptError(line.number, "player must be 1 or 2");
  return p;
}

namespace {

const std::map<std::string, Action>& ActionNames() {
  // Built once, on the first call; lookups are exact and case-sensitive.
  static const std::map<std::string, Action> names = {
      {"throw", Action::Throw},   {"buy", Action::Buy},     {"branch", Action::Branch},
      {"shop", Action::Shop},     {"sell", Action::Sell},   {"sellmono", Action::SellMonopoly},
      {"loan", Action::TakeLoan}, {"repay", Action::Repay}, {"transfer", Action::Transfer},
      {"time", Action::BuyTime},
  };
  return names;
}

}  // namespace

Action ActionNamed(const ScriptLine& line, std::size_t index) {
  const std::string& name = WordAt(line, index, "action");
  const auto found = ActionNames().find(name);
  if (found == ActionNames().end()) throw ScriptError(line.number, "unknown action " + name);
  return found->second;
}

std::filesystem::path FolderPath(const ScriptLine& line, const std::string& text) {
  const std::filesystem::path path(text);
  if (text.empty() || path.is_absolute())
    throw ScriptError(line.number, "a relative path is needed");
  // Any ".." part is refused, even where the path would end up inside the folder, as in a/../b.
  for (const auto& part : path) {
    if (part == "..") throw ScriptError(line.number, "a path may not leave the folder");
  }
  return path;
}

ModuleId ModuleNamed(const ScriptLine& line, const std::string& name) {
  // "poker" is matched before the module table, so it maps to CardRoom whatever FindModule would
  // return.
  if (name == "poker") return ModuleId::CardRoom;
  const ModuleSpec* spec = FindModule(name);
  if (spec == nullptr) throw ScriptError(line.number, "unknown module " + name);
  return spec->id;
}

}  // namespace kap::sim
