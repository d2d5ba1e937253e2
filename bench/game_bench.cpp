// One whole self-play game (the computer at level 2 against the scripted
// person, fixed seed): with the store as the game opens it, and kept to the
// process without flushes as a throwaway self-play run opens it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bridge/game_store.h"
#include "persistence/text_files.h"
#include "sim/self_play_game.h"

namespace {

kap::sim::SelfPlayOptions Options() {
  kap::sim::SelfPlayOptions options;
  std::string pattern = (std::filesystem::temp_directory_path() / "kap-bench-XXXXXX").string();
  options.folder = mkdtemp(pattern.data());
  options.shipped_saves = KAP_SHIPPED_SAVES_DIR;
  options.seed = 777;
  return options;
}

void PlayOneGame(benchmark::State& state, bool throwaway) {
  kap::SetStoreOpenOptions({.exclusive_to_process = throwaway,
                            .no_flush = throwaway,
                            .commit_when_looked_at = throwaway});
  kap::SetFileFlushes(!throwaway);
  const kap::sim::SelfPlayOptions options = Options();
  std::int64_t moves = 0;
  for (auto _ : state) {
    const auto result = kap::sim::PlayGame(options, 2, 0);
    if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
    moves = result.moves;
  }
  state.counters["moves"] = static_cast<double>(moves);
  std::filesystem::remove_all(options.folder);
}

void BM_WholeGameAsTheGameStoresIt(benchmark::State& state) {
  PlayOneGame(state, false);
}
void BM_WholeGameThrowawayFolder(benchmark::State& state) {
  PlayOneGame(state, true);
}
BENCHMARK(BM_WholeGameAsTheGameStoresIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeGameThrowawayFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
