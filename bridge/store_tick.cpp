#include "bridge/store_tick.h"

namespace kap {

bool PublishTick(GameStore& store, std::span<const std::pair<const char*, std::int32_t>> values) {
  if (store.HoldsAll(values)) return false;
  StoreTransaction batch(store);
  if (!batch.Active()) return false;
  // Only what the store does not already hold (HoldsAll just refreshed what
  // the accessor knows about other writers).
  for (const auto& [name, value] : values) {
    if (!store.Holds(name, value)) store.WriteInt(name, value);
  }
  batch.Commit();
  return true;
}

}  // namespace kap
