// kapitalia-chances: the chance to win from one position, for the window's
// statistics. It runs the headless engine, so it is a program of its own:
// the game never links the headless seams, and the window stays free while
// this plays at low priority.
//   kapitalia-chances POSITION_FILE TURN LEVEL PLAYOUTS SEED SCRATCH_FOLDER
// Prints "TURN PLAYOUTS WINS1 WINS2" on one line; exit code 0, or 2 on a bad
// call or a position that cannot be loaded.
#include <filesystem>
#include <iostream>
#include <string>

#include "bridge/game_store.h"
#include "bridge/module_binding.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"
#include "sim/playouts.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: kapitalia-chances POSITION TURN LEVEL PLAYOUTS SEED SCRATCH\n";
    return 2;
  }
  try {
    const std::filesystem::path position = std::filesystem::absolute(argv[1]);
    const int turn = std::stoi(argv[2]);
    kap::sim::PlayoutOptions options;
    options.level = std::stoi(argv[3]);
    options.playouts = std::stoi(argv[4]);
    options.seed = static_cast<std::uint32_t>(std::stoul(argv[5]));
    if (turn < 0 || options.level < 1 || options.level > 3 || options.playouts < 1 ||
        options.playouts > 10000) {
      return 2;
    }
    const auto lines = kap::LoadScrambledLines(position);
    kap::SetStoreOpenOptions(
        {.exclusive_to_process = true, .no_flush = true, .commit_when_looked_at = true});
    kap::SetFileFlushes(false);
    const std::filesystem::path scratch = std::filesystem::absolute(argv[6]) / "playouts";
    std::filesystem::remove_all(scratch);
    kap::sim::Playouts playouts(scratch, kap::ProgramFolder() / "saves", options);
    const kap::stats::ChancePoint point = playouts.Estimate(lines, turn);
    std::cout << point.turn << ' ' << point.playouts << ' '
              << static_cast<int>(point.player1 * point.playouts + 0.5) << ' '
              << static_cast<int>(point.player2 * point.playouts + 0.5) << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 2;
  }
}
