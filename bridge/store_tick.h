#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "bridge/game_store.h"

namespace kap {

// Writes one publication tick's values in one transaction. Values the store
// already holds (written by this accessor, nobody else having written since)
// are not written again; a store busy with another writer skips the tick
// instead of holding up the window. Returns whether anything was written.
bool PublishTick(GameStore& store, std::span<const std::pair<const char*, std::int32_t>> values);

}  // namespace kap
