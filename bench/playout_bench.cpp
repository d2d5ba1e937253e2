// Playouts for the chance to win: whole games from one fixed mid-game
// position (turn 100 of a seeded self-play game), computer level 2 against
// the self-play person, on one core. Reported as playouts per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bridge/game_store.h"
#include "persistence/text_files.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"
#include "sim/playouts.h"
#include "stats/game_stats.h"

namespace {

// The index of the recorded position that the playouts start from.
constexpr std::size_t kTurn = 100;

// Plays a seeded game with the scripted person. The new-game answer is queued before ClickStart so
// that the box finds it. Returns the position recorded at index kTurn; at() throws
// std::out_of_range if the winner panel shows first.
std::vector<std::string> MidGamePosition(const std::filesystem::path& folder) {
  kap::stats::GameStats stats(/*keep_positions=*/true);
  kap::sim::HeadlessGame game(folder, KAP_SHIPPED_SAVES_DIR);
  game.GetGame().AddObserver(&stats);
  kap::sim::PersonPolicy person(game);
  game.draws.Seed(777);
  game.dice.Seed(777 ^ 0x9E3779B9u);
  game.modules->QueueAnswer(
      kap::ModuleId::NewGameBox,
      {{"Computer", 1}, {"Mon1", "Игрок 1"}, {"Mon2", "Компьютер"}, {"Dice", 0}});
  game.GetGame().ClickStart();
  while (stats.Positions().size() <= kTurn && !game.GetEngine().Display().winner_panel.visible) {
    person.PlayTurn();
  }
  return stats.Positions().at(kTurn);
}

// The store and file options are set to the throwaway settings before any store opens. The game
// and the playouts use separate subfolders of one temporary folder, which is removed at the end.
void BM_PlayoutFromMidGame(benchmark::State& state) {
  kap::SetStoreOpenOptions(
      {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
  kap::SetFileFlushes(false);
  std::string pattern = (std::filesystem::temp_directory_path() / "kap-bench-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  const auto position = MidGamePosition(folder / "game");
  kap::sim::Playouts playouts(folder / "playouts", KAP_SHIPPED_SAVES_DIR, {});
  playouts.SetPosition(position);
  std::uint32_t seed = 1;
  int decided = 0;
  for (auto _ : state) {
    // Each playout gets a new seed; a nonzero result counts as decided.
    if (playouts.PlayOnce(seed++) != 0) ++decided;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["decided"] = decided;
  // The virtual milliseconds of all playouts, turned into minutes and averaged per playout.
  state.counters["virtual_min_each"] = static_cast<double>(playouts.VirtualMsPlayed()) / 60000.0 /
                                       static_cast<double>(state.iterations());
  std::filesystem::remove_all(folder);
}
// Each run lasts at least three seconds.
BENCHMARK(BM_PlayoutFromMidGame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
