#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "sim/headless_game.h"
#include "sim/script.h"

namespace kap::sim {

// Plays a scenario script against a headless game. Exit codes: 0 when every
// expectation held, 1 when some failed (each is printed with its line), 2 on
// a script error.
class ScenarioRunner {
 public:
  ScenarioRunner(HeadlessGame& game, std::ostream& out) : game_(game), out_(out) {}
  int Run(const std::vector<ScriptLine>& lines);

 private:
  void Execute(const ScriptLine& line);
  void New(const ScriptLine& line);
  void Set(const ScriptLine& line);
  void Own(const ScriptLine& line);
  void Answer(const ScriptLine& line);
  void Click(const ScriptLine& line);
  void InsideWait(const ScriptLine& line);
  void CountWait();
  void Expect(const ScriptLine& line);
  void Dump();
  void CheckInvariantsAfter(const ScriptLine& line);
  void Fail(const ScriptLine& line, const std::string& what);

  HeadlessGame& game_;
  std::ostream& out_;
  int failures_ = 0;
  std::size_t sound_mark_ = 0;
  std::size_t box_mark_ = 0;
  // inside-wait: the line to run and how many waits are still to come.
  ScriptLine pending_line_;
  int waits_to_go_ = 0;
};

// Writes the game state, the display model and the store as JSON.
void DumpJson(HeadlessGame& game, std::ostream& out);

}  // namespace kap::sim
