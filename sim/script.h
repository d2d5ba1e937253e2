#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kap::sim {

// One word of a script line; a quoted word keeps its spaces.
struct Word {
  std::string text;
  bool quoted = false;
};

struct ScriptLine {
  int number = 0;
  std::vector<Word> words;
};

// A malformed script: unknown command, bad field, wrong arguments.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Splits a script into lines of words. "#" starts a comment outside quotes;
// inside quotes \" \\ \r \n are escapes. Blank lines are dropped.
std::vector<ScriptLine> ParseScript(const std::string& text);

}  // namespace kap::sim
