// The expectations of a scenario script.
#include <filesystem>

#include "core/board.h"
#include "core/records.h"
#include "core/state_fields.h"
#include "persistence/scrambler.h"
#include "sim/display_facts.h"
#include "sim/scenario_runner.h"
#include "sim/script_words.h"

namespace kap::sim {

// Failed comparisons go through Fail, which counts them and lets the script go on, while malformed
// lines throw ScriptError and end the run. Numbers are compared as their decimal text.
void ScenarioRunner::Expect(const ScriptLine& line) {
  const std::string& what = WordAt(line, 1, "what to expect");
  Engine& engine = game_.GetEngine();
  auto compare = [&](const std::string& name, const std::string& expected,
                     const std::string& actual) {
    if (expected != actual) {
      Fail(line, "expect " + name + ": expected \"" + expected + "\", got \"" + actual + "\"");
    }
  };
  if (what == "store") {
    RequireCount(line, 4);
    const std::string& name = line.words[2].text;
    const Word& value = line.words[3];
    GameStore& store = engine.Store();
    // A missing value fails instead of being compared with a default.
    if (!store.HasValue(name)) {
      Fail(line, "expect store " + name + ": the value does not exist");
    } else if (value.quoted) {
      // A quoted word is compared as text and an unquoted one as an integer. For example, `expect
      // store Gamer 1` compares "1" with the integer the store holds.
      compare("store " + name, value.text, store.ReadText(name));
    } else {
      compare("store " + name, std::to_string(Number(line, 3)),
              std::to_string(store.ReadInt(name)));
    }
  } else if (what == "charge") {
    RequireCount(line, 4);
    const int cell = Number(line, 2);
    if (!IsValidCell(cell) || !IsFirm(cell)) throw ScriptError(line.number, "not a firm cell");
    // Compared as text with the cell's charge label, so the label must read exactly as the
    // number's decimal form.
    compare("charge " + std::to_string(cell), std::to_string(Number(line, 3)),
            engine.Display().cells[cell].charge_label);
  } else if (what == "label") {
    RequireCount(line, 4);
    const std::string& name = line.words[2].text;
    for (const auto& [fact, value] : DisplayFacts(engine.Display())) {
      // The first display fact with that name decides, and the method returns at once.
      if (fact == name) return compare("label " + name, line.words[3].text, value);
    }
    throw ScriptError(line.number, "no display fact " + name);
  } else if (what == "image") {
    RequireCount(line, 5);
    const int player = Player(line, 2);
    const Action action = ActionNamed(line, 3);
    compare("image " + std::to_string(player) + " " + line.words[3].text, line.words[4].text,
            engine.Display().players[player].actions[static_cast<int>(action)].file);
  } else if (what == "called") {
    // expect called MODULE N: the module was called N times so far.
    RequireCount(line, 4);
    const ModuleId id = ModuleNamed(line, line.words[2].text);
    int calls = 0;
    // Counts every recorded call of the module since the calls list began.
    for (const auto& call : game_.modules->calls) calls += call.id == id ? 1 : 0;
    compare("called " + line.words[2].text, std::to_string(Number(line, 3)), std::to_string(calls));
  } else if (what == "owner") {
    // expect owner MODULE HANDLE: the owner argument of the module's last call.
    RequireCount(line, 4);
    const ModuleId id = ModuleNamed(line, line.words[2].text);
    std::string owner = "never called";
    // Each matching call overwrites the owner, so the last call wins. With no call, "never called"
    // can never equal a number.
    for (const auto& call : game_.modules->calls) {
      if (call.id == id) owner = std::to_string(call.owner);
    }
    compare("owner " + line.words[2].text, std::to_string(Number(line, 3)), owner);
  } else if (what == "record") {
    // expect record N NAME CAPITAL: the N-th best record of the records table.
    RequireCount(line, 5);
    const int index = Number(line, 2);
    if (index < 1 || index > kRecordCount) throw ScriptError(line.number, "record is 1..10");
    const auto table = LoadRecords(kRecordsFile);
    // The table is indexed from 0 while the script counts from 1.
    const Record& record = table[index - 1];
    // Name and capital are compared as one space-joined string, so the expected name is a single
    // word.
    compare("record " + std::to_string(index), line.words[3].text + " " + line.words[4].text,
            record.name + " " + record.capital);
  } else if (what == "file") {
    // expect file PATH exists|missing|LINES: a file inside the folder.
    RequireCount(line, 4);
    const auto path = FolderPath(line, line.words[2].text);
    const std::string& how = line.words[3].text;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // The fourth word is either exists, missing or a line count. A count is compared with the
    // number of scrambled lines, and a missing file yields "missing".
    if (how == "exists" || how == "missing") {
      compare("file " + line.words[2].text, how, exists ? "exists" : "missing");
    } else {
      compare("file " + line.words[2].text + " lines", std::to_string(Number(line, 3)),
              exists ? std::to_string(LoadScrambledLines(path).size()) : "missing");
    }
  } else if (what == "sound") {
    RequireCount(line, 3);
    const auto& played = game_.sound.played;
    const std::string& file = line.words[2].text;
    std::string heard;
    bool found = false;
    // Only sounds since sound_mark_ are seen. The mark moves to the end after every check, pass or
    // fail, so each check covers what played since the previous one. "none" passes only when
    // nothing played.
    for (std::size_t i = sound_mark_; i < played.size(); ++i) {
      heard += (heard.empty() ? "" : " ") + played[i].file;
      found = found || played[i].file == file;
    }
    if (file == "none" ? !heard.empty() : !found) {
      Fail(line, "expect sound " + file + ": played since the last check: [" + heard + "]");
    }
    sound_mark_ = played.size();
  } else if (what == "box") {
    RequireCount(line, 3);
    const auto& boxes = game_.dialogs.boxes;
    std::size_t i = box_mark_;
    while (i < boxes.size() && boxes[i].text.find(line.words[2].text) == std::string::npos) ++i;
    if (i == boxes.size()) {
      std::string shown;
      for (std::size_t j = box_mark_; j < boxes.size(); ++j) shown += " [" + boxes[j].text + "]";
      Fail(line, "expect box: no box with \"" + line.words[2].text + "\"; shown:" + shown);
    } else {
      // The mark moves past the matched box, so one box cannot satisfy two expects, and unmatched
      // boxes before it are skipped for good. On failure the mark stays put.
      box_mark_ = i + 1;
    }
  } else {
    RequireCount(line, 3);
    GameState& state = engine.State();
    // These two are text fields, which FindField, returning an Int pointer, cannot reach.
    if (what == "WinnerName" || what == "WinnerCapital") {
      return compare(what, line.words[2].text,
                     what == "WinnerName" ? state.WinnerName : state.WinnerCapital);
    }
    Int* field = FindField(state, what);
    if (field == nullptr) throw ScriptError(line.number, "no field " + what);
    compare(what, std::to_string(Number(line, 2)), std::to_string(*field));
  }
}

}  // namespace kap::sim
