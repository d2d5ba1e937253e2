/*
 * Runs a scenario script line by line against a headless game. Execute dispatches each command.
 * Setup commands write state, store, files, dice and draws directly; answer lines queue what a
 * module's next call will do; click lines drive handlers; expect lines compare. Mismatches are
 * counted and the run goes on, but a ScriptError ends it at once. inside-wait arms hooks on the
 * clock's waits and on module calls so a line runs in the middle of a handler. Invariants are
 * checked only after new, click or press, and wait, and never while a handler is still running.
 */
#include "sim/scenario_runner.h"

#include <charconv>

#include "core/board.h"
#include "core/invariants.h"
#include "core/state_fields.h"
#include "modules/loandesk/loan_desk.h"
#include "persistence/cp1251.h"
#include "persistence/text_files.h"
#include "sim/module_visits.h"
#include "sim/script_words.h"

namespace kap::sim {

namespace {

// Over a won game the finish button is grey; its panel finishes the game.
void FinishGame(Game& game) {
  if (game.Offered(GameCommand::WinnerPanel)) {
    game.ClickWinnerPanel();
  } else {
    game.ClickFinish();
  }
}

}  // namespace

// Returns 0 when every check passed, 1 when any failed, and 2 on a script error. On a script error
// the error-box sweep below is skipped.
int ScenarioRunner::Run(const std::vector<ScriptLine>& lines) {
  try {
    for (const ScriptLine& line : lines) Execute(line);
  } catch (const ScriptError& error) {
    out_ << "line " << error.Line() << ": script error: " << error.what() << '\n';
    return 2;
  }
  // A run-time failure nobody expected is a failure of the scenario.
  const auto& boxes = game_.dialogs.boxes;
  // Only boxes from box_mark_ on are swept. Error boxes before or at the last one matched by an
  // `expect box` are not reported.
  for (std::size_t i = box_mark_; i < boxes.size(); ++i) {
    if (boxes[i].error) {
      out_ << "end: unexpected error box: " << boxes[i].text << '\n';
      ++failures_;
    }
  }
  return failures_ == 0 ? 0 : 1;
}

void ScenarioRunner::Fail(const ScriptLine& line, const std::string& what) {
  out_ << "line " << line.number << ": " << what << '\n';
  ++failures_;
}

void ScenarioRunner::CheckInvariantsAfter(const ScriptLine& line) {
  Engine& engine = game_.GetEngine();
  // Busy means a handler is mid-way and its state may be partial, so checking now would report
  // false breaks.
  if (engine.Busy()) return;  // a line run inside a wait: the handler is half-way
  for (const std::string& violation : CheckInvariants(engine.State(), engine.Display())) {
    Fail(line, "invariant broken: " + violation);
  }
}

void ScenarioRunner::Execute(const ScriptLine& line) {
  const std::string& command = line.words[0].text;
  Engine& engine = game_.GetEngine();
  if (command == "new") {
    New(line);
    // set, own, place and store do not check invariants, so a script can build a state piece by
    // piece before the next checked command.
    CheckInvariantsAfter(line);
  } else if (command == "set") {
    Set(line);
  } else if (command == "place") {
    // place P CELL: puts a token on a cell, picture included.
    RequireCount(line, 3);
    const int player = Player(line, 1);
    const int cell = Number(line, 2);
    if (!IsValidCell(cell)) throw ScriptError(line.number, "a cell is 1..42");
    // Moves the token directly, so no move handler runs.
    engine.State().Position[player] = cell;
    engine.Display().players[player].token = TokenPlace(player, cell);
  } else if (command == "file") {
    // file PATH "TEXT": writes a plain Windows-1251 file inside the folder.
    RequireCount(line, 3);
    // The script's UTF-8 text is converted to Windows-1251 before writing.
    WriteFileAtomically(FolderPath(line, line.words[1].text), Utf8ToCp1251(line.words[2].text));
  } else if (command == "remove") {
    RequireCount(line, 2);
    std::filesystem::remove(FolderPath(line, line.words[1].text));
  } else if (command == "own") {
    Own(line);
  } else if (command == "store") {
    RequireCount(line, 3);
    const Word& value = line.words[2];
    if (value.quoted) {
      engine.Store().WriteText(line.words[1].text, value.text);
    } else {
      engine.Store().WriteInt(line.words[1].text, Number(line, 2));
    }
  } else if (command == "dice") {
    RequireCount(line, 3);
    const int face = Number(line, 2);
    if (face < 1 || face > 6) throw ScriptError(line.number, "a die face is 1..6");
    game_.dice.QueueFace(Player(line, 1) == 1 ? DieId::Player1 : DieId::Player2, face);
  } else if (command == "lotto") {
    RequireCount(line, 3);
    // Words 1 and 2 are the two faces, queued to the first and second lottery die in that order.
    for (std::size_t i = 1; i <= 2; ++i) {
      const int face = Number(line, i);
      if (face < 1 || face > 6) throw ScriptError(line.number, "a die face is 1..6");
      game_.dice.QueueFace(i == 1 ? DieId::Lottery1 : DieId::Lottery2, face);
    }
  } else if (command == "draws") {
    if (line.words.size() < 2) throw ScriptError(line.number, "draws needs values");
    // Every value is queued in the order written.
    for (std::size_t i = 1; i < line.words.size(); ++i) game_.draws.Queue(Number(line, i));
  } else if (command == "seed") {
    RequireCount(line, 2);
    const auto seed = static_cast<std::uint32_t>(Number(line, 1));
    // One seed goes to both the draws and the dice.
    game_.draws.Seed(seed);
    game_.dice.Seed(seed);
  } else if (command == "answer") {
    Answer(line);
  } else if (command == "click" || command == "press") {
    Click(line);
    CheckInvariantsAfter(line);
  } else if (command == "inside-wait") {
    // Runs nothing now, only arms the hooks for a later wait.
    InsideWait(line);
  } else if (command == "wait") {
    RequireCount(line, 2);
    const int ms = Number(line, 1);
    if (ms < 0) throw ScriptError(line.number, "wait needs a non-negative time");
    // Advances virtual time while pumping the timers, as a person idling would.
    game_.clock.PumpingDelay(ms);
    CheckInvariantsAfter(line);
  } else if (command == "expect") {
    Expect(line);
  } else if (command == "dump") {
    Dump();
  } else {
    throw ScriptError(line.number, "unknown command " + command);
  }
}

void ScenarioRunner::New(const ScriptLine& line) {
  bool computer = false;
  int level = 0;
  int first = 1;
  std::string name1 = "Игрок 1";
  std::string name2;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    const std::string& option = line.words[i].text;
    if (option == "computer") {
      computer = true;
      // `++i` takes the word after the option as its value, so `computer 2` reads level 2.
      level = Number(line, ++i);
      if (level < 1 || level > 3) throw ScriptError(line.number, "computer level is 1..3");
    } else if (option == "first") {
      first = Player(line, ++i);
    } else if (option == "names") {
      name1 = WordAt(line, ++i, "name of player 1");
      name2 = WordAt(line, ++i, "name of player 2");
    } else {
      throw ScriptError(line.number, "unknown option of new: " + option);
    }
  }
  // Without names, player 2 gets the computer's name or the default second name.
  if (name2.empty()) name2 = computer ? kComputerName : "Игрок 2";
  // The start button is grey during a game: a person finishes it first.
  if (!game_.GetGame().Offered(GameCommand::Start)) FinishGame(game_.GetGame());
  if (computer) {
    // The level is written to the settings before the start click.
    GameStore settings;
    settings.OpenGameStore(false);
    settings.OpenKey(kUserToolsKey, true);
    settings.WriteInt("CompLevel", level);
  }
  // The answer must be queued before ClickStart, since the start click calls the new-game box.
  // Dice 1 means player 2 moves first.
  game_.modules->QueueAnswer(ModuleId::NewGameBox, {{"Computer", computer ? 1 : 0},
                                                    {"Mon1", name1},
                                                    {"Mon2", name2},
                                                    {"Dice", first == 2 ? 1 : 0}});
  game_.GetGame().ClickStart();
}

void ScenarioRunner::Set(const ScriptLine& line) {
  RequireCount(line, 3);
  Int* field = FindField(game_.GetEngine().State(), line.words[1].text);
  if (field == nullptr) throw ScriptError(line.number, "no field " + line.words[1].text);
  *field = Number(line, 2);
}

void ScenarioRunner::Own(const ScriptLine& line) {
  // own P CELL plain|branch|shops [COUNT]: puts a firm into a player's hands
  // with its display, as buying and building would leave it.
  if (line.words.size() < 4 || line.words.size() > 5) {
    throw ScriptError(line.number, "own P CELL plain|branch|shops [COUNT]");
  }
  const int player = Player(line, 1);
  const int cell = Number(line, 2);
  if (!IsValidCell(cell) || !IsFirm(cell)) throw ScriptError(line.number, "not a firm cell");
  const std::string& level_name = line.words[3].text;
  const int level = level_name == "plain"    ? 1
                    : level_name == "branch" ? 2
                    : level_name == "shops"  ? 3
                                             : 0;
  if (level == 0) throw ScriptError(line.number, "level is plain, branch or shops");
  // COUNT defaults to 1 shop at level shops and 0 otherwise. `own 1 5 shops` gives one shop, and
  // `own 1 5 branch 2` is rejected.
  const int shops = line.words.size() == 5 ? Number(line, 4) : (level == 3 ? 1 : 0);
  if (shops < 0 || shops > 10 || (level != 3 && shops != 0)) {
    throw ScriptError(line.number, "shops 0..10, only at level shops");
  }
  GameState& state = game_.GetEngine().State();
  DisplayModel& display = game_.GetEngine().Display();
  // FirmsBought grows only when the cell was free, so owning a firm again does not count it twice.
  if (state.CellState[cell] == 0) state.FirmsBought += 1;
  state.CellState[cell] = StateFor(player, level);
  state.ShopCount[cell] = shops;
  PaintCellFrame(display, cell, player == 1 ? kColourLime : kColourRed);
  ShowBranchMark(display, cell, level >= 2);
  SetShopBar(display, cell, shops);
  // The charge is computed from the new state and shop count, as a real purchase would show it.
  SetChargeLabel(display, cell, RentOf(cell, state.CellState[cell], shops));
  const int group = GroupOfCell(cell);
  bool all = true;
  // The monopoly flag is set only when the player holds every cell of the group. It is never
  // cleared here.
  for (int c : GroupCells(group)) all = all && Owner(state.CellState[c]) == player;
  if (all) state.GroupMonopoly[group] = 1;
}

void ScenarioRunner::Answer(const ScriptLine& line) {
  const ModuleId id = ModuleNamed(line, WordAt(line, 1, "module"));
  const std::string first = line.words.size() > 2 ? line.words[2].text : "";
  // For the loan desk and the card room, a first word without '=' becomes a real visit. Otherwise
  // the line is a list of NAME=VALUE writes.
  if (id == ModuleId::LoanDesk && first.find('=') == std::string::npos && !first.empty()) {
    // answer loandesk take SIZE | refuse | payall | part AMOUNT | exit
    DeskChoice choice;
    if (first == "take" || first == "part") {
      RequireCount(line, 4);
      choice.kind = first == "take" ? DeskChoice::Kind::Take : DeskChoice::Kind::Part;
      choice.amount = Number(line, 3);
      if (first == "take") {
        bool listed = false;
        // Sizes of 0 are skipped, so only a real nonzero size offered by the desk is accepted.
        for (Money size : LoanDesk::kSizes) listed = listed || (size != 0 && size == choice.amount);
        if (!listed) throw ScriptError(line.number, "the desk offers no loan of that size");
      }
    } else {
      RequireCount(line, 3);
      if (first == "refuse") {
        choice.kind = DeskChoice::Kind::Refuse;
      } else if (first == "payall") {
        choice.kind = DeskChoice::Kind::PayAll;
      } else if (first == "exit") {
        choice.kind = DeskChoice::Kind::Exit;
      } else {
        throw ScriptError(line.number, "the desk takes take, refuse, payall, part or exit");
      }
    }
    QueueLoanDeskVisit(game_, choice);
    return;
  }
  if (id == ModuleId::CardRoom && first.find('=') == std::string::npos && !first.empty()) {
    // answer poker draw draw stand
    std::vector<std::string> moves;
    for (std::size_t i = 2; i < line.words.size(); ++i) {
      if (line.words[i].text != "draw" && line.words[i].text != "stand") {
        throw ScriptError(line.number, "the card room takes draw and stand");
      }
      moves.push_back(line.words[i].text);
    }
    QueueCardRoomVisit(game_, std::move(moves));
    return;
  }
  std::vector<testing::ScriptedModules::Write> writes;
  for (std::size_t i = 2; i < line.words.size(); ++i) {
    const std::string& pair = line.words[i].text;
    const auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw ScriptError(line.number, "answer values are NAME=VALUE");
    }
    const std::string name = pair.substr(0, eq);
    const std::string value = pair.substr(eq + 1);
    // A quoted word would have lost the quotes that mark text after '=', so it is rejected.
    if (line.words[i].quoted) {
      throw ScriptError(line.number, "write NAME=\"text\" with the quotes after '='");
    }
    // Quotes around the value mean text. Otherwise from_chars must use the whole value, so `12` is
    // a number while `12a` is rejected.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      writes.push_back({name, value.substr(1, value.size() - 2)});
    } else {
      int number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error != std::errc() || end != value.data() + value.size()) {
        throw ScriptError(line.number, "\"" + value + "\" is neither a number nor quoted text");
      }
      writes.push_back({name, number});
    }
  }
  game_.modules->QueueAnswer(id, std::move(writes));
}

void ScenarioRunner::InsideWait(const ScriptLine& line) {
  if (line.words.size() < 3) throw ScriptError(line.number, "inside-wait needs N and a line");
  const int n = Number(line, 1);
  if (n < 1) throw ScriptError(line.number, "inside-wait counts waits from 1");
  // Keeps the outer line number and the words after N as the line to run later.
  pending_line_ = {line.number, {line.words.begin() + 2, line.words.end()}};
  const std::string& inner = pending_line_.words[0].text;
  if (inner == "new" || inner == "inside-wait") {
    throw ScriptError(line.number, "inside-wait cannot run " + inner);
  }
  waits_to_go_ = n;
  // Both a clock wait and a module call count as a wait.
  game_.clock.on_wait = [this] { CountWait(); };
  game_.modules->on_call = [this] { CountWait(); };
}

void ScenarioRunner::CountWait() {
  // Only the waits of running handlers count; the script's own waits do not.
  if (waits_to_go_ == 0 || !game_.GetEngine().Busy()) return;
  if (--waits_to_go_ > 0) return;
  // The hooks are cleared before running the line, so its own waits do not count again.
  game_.clock.on_wait = nullptr;
  game_.modules->on_call = nullptr;
  const ScriptLine line = pending_line_;
  Execute(line);
}

void ScenarioRunner::Click(const ScriptLine& line) {
  const std::string& what = WordAt(line, 1, "player or button");
  Game& game = game_.GetGame();
  if (what == "records" || what == "about" || what == "settings") {
    RequireCount(line, 2);
    if (what == "records") game.ClickRecords();
    if (what == "about") game.ClickAbout();
    if (what == "settings") game.ClickSettings();
    return;
  }
  if (what == "finish") {
    RequireCount(line, 2);
    FinishGame(game);
  } else if (what == "start") {
    RequireCount(line, 2);
    game.ClickStart();
  } else if (what == "save") {
    RequireCount(line, 2);
    game.ClickSave();
  } else if (what == "load") {
    RequireCount(line, 2);
    game.ClickLoad();
  } else if (what == "delete") {
    RequireCount(line, 2);
    game.ClickDelete();
  } else if (line.words[0].text == "press") {
    // As the window clicks: refused unless the image is offered.
    RequireCount(line, 3);
    // Goes through the window's click, which refuses an image that is not offered.
    game.Click(Player(line, 1), ActionNamed(line, 2));
  } else {
    // The handler runs whether or not its image is offered, but never
    // inside another handler.
    RequireCount(line, 3);
    const int player = Player(line, 1);
    const Action action = ActionNamed(line, 2);
    Engine& engine = game_.GetEngine();
    // A click while a handler runs is dropped without a failure.
    if (engine.Busy()) return;
    engine.Entry([&] { game_.Actions().Click(player, action); });
  }
}

void ScenarioRunner::Dump() {
  DumpJson(game_, out_);
}

}  // namespace kap::sim
