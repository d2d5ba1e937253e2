#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/game_store.h"

namespace kap::setup {

// Everything the settings dialog edits: the preferences of "UserTools", the
// update schedule of the game key and our two server addresses.
struct Preferences {
  bool rating = false;    // hide the rating bars
  bool speed = false;     // keep the token speed
  bool resaving = false;  // the save dialog may replace a save of the same name
  bool animation = false;
  bool music = false;                       // no sound effects
  bool screen = false;                      // leave the desktop's display mode alone
  int variant = 2;                          // lottery rules 1..4
  int comp_level = 2;                       // 1..3
  int card_pause_ms = 3000;                 // "Win21speed": the card room's pause
  std::string update_period = "everytime";  // "everytime", "everyweek", "everymonth"
  int period_date = 1;                      // weekday 1 (Sunday)..7, or day of month 1..31
  std::string update_server;                // "UpdateServer"
  std::string records_server;               // "RecordsServer": empty means records are not sent
  bool operator==(const Preferences&) const = default;
};

inline constexpr const char* kUpdateServerValue = "UpdateServer";
inline constexpr const char* kRecordsServerValue = "RecordsServer";
inline constexpr const char* kCardPauseValue = "Win21speed";
// The card room's pause a person may choose, in milliseconds.
inline constexpr int kCardPauseMin = 500;
inline constexpr int kCardPauseMax = 3000;

// Reads what the store holds, with the start-up's defaults for what is
// missing or unreadable. Leaves the accessor on the game key.
Preferences ReadPreferences(GameStore& store);
// Writes all of it (the empty update server only when none is stored; the
// card room's pause only when it differs from what the store holds).
// Leaves the accessor on the game key.
void WritePreferences(GameStore& store, const Preferences& prefs);

// Why a server address may not be used (nullopt when it may): HTTPS to any
// host, plain HTTP only to this machine; no user names, spaces or odd ports.
std::optional<std::string> AddressProblem(std::string_view url);

// Why these preferences cannot be stored, in the dialog's words.
// `update_server_required`: the store already holds an update server address.
std::optional<std::string> PreferencesProblem(const Preferences& prefs,
                                              bool update_server_required);

// The changed preferences that only take effect later, each with when.
std::vector<std::string> LaterEffects(const Preferences& before, const Preferences& after);

}  // namespace kap::setup
