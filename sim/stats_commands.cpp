/*
 * Entry points that play headless games while a stats::GameStats observer records them, then write
 * the statistics as JSON. PlayScriptWithStats replays a scenario script. SelfPlayWithStats plays
 * one computer game and can estimate each recorded position with playouts. RunLadder plays games
 * at levels 1 to 3 through PlayGame and prints the computer's win rate with an interval. The two
 * self-play commands switch to throwaway store and flush options before opening any game.
 */
#include "sim/stats_commands.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "bridge/game_store.h"
#include "bridge/module_binding.h"
#include "persistence/text_files.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"
#include "sim/playouts.h"
#include "sim/scenario_runner.h"
#include "sim/self_play_game.h"
#include "stats/stats_json.h"

namespace kap::sim {

namespace {

std::filesystem::path ShippedSaves() {
  return ProgramFolder() / "saves";
}

// Written whole or not at all: a reader never sees half a document.
void WriteJson(const std::filesystem::path& file, const stats::GameStats& stats,
               const std::vector<stats::ChancePoint>& chances) {
  std::ostringstream json;
  stats::WriteStatsJson(stats, chances, json);
  WriteFileAtomically(file, json.str());
}

// A headless run in a throwaway folder: nothing flushed, the store kept to
// this process.
void Throwaway() {
  SetStoreOpenOptions(
      {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
  SetFileFlushes(false);
}

}  // namespace

int PlayScriptWithStats(const std::filesystem::path& script, const std::filesystem::path& folder,
                        const std::filesystem::path& stats_file, std::ostream& out) {
  std::ifstream in(script);
  // An unreadable script returns 2, the code ScenarioRunner uses for a script error.
  if (!in) {
    out << "cannot read " << script << '\n';
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto lines = ParseScript(text.str());
  stats::GameStats stats;
  int code = 0;
  {
    HeadlessGame game(folder, ShippedSaves());
    game.GetGame().AddObserver(&stats);
    ScenarioRunner runner(game, out);
    code = runner.Run(lines);
  }
  // Written after the block, once the game has been torn down, whatever code the runner returned,
  // so a failed scenario still leaves its stats.
  WriteJson(stats_file, stats, {});
  return code;
}

int SelfPlayWithStats(const StatsGameOptions& options, std::ostream& out) {
  Throwaway();
  stats::GameStats stats(/*keep_positions=*/true);
  {
    // The game and the playouts each get their own subfolder of options.folder.
    HeadlessGame game(options.folder / "game", ShippedSaves());
    {
      GameStore settings;
      settings.OpenGameStore(false);
      settings.OpenKey(kUserToolsKey, true);
      settings.WriteInt("CompLevel", options.level);
    }
    game.GetGame().AddObserver(&stats);
    PersonPolicy person(game);
    game.draws.Seed(options.seed);
    game.dice.Seed(options.seed ^ 0x9E3779B9u);
    // Answered as in PlayGame, except that Dice is always 0 here.
    game.modules->QueueAnswer(
        ModuleId::NewGameBox,
        {{"Computer", 1}, {"Mon1", "Игрок 1"}, {"Mon2", "Компьютер"}, {"Dice", 0}});
    game.GetGame().ClickStart();
    const DisplayModel& display = game.GetEngine().Display();
    // At most 20000 turns; the game is then finished with ClickFinish whether or not a winner
    // appeared.
    for (int actions = 0; !display.winner_panel.visible && actions < 20000; ++actions) {
      person.PlayTurn();
    }
    game.GetGame().ClickFinish();
  }
  std::vector<stats::ChancePoint> chances;
  if (options.playouts > 0) {
    PlayoutOptions playout_options;
    playout_options.playouts = options.playouts;
    playout_options.seed = options.seed;
    playout_options.level = options.level;
    Playouts playouts(options.folder / "playouts", ShippedSaves(), playout_options);
    const auto& positions = stats.Positions();
    // Each recorded position is estimated with its index, giving one chance point per position.
    for (std::size_t i = 0; i < positions.size(); ++i) {
      chances.push_back(playouts.Estimate(positions[i], static_cast<int>(i)));
    }
  }
  WriteJson(options.stats_file, stats, chances);
  // "positions" counts chance points, so it is 0 when playouts is 0.
  out << "turns " << stats.Turns().size() << ", winner " << stats.Winner() << ", positions "
      << chances.size() << " played out\n";
  return 0;
}

int RunLadder(int games, std::uint32_t seed, const std::filesystem::path& folder,
              std::ostream& out) {
  Throwaway();
  SelfPlayOptions options;
  options.games = games;
  options.seed = seed;
  options.folder = folder;
  options.shipped_saves = ShippedSaves();
  out << "level  games  computer wins  rate    95% interval   undecided\n";
  for (int level = 1; level <= 3; ++level) {
    int wins = 0;
    int decided = 0;
    for (int index = 0; index < games; ++index) {
      const GameResult result = PlayGame(options, level, index);
      // Any failed game ends the whole ladder with 1 after its failure is printed.
      if (!result.failure.empty()) {
        out << result.failure;
        return 1;
      }
      if (result.winner != 0) ++decided;
      if (result.winner == 2) ++wins;
    }
    // Wilson's interval over the decided games; undecided ones count for nobody.
    const double n = decided;
    const double p = n > 0 ? wins / n : 0;
    const double z = 1.96;
    // For example, 6 computer wins out of 10 decided games give p 0.6, centre 0.572 and half
    // 0.260, printed as 60.0% and 31.3%..83.2%.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    char line[160];
    // With no decided games, the interval is printed as zeros instead of the computed values.
    std::snprintf(line, sizeof line, "%5d  %5d  %13d  %5.1f%%  %5.1f%%..%5.1f%%  %9d\n", level,
                  games, wins, 100 * p, n > 0 ? 100 * (centre - half) : 0.0,
                  n > 0 ? 100 * (centre + half) : 0.0, games - decided);
    out << line;
  }
  return 0;
}

}  // namespace kap::sim
