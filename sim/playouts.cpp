#include "sim/playouts.h"

#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"

namespace kap::sim {

namespace {

constexpr const char* kPositionFile = "saves/playout.sav";

}  // namespace

Playouts::Playouts(const std::filesystem::path& folder, const std::filesystem::path& shipped_saves,
                   PlayoutOptions options)
    : options_(options), game_(std::make_unique<HeadlessGame>(folder, shipped_saves)) {}

Playouts::~Playouts() = default;

void Playouts::SetPosition(const std::vector<std::string>& position) {
  std::vector<std::string> lines = position;
  lines.resize(slot::kLineCount, "0");
  // Player 2 is always the computer in a playout, whoever played it.
  lines[slot::kVsComputer - 1] = "1";
  SaveScrambledLines(kPositionFile, lines);
}

int Playouts::PlayOnce(std::uint32_t seed) {
  HeadlessGame& game = *game_;
  Engine& engine = game.GetEngine();
  game.draws.Seed(seed);
  game.dice.Seed(seed ^ 0x9E3779B9u);
  game.dialogs.boxes.clear();
  game.sound.played.clear();  // kept by the recorder, never read here
  const std::int64_t started_ms = game.clock.NowMs();
  engine.State().CompLevel = options_.level;
  // A fresh person for every playout, before the load: its module answers
  // are needed at once when the computer has the turn, and nothing of an
  // earlier playout may carry over.
  person_ = std::make_unique<PersonPolicy>(game);
  PersonPolicy& person = *person_;
  engine.Entry([&] {
    engine.RestoreSavedGame(kPositionFile);
    engine.ContinueLoadedGame();
  });
  for (const auto& box : game.dialogs.boxes) {
    if (box.error) throw RuntimeError(box.text);
  }
  const DisplayModel& display = engine.Display();
  for (int actions = 0; !display.winner_panel.visible && actions < options_.max_actions;
       ++actions) {
    person.PlayTurn();
  }
  int winner = 0;
  if (display.winner_panel.visible) {
    winner = engine.State().WinnerName == display.players[1].name ? 1 : 2;
  }
  virtual_ms_ += game.clock.NowMs() - started_ms;
  // Back to the intro panel (a reset board) for the next playout.
  if (display.winner_panel.visible) {
    game.GetGame().ClickWinnerPanel();
  } else {
    game.GetGame().ClickFinish();
  }
  return winner;
}

stats::ChancePoint Playouts::Estimate(const std::vector<std::string>& position, int turn) {
  SetPosition(position);
  stats::ChancePoint point;
  point.turn = turn;
  int wins[3] = {0, 0, 0};
  for (int i = 0; i < options_.playouts; ++i) {
    wins[PlayOnce(options_.seed * 7919u + static_cast<std::uint32_t>(i))] += 1;
  }
  point.playouts = options_.playouts;
  if (options_.playouts > 0) {
    point.player1 = static_cast<double>(wins[1]) / options_.playouts;
    point.player2 = static_cast<double>(wins[2]) / options_.playouts;
  }
  return point;
}

}  // namespace kap::sim
