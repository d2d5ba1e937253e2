// kapitalia-sim: plays the rules engine headless.
//   kapitalia-sim play SCRIPT --dir FOLDER
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "bridge/module_binding.h"
#include "sim/headless_game.h"
#include "sim/scenario_runner.h"

namespace {

int Usage() {
  std::cerr << "usage: kapitalia-sim play SCRIPT --dir FOLDER\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "play" || std::string(argv[3]) != "--dir") {
    return Usage();
  }
  const std::filesystem::path script_file = std::filesystem::absolute(argv[2]);
  const std::filesystem::path folder = std::filesystem::absolute(argv[4]);
  std::ifstream in(script_file);
  if (!in) {
    std::cerr << "cannot read " << script_file << '\n';
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const auto lines = kap::sim::ParseScript(text.str());
    kap::sim::HeadlessGame game(folder, kap::ProgramFolder() / "saves");
    kap::sim::ScenarioRunner runner(game, std::cout);
    const int code = runner.Run(lines);
    if (code == 0) std::cout << "ok: " << script_file.filename().string() << '\n';
    return code;
  } catch (const kap::sim::ScriptError& error) {
    std::cout << "line " << error.Line() << ": script error: " << error.what() << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << '\n';
    return 2;
  }
}
