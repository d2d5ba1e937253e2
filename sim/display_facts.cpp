/*
 * Flattens a DisplayModel into an ordered list of name-value text pairs. Facts for each player
 * come first, with the player number appended to the name, then facts for each firm cell, with the
 * cell number appended, then the single panels, buttons, clock, lottery, winner and window facts.
 * A local Facts collector writes ints in decimal, flags as "1" or "0" and each bar as four
 * entries, and hands the list over with Take.
 */
#include "sim/display_facts.h"

#include "core/board.h"

namespace kap::sim {

namespace {

std::string Flag(bool value) {
  return value ? "1" : "0";
}

// Known colours get a word; any other value is written as its number, so no colour is lost.
std::string Colour(std::int32_t colour) {
  if (colour == kColourLime) return "lime";
  if (colour == kColourRed) return "red";
  if (colour == kColourFree) return "free";
  return std::to_string(colour);
}

class Facts {
 public:
  void Add(std::string name, std::string value) {
    facts_.emplace_back(std::move(name), std::move(value));
  }
  void Add(std::string name, int value) { Add(std::move(name), std::to_string(value)); }
  // Deleted so a bool cannot slip into the int overload; it also rejects a string literal, which
  // would convert to bool ahead of std::string. Flags must go through AddFlag.
  void Add(std::string name, bool value) = delete;
  void AddFlag(std::string name, bool value) { Add(std::move(name), Flag(value)); }
  // A bar becomes four facts under its name plus .visible, .position, .maximum and .percent, for
  // example rating1.position.
  void AddBar(const std::string& name, const BarView& bar) {
    AddFlag(name + ".visible", bar.visible);
    Add(name + ".position", bar.position);
    Add(name + ".maximum", bar.maximum);
    AddFlag(name + ".percent", bar.show_percent);
  }
  // Moves the list out; meant to be called once, after the last Add.
  std::vector<std::pair<std::string, std::string>> Take() { return std::move(facts_); }

 private:
  std::vector<std::pair<std::string, std::string>> facts_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> DisplayFacts(const DisplayModel& d) {
  Facts f;
  // Players sit at indexes 1 and 2 of d.players, so index 0 is not read here.
  for (int p = 1; p <= 2; ++p) {
    const PlayerView& v = d.players[p];
    const std::string n = std::to_string(p);
    f.Add("name" + n, v.name);
    f.Add("cell" + n, v.cell_name);
    f.Add("cash" + n, v.cash);
    f.Add("capital" + n, v.capital);
    f.Add("owed" + n, v.owed);
    f.Add("token" + n, std::to_string(v.token.x) + "," + std::to_string(v.token.y));
    f.Add("die" + n, v.die.face);
    f.AddFlag("die" + n + ".visible", v.die.visible);
    f.AddFlag("die" + n + ".rolling", v.die.rolling);
    f.AddFlag("die" + n + ".enabled", v.die.enabled);
    f.AddBar("rating" + n, v.rating);
    // Each action image gives a file fact and an enabled flag, image1.<stem> and
    // image1.<stem>.enabled, taken from v.actions at the action's number.
    for (const auto& spec : kActionImages) {
      const ImageView& image = v.actions[static_cast<int>(spec.action)];
      f.Add("image" + n + "." + std::string(spec.stem), image.file);
      f.AddFlag("image" + n + "." + std::string(spec.stem) + ".enabled", image.enabled);
    }
  }
  // Only firm cells get facts, named by board cell number; frame17, for example, is lime, red,
  // free or a plain number.
  for (int c : FirmCells()) {
    const CellView& cell = d.cells[c];
    const std::string n = std::to_string(c);
    f.Add("frame" + n, Colour(cell.frame_colour));
    f.Add("charge" + n, cell.charge_label);
    f.AddFlag("branch" + n, cell.branch_mark);
    f.Add("shops" + n, cell.shop_bar);
  }
  f.AddFlag("panel.enabled", d.player_panel_enabled);
  f.AddFlag("intro.visible", d.intro_panel_visible);
  f.AddFlag("speedpanel.enabled", d.speed_panel_enabled);
  f.AddFlag("switches.enabled", d.switches_panel_enabled);
  f.Add("speed", d.speed_slider);
  f.AddFlag("button.start", d.buttons.start);
  f.AddFlag("button.save", d.buttons.save);
  f.AddFlag("button.load", d.buttons.load);
  f.AddFlag("button.delete", d.buttons.remove);
  f.AddFlag("button.finish", d.buttons.finish);
  f.Add("clock", d.clock_label.text);
  f.AddFlag("clock.visible", d.clock_label.visible);
  f.AddFlag("analogclock.visible", d.analog_clock_visible);
  f.AddBar("final", d.final_bar);
  f.Add("countdown", d.countdown_label.text);
  f.AddFlag("countdown.visible", d.countdown_label.visible);
  f.Add("lottery.face1", d.lottery.face1);
  f.Add("lottery.face2", d.lottery.face2);
  f.AddFlag("lottery.rolling", d.lottery.rolling);
  f.AddFlag("lottery.picture", d.lottery.picture_shown);
  f.AddFlag("winner.visible", d.winner_panel.visible);
  f.AddFlag("winner.animating", d.winner_panel.animating);
  f.Add("winner.name", d.winner_panel.name);
  f.Add("winner.capital", d.winner_panel.capital);
  f.AddFlag("finalcount.visible", d.final_count_panel.visible);
  f.AddFlag("scrolling.visible", d.scrolling_panel.visible);
  f.Add("scrolling.text", d.scrolling_panel.text);
  f.Add("window.left", d.window.left);
  f.Add("window.top", d.window.top);
  f.AddFlag("window.fills", d.window.fills_screen);
  f.AddFlag("animation", d.board_animation);
  f.AddFlag("animating", d.board_animating);
  return f.Take();
}

}  // namespace kap::sim
