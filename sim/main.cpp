// kapitalia-sim: plays the rules engine headless.
//   kapitalia-sim play SCRIPT --dir FOLDER [--journal FILE]
//   kapitalia-sim selfplay --games N --seed S --level 1|2|3|all [--jobs N] --dir FOLDER
//   kapitalia-sim play SCRIPT --dir FOLDER --stats FILE
//   kapitalia-sim statsgame --seed S --level L [--playouts N] --dir FOLDER --stats FILE
//   kapitalia-sim ladder --games N [--seed S] --dir FOLDER
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bridge/module_binding.h"
#include "sim/headless_game.h"
#include "sim/scenario_runner.h"
#include "sim/self_play.h"
#include "sim/stats_commands.h"

namespace {

// Runs a script command; a script error names its line, any other failure
// says what it was, and both end the run with 2.
int ReportingErrors(const std::function<int()>& command) {
  try {
    return command();
  } catch (const kap::sim::ScriptError& error) {
    std::cout << "line " << error.Line() << ": script error: " << error.what() << '\n';
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << '\n';
  }
  // Reached only after a caught exception; the message goes to standard output with the command's
  // other output.
  return 2;
}

int Usage() {
  std::cerr << "usage: kapitalia-sim play SCRIPT --dir FOLDER [--journal FILE]\n"
               "       kapitalia-sim selfplay --games N --seed S --level 1|2|3|all [--jobs N] "
               "--dir FOLDER\n"
               "       kapitalia-sim play SCRIPT --dir FOLDER --stats FILE\n"
               "       kapitalia-sim statsgame --seed S --level 1|2|3 [--playouts N] --dir FOLDER "
               "--stats FILE\n"
               "       kapitalia-sim ladder --games N [--seed S] --dir FOLDER\n";
  // Returns 2 so callers can return Usage() directly as the exit code.
  return 2;
}

// The options after the command word, as name-value pairs.
bool ReadOptions(int argc, char** argv, int first, std::map<std::string, std::string>& values) {
  // Options come in pairs from `first` on, so an odd count leaves a name without a value and
  // fails; a repeated name keeps its last value.
  for (int i = first; i < argc; i += 2) {
    const std::string option = argv[i];
    // rfind at 0 tests for the "--" prefix: "--games 5" stores games = 5.
    if (option.rfind("--", 0) != 0 || i + 1 >= argc) return false;
    values[option.substr(2)] = argv[i + 1];
  }
  return true;
}

// Handles ladder and statsgame. Required options are read with at, so a missing one throws
// out_of_range and ends in the usage text, as does a number stoi cannot parse.
int StatsCommand(int argc, char** argv) {
  std::map<std::string, std::string> values;
  if (!ReadOptions(argc, argv, 2, values)) return Usage();
  try {
    const std::string command = argv[1];
    if (command == "ladder") {
      const int games = std::stoi(values.at("games"));
      // The ladder's seed is 1 when none is given.
      const auto seed =
          static_cast<std::uint32_t>(std::stoul(values.count("seed") ? values["seed"] : "1"));
      if (games < 1) return Usage();
      return kap::sim::RunLadder(games, seed, std::filesystem::absolute(values.at("dir")),
                                 std::cout);
    }
    kap::sim::StatsGameOptions options;
    options.seed = static_cast<std::uint32_t>(std::stoul(values.at("seed")));
    options.level = std::stoi(values.at("level"));
    // playouts keeps the StatsGameOptions default unless given; only a negative count is refused.
    if (values.count("playouts")) options.playouts = std::stoi(values["playouts"]);
    options.folder = std::filesystem::absolute(values.at("dir"));
    options.stats_file = std::filesystem::absolute(values.at("stats"));
    if (options.level < 1 || options.level > 3 || options.playouts < 0) return Usage();
    return kap::sim::SelfPlayWithStats(options, std::cout);
  } catch (const std::out_of_range&) {
    return Usage();
  } catch (const std::invalid_argument&) {
    return Usage();
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << '\n';
    return 2;
  }
}

int SelfPlay(int argc, char** argv) {
  kap::sim::SelfPlayOptions options;
  // One job per hardware thread by default; hardware_concurrency may report 0, hence the floor of
  // 1.
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value, and i advances twice per pair.
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    try {
      if (option == "--games") {
        options.games = std::stoi(value);
      } else if (option == "--seed") {
        options.seed = static_cast<std::uint32_t>(std::stoul(value));
      } else if (option == "--level") {
        // "all" runs the three levels; a single number is checked against 1 to 3 after the loop.
        options.levels =
            value == "all" ? std::vector<int>{1, 2, 3} : std::vector<int>{std::stoi(value)};
      } else if (option == "--jobs") {
        options.jobs = std::stoi(value);
      } else if (option == "--dir") {
        options.folder = std::filesystem::absolute(value);
      } else {
        return Usage();
      }
    } catch (const std::exception&) {
      return Usage();
    }
  }
  for (int level : options.levels) {
    if (level < 1 || level > 3) return Usage();
  }
  // The folder is required, and games and jobs must be at least 1, so an explicit --jobs 0 is
  // refused.
  if (options.folder.empty() || options.games < 1 || options.jobs < 1) return Usage();
  options.shipped_saves = kap::ProgramFolder() / "saves";
  try {
    return kap::sim::RunSelfPlay(options, std::cout);
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << '\n';
    return 2;
  }
}

// The game's journal, one line per event, as the window shows it.
bool WriteJournal(const kap::Journal& journal, const std::filesystem::path& file) {
  // Truncates any existing file; binary mode writes '\n' line ends unchanged on every platform.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : journal.Lines()) out << line << '\n';
  out.flush();
  // The stream state after the flush covers a failed open and failed writes alike.
  if (!out) std::cerr << "cannot write " << file << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Commands are told apart by the first word; play is handled last because its forms differ only
  // in argument positions.
  if (argc >= 2 && std::string(argv[1]) == "selfplay") return SelfPlay(argc, argv);
  if (argc >= 2 && (std::string(argv[1]) == "statsgame" || std::string(argv[1]) == "ladder")) {
    return StatsCommand(argc, argv);
  }
  // The stats form of play needs exactly seven arguments with --dir third and --stats fifth, as
  // in: play s.txt --dir out --stats st.txt.
  if (argc == 7 && std::string(argv[1]) == "play" && std::string(argv[3]) == "--dir" &&
      std::string(argv[5]) == "--stats") {
    return ReportingErrors([&] {
      return kap::sim::PlayScriptWithStats(std::filesystem::absolute(argv[2]),
                                           std::filesystem::absolute(argv[4]),
                                           std::filesystem::absolute(argv[6]), std::cout);
    });
  }
  // Otherwise play takes five arguments, or seven with --journal fifth.
  const bool with_journal = argc == 7 && std::string(argv[5]) == "--journal";
  if ((argc != 5 && !with_journal) || std::string(argv[1]) != "play" ||
      std::string(argv[3]) != "--dir") {
    return Usage();
  }
  const std::filesystem::path script_file = std::filesystem::absolute(argv[2]);
  const std::filesystem::path folder = std::filesystem::absolute(argv[4]);
  // Absolute now: the game makes its folder the working folder.
  const std::filesystem::path journal_file =
      with_journal ? std::filesystem::absolute(argv[6]) : std::filesystem::path();
  // The script is read before the game is built, so an unreadable script leaves the folder
  // untouched.
  std::ifstream in(script_file);
  if (!in) {
    std::cerr << "cannot read " << script_file << '\n';
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ReportingErrors([&] {
    // Parsed inside ReportingErrors so a ScriptError reports its line.
    const auto lines = kap::sim::ParseScript(text.str());
    // Building the game prepares its folder and starts the engine before any script line runs.
    kap::sim::HeadlessGame game(folder, kap::ProgramFolder() / "saves");
    kap::sim::ScenarioRunner runner(game, std::cout);
    int code = runner.Run(lines);
    // A journal that cannot be written turns a passing run into exit code 2; the journal is
    // written even when the run failed.
    if (with_journal && !WriteJournal(game.GetGame().GameJournal(), journal_file)) code = 2;
    if (code == 0) std::cout << "ok: " << script_file.filename().string() << '\n';
    return code;
  });
}
