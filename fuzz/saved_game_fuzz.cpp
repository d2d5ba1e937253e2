// Saved games mutated and loaded into a headless game. A refused file must
// leave one error box naming it. An accepted one is played on for a while
// with the invariants checked after every handler: a broken invariant, an
// error box or a sanitizer report after an accepted load is a finding.
//
// The input is the save's lines in Windows-1251, one per '\n' (the corpus
// holds them unscrambled so that mutations reach the numbers); the harness
// scrambles them into "saves/fuzz.sav".

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "core/invariants.h"
#include "core/state_fields.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/slot_mutator.h"
#include "persistence/cp1251.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"
#include "persistence/text_numbers.h"
#include "sim/headless_game.h"
#include "sim/person_policy.h"

KAP_SLOT_FILE_MUTATOR(true)

namespace {

constexpr int kTurns = 12;  // moves played after a load: the loaded state is met early
constexpr const char* kSlot = "fuzz.sav";

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// The game works in its folder; libFuzzer's relative paths need the one it
// started in back after every input.
struct BackToStart {
  ~BackToStart() { std::filesystem::current_path(start); }
  std::filesystem::path start = std::filesystem::current_path();
};

void RemoveFolder() {
  std::error_code ignored;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ignored);
}

std::string Boxes(const kap::testing::RecordingDialogs& dialogs) {
  std::string text;
  for (const auto& box : dialogs.boxes)
    text += (box.error ? "\n  [error] " : "\n  [box] ") + box.text;
  return text;
}

std::string Changes(const kap::GameState& from, const kap::GameState& to) {
  std::vector<std::pair<std::string, kap::Int>> old_values;
  kap::ForEachField(
      from, [&](const std::string& name, kap::Int value) { old_values.emplace_back(name, value); });
  std::string text = "\n  changed by it:";
  std::size_t index = 0;
  kap::ForEachField(to, [&](const std::string& name, kap::Int value) {
    const auto& [old_name, old_value] = old_values.at(index++);
    if (old_value != value) {
      text += " " + name + " " + std::to_string(old_value) + "->" + std::to_string(value);
    }
  });
  return text;
}

// Lines a save right after the file is read may write otherwise: money
// labels are refreshed and the countdown goes on during the save's wait,
// lines 35 to 38 are not read, the bar's position is cut to its maximum, and
// "Gamer" is published from the active player, whom only the load handler
// sets from it.
bool MayChange(int line) {
  namespace slot = kap::slot;
  return (line >= slot::kCashLabels && line <= slot::kCapitalLabels + 1) ||
         (line >= slot::kMoneyAgain && line < slot::kStrongbox) ||
         line == slot::kFinalBarPosition || line == slot::kFinalMinutes ||
         line == slot::kFinalSeconds || line == slot::kGamer;
}

// An accepted save is kept whole: the file read again and saved at once (no
// turn handed over in between) gives back what was read, numbers as numbers
// and missing lines as 0.
void CheckSavedAgain(kap::sim::HeadlessGame& game, const std::vector<std::string>& read) {
  kap::Engine& engine = game.GetEngine();
  // Loading needs the board of a finished game, as the load button does.
  if (game.GetGame().Offered(kap::GameCommand::WinnerPanel)) {
    game.GetGame().ClickWinnerPanel();
  } else {
    game.GetGame().ClickFinish();
  }
  game.dialogs.boxes.clear();
  engine.Store().WriteText("LoadGame", kSlot);
  engine.Entry([&] { engine.RestoreSavedGame(); });
  game.modules->QueueAnswer(kap::ModuleId::SlotWriter, {{"SaveGame", std::string("again")}});
  engine.Entry([&] { engine.SpeedButton3Click(); });
  KAP_FUZZ_CHECK(game.dialogs.boxes.empty(), "read again and saved:" + Boxes(game.dialogs));
  const auto written = kap::LoadScrambledLines("saves/again.sav");
  KAP_FUZZ_CHECK(written.size() == static_cast<std::size_t>(kap::slot::kLineCount),
                 "saved again with " + std::to_string(written.size()) + " lines");
  for (int line = 1; line <= kap::slot::kLineCount; ++line) {
    if (MayChange(line)) continue;
    const auto index = static_cast<std::size_t>(line - 1);
    const std::string before = index < read.size() ? kap::Cp1251ToUtf8(read[index]) : "0";
    const std::string& after = written[index];
    const bool same = line < kap::slot::kTokens
                          ? before == after
                          : kap::ParseWholeNumber(before) == kap::ParseWholeNumber(after);
    KAP_FUZZ_CHECK(same, "line " + std::to_string(line) + " read \"" + before +
                             "\", saved again as \"" + after + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory when it can be: the store syncs every write to disk.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "kap-fuzz-saved-game-XXXXXX").string();
  if (!mkdtemp(pattern.data())) kap::fuzz::Fail("mkdtemp", "no temporary folder");
  Folder() = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kap::fuzz::Fail;
  // A fresh game in a fresh folder for every input, so that a finding
  // replays from its input alone.
  const BackToStart back;
  const std::filesystem::path folder = Folder() / "run";
  std::filesystem::remove_all(folder);
  // The saved-games list, as the save dialog leaves it: the load button is
  // offered only when there is one.
  std::filesystem::create_directories(folder / "saves");
  std::ofstream(folder / "saves" / "SaveList.slt", std::ios::binary) << "fuzz\r\n";
  kap::sim::HeadlessGame game(folder, KAP_SHIPPED_SAVES);
  game.draws.Seed(size);
  game.dice.Seed(static_cast<std::uint32_t>(size) ^ 0x9E3779B9u);
  kap::sim::PersonPolicy person(game);
  const std::vector<std::string> lines = kap::fuzz::SplitLines(kap::fuzz::Bytes(data, size));
  {
    std::ofstream out(std::filesystem::path(kap::kSavesFolder) / kSlot, std::ios::binary);
    const std::string bytes = kap::EncodeScrambledLines(lines);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  kap::Engine& engine = game.GetEngine();
  std::optional<std::string> broken;
  std::string last;
  // The state at the previous check: a finding names what the handler
  // changed, which is most of its story.
  kap::GameState before = engine.State();
  auto check = [&](const std::string& when) {
    if (broken) return;
    const auto violations = kap::CheckInvariants(engine.State(), engine.Display());
    if (!violations.empty())
      broken = when + ": " + violations.front() + Changes(before, engine.State());
    before = engine.State();
  };
  game.Actions().SetObserver([&](int player, kap::Action action) {
    last = "player " + std::to_string(player) + " " + std::string(kap::SpecOf(action).stem);
    check("after " + last);
  });

  game.modules->QueueAnswer(kap::ModuleId::SlotPicker, {{"LoadGame", std::string(kSlot)}});
  game.GetGame().ClickLoad();
  // KAP_FUZZ_TELL=1 says what became of each input (to see how often the
  // mutations get through).
  static const bool tell = std::getenv("KAP_FUZZ_TELL") != nullptr;
  if (tell) {
    std::fprintf(stderr, "%s\n",
                 game.dialogs.boxes.empty() ? "accepted" : game.dialogs.boxes.front().text.c_str());
  }
  if (!game.dialogs.boxes.empty() && game.dialogs.boxes.front().error) {
    // Refused: the message names the file, and no game was loaded.
    const std::string& text = game.dialogs.boxes.front().text;
    KAP_FUZZ_CHECK(text.find(std::string("saves/") + kSlot) != std::string::npos,
                   Boxes(game.dialogs));
    KAP_FUZZ_CHECK(engine.State().GameWasLoaded == 0, "a refused file was loaded");
    return 0;
  }
  check("after the load");

  for (int turn = 0; turn < kTurns && !broken && !engine.Display().winner_panel.visible; ++turn) {
    for (const auto& box : game.dialogs.boxes) {
      if (box.error) Fail("no error box after an accepted load", last + Boxes(game.dialogs));
    }
    game.dialogs.boxes.clear();
    if (engine.State().ActivePlayer == 2 && engine.State().VsComputer == 0) {
      // The second person only throws.
      engine.Entry([&] { game.Actions().Click(2, kap::Action::Throw); });
    } else {
      person.PlayTurn();
    }
  }
  if (broken) Fail("invariants hold after an accepted load", *broken);
  for (const auto& box : game.dialogs.boxes) {
    if (box.error) Fail("no error box after an accepted load", last + Boxes(game.dialogs));
  }
  CheckSavedAgain(game, lines);
  return 0;
}
