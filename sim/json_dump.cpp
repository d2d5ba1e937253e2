// The game state, the display model and the store as JSON.
#include <cstdio>
#include <utility>

#include "core/state_fields.h"
#include "sim/display_facts.h"
#include "sim/scenario_runner.h"

namespace kap::sim {

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned so bytes above 0x7F are not negative and reach the copy branch.
  for (const unsigned char ch : text) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", ch);
          out += hex;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out + "\"";
}

}  // namespace

// Writes three objects, state, display and store, then the virtual clock time; `first` puts commas
// only between members of each object.
void DumpJson(HeadlessGame& game, std::ostream& out) {
  Engine& engine = game.GetEngine();
  out << "{\n  \"state\": {";
  bool first = true;
  ForEachField(std::as_const(engine.State()), [&](const std::string& name, Int value) {
    out << (first ? "\n" : ",\n") << "    " << JsonString(name) << ": " << value;
    first = false;
  });
  // The state fields above are bare numbers; the two winner fields are text, so they follow
  // separately, quoted.
  out << ",\n    \"WinnerName\": " << JsonString(engine.State().WinnerName);
  out << ",\n    \"WinnerCapital\": " << JsonString(engine.State().WinnerCapital);
  out << "\n  },\n  \"display\": {";
  first = true;
  for (const auto& [name, value] : DisplayFacts(engine.Display())) {
    out << (first ? "\n" : ",\n") << "    " << JsonString(name) << ": " << JsonString(value);
    first = false;
  }
  out << "\n  },\n  \"store\": {";
  GameStore& store = engine.Store();
  first = true;
  for (const std::string& name : store.ValueNames()) {
    std::string value;
    // The value's type is found by trial: int first, then text, then time of day. If none of these
    // fits, the last StoreError escapes.
    try {
      value = std::to_string(store.ReadInt(name));
    } catch (const StoreError&) {
      try {
        value = JsonString(store.ReadText(name));
      } catch (const StoreError&) {
        value = std::to_string(store.ReadTimeOfDay(name));
      }
    }
    out << (first ? "\n" : ",\n") << "    " << JsonString(name) << ": " << value;
    first = false;
  }
  out << "\n  },\n  \"virtual_ms\": " << game.clock.NowMs() << "\n}\n";
}

}  // namespace kap::sim
