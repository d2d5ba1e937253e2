#include "sim/self_play.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "bridge/game_store.h"
#include "core/invariants.h"
#include "core/state_fields.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"
#include "sim/scenario_runner.h"

namespace kap::sim {

namespace {

class Signature {
 public:
  void Add(std::string_view text) {
    for (const unsigned char ch : text) {
      hash_ ^= ch;
      hash_ *= 1099511628211ull;
    }
  }
  void Add(std::int64_t value) { Add(std::to_string(value) + ";"); }
  std::string Hex() const {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

struct LevelFigures {
  int games = 0;
  int by_countdown = 0;
  int by_bankruptcy = 0;
  int undecided = 0;
  int wins[3] = {0, 0, 0};
  std::int64_t moves = 0;
  std::int64_t longest_moves = 0;
  double minutes = 0;
  double longest_minutes = 0;
};

const char* ActionName(Action action) {
  return SpecOf(action).stem.data();
}

}  // namespace

int RunSelfPlay(const SelfPlayOptions& options, std::ostream& out) {
  Signature signature;
  const auto started = std::chrono::steady_clock::now();
  int total_games = 0;
  for (const int level : options.levels) {
    const auto folder = options.folder / ("selfplay-level" + std::to_string(level) + "-seed" +
                                          std::to_string(options.seed));
    std::filesystem::remove_all(folder);
    HeadlessGame game(folder, options.shipped_saves);
    {
      GameStore settings;
      settings.OpenGameStore(false);
      settings.OpenKey(kUserToolsKey, true);
      settings.WriteInt("CompLevel", level);
    }
    PersonPolicy person(game);
    LevelFigures figures;
    std::optional<std::string> broken;
    std::string last_move;
    game.Actions().SetObserver([&](int player, Action action) {
      last_move = "player " + std::to_string(player) + " " + ActionName(action);
      if (broken) return;
      const auto violations = CheckInvariants(game.GetEngine().State(), game.GetEngine().Display());
      if (!violations.empty()) broken = last_move + ": " + violations.front();
    });
    for (int index = 0; index < options.games; ++index) {
      const std::uint32_t seed = options.seed * 7919u + static_cast<std::uint32_t>(index);
      game.draws.Seed(seed);
      game.dice.Seed(seed ^ 0x9E3779B9u);
      game.modules->QueueAnswer(
          ModuleId::NewGameBox,
          {{"Computer", 1}, {"Mon1", "Игрок 1"}, {"Mon2", "Компьютер"}, {"Dice", index % 2}});
      const std::int64_t start_ms = game.clock.NowMs();
      const std::int64_t start_moves = game.GetEngine().MovesMade();
      game.GetGame().ClickStart();
      std::int64_t actions = 0;
      const GameState& state = game.GetEngine().State();
      const DisplayModel& display = game.GetEngine().Display();
      auto where = [&] {
        return "level " + std::to_string(level) + ", game " + std::to_string(index) + ", seed " +
               std::to_string(seed) + ", after " + last_move;
      };
      while (!display.winner_panel.visible && !broken) {
        if (++actions > options.max_actions) {
          if (display.final_bar.show_percent) {
            ++figures.undecided;  // equal capitals: the game stays open
            break;
          }
          out << "hang: " << where() << '\n';
          DumpJson(game, out);
          return 1;
        }
        person.PlayTurn();
        for (const auto& box : game.dialogs.boxes) {
          if (box.error) {
            out << "run-time error: " << box.text << " (" << where() << ")\n";
            return 1;
          }
        }
        game.dialogs.boxes.clear();
      }
      if (broken) {
        out << "invariant broken: " << *broken << " (" << where() << ")\n";
        return 1;
      }
      const double minutes = static_cast<double>(game.clock.NowMs() - start_ms) / 60000.0;
      if (display.winner_panel.visible) {
        const bool countdown = display.final_bar.show_percent;
        (countdown ? figures.by_countdown : figures.by_bankruptcy) += 1;
        figures.wins[state.WinnerName == "Компьютер" ? 2 : 1] += 1;
      }
      ++figures.games;
      const std::int64_t moves = game.GetEngine().MovesMade() - start_moves;
      figures.moves += moves;
      figures.longest_moves = std::max(figures.longest_moves, moves);
      figures.minutes += minutes;
      figures.longest_minutes = std::max(figures.longest_minutes, minutes);
      ForEachField(std::as_const(game.GetEngine().State()),
                   [&](const std::string& name, Int value) {
                     signature.Add(name);
                     signature.Add(value);
                   });
      signature.Add(state.WinnerName);
      signature.Add(state.WinnerCapital);
      game.GetGame().ClickFinish();
    }
    total_games += figures.games;
    char line[512];
    std::snprintf(line, sizeof line,
                  "level %d: %d games, %d by countdown, %d by bankruptcy, %d undecided; wins "
                  "player 1 %d, computer %d; moves mean %.0f longest %lld; virtual "
                  "minutes mean %.1f longest %.1f\n",
                  level, figures.games, figures.by_countdown, figures.by_bankruptcy,
                  figures.undecided, figures.wins[1], figures.wins[2],
                  figures.games ? static_cast<double>(figures.moves) / figures.games : 0.0,
                  static_cast<long long>(figures.longest_moves),
                  figures.games ? figures.minutes / figures.games : 0.0, figures.longest_minutes);
    out << line;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char line[128];
  std::snprintf(line, sizeof line, "%d games in %.1f s: %.2f games per second\n", total_games,
                seconds, seconds > 0 ? total_games / seconds : 0.0);
  out << line << "signature " << signature.Hex() << '\n';
  return 0;
}

}  // namespace kap::sim
