/*
 * Plays one self-play game headlessly and packs its outcome into a GameResult, which Encode and
 * Decode carry between processes as a single text line. PlayGame seeds the draws and dice and
 * answers the new-game box. PersonPolicy then takes turns until the winner panel shows, an
 * invariant breaks, an error box appears or the action limit is reached. The final state is hashed
 * into a fingerprint with Signature.
 */
#include "sim/self_play_game.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "bridge/game_store.h"
#include "core/invariants.h"
#include "core/state_fields.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"
#include "sim/scenario_runner.h"

namespace kap::sim {

// Each byte is XORed in and then multiplied, wrapping modulo 2^64 as unsigned arithmetic does.
void Signature::Add(std::string_view text) {
  for (const unsigned char ch : text) {
    hash_ ^= ch;
    hash_ *= 1099511628211ull;
  }
}

std::string Signature::Hex() const {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
  return text;
}

namespace {

const char* ActionName(Action action) {
  return SpecOf(action).stem.data();
}

// A failure's text travels on one line: its line breaks become "\n".
std::string OneLine(const std::string& text) {
  // Backslashes are doubled too, so FromOneLine undoes it exactly: a, a line break, b\c becomes
  // a\nb\\c and comes back unchanged.
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\\') {
      line += "\\\\";
    } else {
      line.push_back(c);
    }
  }
  return line;
}

std::string FromOneLine(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      text.push_back(line[i + 1] == 'n' ? '\n' : line[i + 1]);
      ++i;
    } else {
      text.push_back(line[i]);
    }
  }
  return text;
}

}  // namespace

std::string GameResult::Encode() const {
  // failure comes last because it may hold spaces; the closing '\n' is what the parent splits
  // lines on.
  std::ostringstream line;
  line << level << ' ' << index << ' ' << static_cast<int>(end) << ' ' << winner << ' ' << moves
       << ' ' << minutes << ' ' << fingerprint << ' ' << OneLine(failure) << '\n';
  return line.str();
}

bool GameResult::Decode(const std::string& line, GameResult& result) {
  std::istringstream in(line);
  int end = 0;
  if (!(in >> result.level >> result.index >> end >> result.winner >> result.moves >>
        result.minutes >> result.fingerprint)) {
    return false;
  }
  result.end = static_cast<End>(end);
  std::string rest;
  std::getline(in, rest);
  // A clean game leaves only the separating space after the fingerprint, which becomes an empty
  // failure.
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  result.failure = FromOneLine(rest);
  return true;
}

GameResult PlayGame(const SelfPlayOptions& options, int level, int index) {
  GameResult result;
  result.level = level;
  result.index = index;
  // The game number alters the seed but the level does not, so game i of every level starts its
  // draws and dice from the same seed.
  const std::uint32_t seed = options.seed * 7919u + static_cast<std::uint32_t>(index);
  const auto name = std::filesystem::path("selfplay-seed" + std::to_string(options.seed)) /
                    ("level" + std::to_string(level) + "-game" + std::to_string(index));
  // Played in memory when the run has a scratch folder there; a failed game's
  // folder is moved to the run's folder for a look.
  const auto folder = (options.scratch.empty() ? options.folder : options.scratch) / name;
  auto keep_for_a_look = [&] {
    // Without a scratch folder, the game already sits in options.folder and stays there.
    if (options.scratch.empty()) return;
    // A store error here is swallowed, so the game's own failure is the one reported.
    try {
      CommitPendingStoreWrites();  // the copy shows the store as the game left it
    } catch (const StoreError&) {
    }
    std::error_code ec;
    const auto target = options.folder / name;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::remove_all(target, ec);
    std::filesystem::copy(folder, target, std::filesystem::copy_options::recursive, ec);
    std::filesystem::remove_all(folder, ec);
  };
  std::filesystem::remove_all(folder);
  std::ostringstream report;
  {
    HeadlessGame game(folder, options.shipped_saves);
    {
      GameStore settings;
      settings.OpenGameStore(false);
      settings.OpenKey(kUserToolsKey, true);
      settings.WriteInt("CompLevel", level);
    }
    PersonPolicy person(game);
    std::optional<std::string> broken;
    std::string last_move;
    // Runs after every action. last_move always names the latest move, but only the first
    // violation is kept.
    game.Actions().SetObserver([&](int player, Action action) {
      last_move = "player " + std::to_string(player) + " " + ActionName(action);
      if (broken) return;
      const auto violations = CheckInvariants(game.GetEngine().State(), game.GetEngine().Display());
      if (!violations.empty()) broken = last_move + ": " + violations.front();
    });
    game.draws.Seed(seed);
    game.dice.Seed(seed ^ 0x9E3779B9u);
    // The "Dice" answer alternates between 0 and 1 with the game number.
    game.modules->QueueAnswer(
        ModuleId::NewGameBox,
        {{"Computer", 1}, {"Mon1", "Игрок 1"}, {"Mon2", "Компьютер"}, {"Dice", index % 2}});
    const std::int64_t start_ms = game.clock.NowMs();
    game.GetGame().ClickStart();
    std::int64_t actions = 0;
    const GameState& state = game.GetEngine().State();
    const DisplayModel& display = game.GetEngine().Display();
    auto where = [&] {
      return "level " + std::to_string(level) + ", game " + std::to_string(index) + ", seed " +
             std::to_string(options.seed) + ", after " + last_move;
    };
    while (!display.winner_panel.visible && !broken) {
      if (++actions > options.max_actions) {
        // If the limit is reached while the final bar shows a percentage, the loop ends with no
        // winner and the game counts as undecided.
        if (display.final_bar.show_percent) break;  // equal capitals: the game stays open
        report << "hang: " << where() << '\n';
        DumpJson(game, report);
        result.failure = report.str();
        keep_for_a_look();
        return result;
      }
      person.PlayTurn();
      for (const auto& box : game.dialogs.boxes) {
        if (box.error) {
          result.failure = "run-time error: " + box.text + " (" + where() + ")\n";
          keep_for_a_look();
          return result;
        }
      }
      // Cleared every turn, so the next check sees only boxes raised by that turn.
      game.dialogs.boxes.clear();
    }
    if (broken) {
      result.failure = "invariant broken: " + *broken + " (" + where() + ")\n";
      keep_for_a_look();
      return result;
    }
    result.minutes = static_cast<double>(game.clock.NowMs() - start_ms) / 60000.0;
    if (display.winner_panel.visible) {
      // show_percent tells a countdown end from a bankruptcy. The winner is found by comparing
      // WinnerName with the computer's name given in the new-game answer.
      result.end =
          display.final_bar.show_percent ? GameResult::End::Countdown : GameResult::End::Bankruptcy;
      result.winner = state.WinnerName == "Компьютер" ? 2 : 1;
    }
    result.moves = game.GetEngine().MovesMade();
    Signature fingerprint;
    // as_const selects the read-only ForEachField. Each field name and value goes into the hash,
    // so the fingerprint depends on field order as well.
    ForEachField(std::as_const(game.GetEngine().State()), [&](const std::string& field, Int value) {
      fingerprint.Add(field);
      fingerprint.Add(value);
    });
    fingerprint.Add(state.WinnerName);
    fingerprint.Add(state.WinnerCapital);
    result.fingerprint = fingerprint.Hex();
    if (display.winner_panel.visible) {
      game.GetGame().ClickWinnerPanel();
    } else {
      game.GetGame().ClickFinish();
    }
  }
  // A clean game's folder has nothing to show; a failed one stays for a look.
  std::error_code ec;
  // Reached only by games that did not fail, after the inner block has destroyed the HeadlessGame.
  std::filesystem::remove_all(folder, ec);
  return result;
}

}  // namespace kap::sim
