#include "bridge/store_tick.h"

namespace kap {

bool PublishTick(GameStore& store, std::span<const std::pair<const char*, std::int32_t>> values) {
  if (store.HoldsAll(values)) return false;
  StoreTransaction batch(store);
  if (!batch.Active()) return false;
  for (const auto& [name, value] : values) store.WriteInt(name, value);
  batch.Commit();
  return true;
}

}  // namespace kap
