/*
 * Writes one game's statistics as a single hand-formatted JSON object, section by section: turns,
 * all capital changes, each player's three largest, the luck, finished and winner, the chances,
 * the turning points and the method sentence. Each list is joined by a separator that starts empty
 * and becomes a comma after the first item.
 */
#include "stats/stats_json.h"

#include <cstdio>
#include <string>

namespace kap::stats {

namespace {

// Our texts are plain UTF-8 without control characters; quotes and
// backslashes are escaped all the same.
std::string Quoted(const std::string& text) {
  // Only quote and backslash are escaped, and every other byte is copied as is, so UTF-8 passes
  // through unchanged; the text a"b becomes "a\"b".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string Number(double value) {
  char text[32];
  // Always four decimals. For example, Expected for 7 throws is 24.5 and prints as 24.5000.
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

void WriteChange(const CapitalChange& change, std::ostream& out) {
  out << "{\"player\": " << change.player << ", \"turn\": " << change.turn
      << ", \"amount\": " << change.amount << ", \"cause\": " << Quoted(CauseWords(change.cause))
      << "}";
}

}  // namespace

void WriteStatsJson(const GameStats& stats, const std::vector<ChancePoint>& chances,
                    std::ostream& out) {
  out << "{\n  \"turns\": [";
  const char* comma = "";
  for (const TurnFigures& t : stats.Turns()) {
    out << comma << "\n    {\"turn\": " << t.turn << ", \"mover\": " << t.mover
        << ", \"next\": " << t.next << ", \"die\": " << t.die << ", \"cash\": [" << t.cash[1]
        << ", " << t.cash[2] << "], \"capital\": [" << t.capital[1] << ", " << t.capital[2] << "]}";
    comma = ",";
  }
  out << "\n  ],\n  \"events\": [";
  comma = "";
  for (const CapitalChange& change : stats.Changes()) {
    out << comma << "\n    ";
    WriteChange(change, out);
    comma = ",";
  }
  out << "\n  ],\n  \"largest\": {";
  for (int p = 1; p <= 2; ++p) {
    // Players become the keys "1" and "2", with the comma written only before the second.
    out << (p == 1 ? "\n" : ",\n") << "    \"" << p << "\": [";
    comma = "";
    for (const CapitalChange& change : stats.LargestChanges(p)) {
      out << comma;
      WriteChange(change, out);
      comma = ", ";
    }
    out << "]";
  }
  const Luck& luck = stats.GetLuck();
  out << "\n  },\n  \"luck\": {";
  for (int p = 1; p <= 2; ++p) {
    out << (p == 1 ? "\n" : ",\n") << "    \"" << p << "\": {\"throws\": " << luck.throws[p]
        << ", \"dice_total\": " << luck.dice_total[p]
        << ", \"dice_expected\": " << Number(luck.Expected(p))
        << ", \"rent_paid\": " << luck.rent_paid[p]
        << ", \"rent_received\": " << luck.rent_received[p]
        << ", \"side_games\": " << luck.side_games[p] << ", \"surprises\": " << luck.surprises[p]
        << "}";
  }
  out << "\n  },\n  \"finished\": " << (stats.Finished() ? "true" : "false")
      << ",\n  \"winner\": " << stats.Winner() << ",\n  \"chances\": [";
  comma = "";
  for (const ChancePoint& c : chances) {
    out << comma << "\n    {\"turn\": " << c.turn << ", \"playouts\": " << c.playouts
        << ", \"player1\": " << Number(c.player1) << ", \"player2\": " << Number(c.player2) << "}";
    comma = ",";
  }
  out << "\n  ],\n  \"turning_points\": [";
  comma = "";
  // Only the turn numbers go out, at most three, by TurningPoints' default count.
  for (const ChancePoint& c : TurningPoints(chances)) {
    out << comma << c.turn;
    comma = ", ";
  }
  out << "],\n  \"chance_method\": " << Quoted(kChanceMethod) << "\n}\n";
}

}  // namespace kap::stats
