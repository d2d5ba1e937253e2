#pragma once

#include <string_view>

#include "bridge/game_store.h"

namespace kap {

inline constexpr std::string_view kInstalledVersion = "2.0";
inline constexpr int kInstalledRelease = 0;

// What an installation does to the store: creates the game key and writes
// "Version" and "Release" when they are missing. There is no separate
// installer on this platform, so every program runs it before it opens the
// store; values already present are kept. Leaves the accessor on the game key.
void EnsureGameKey(GameStore& store, std::string_view version = kInstalledVersion,
                   int release = kInstalledRelease);

}  // namespace kap
