/*
 * Creates the game key and writes Version and Release only where absent, so existing values
 * survive.
 */
#include "bridge/installation.h"

namespace kap {

void EnsureGameKey(GameStore& store, std::string_view version, int release) {
  store.OpenGameStore(true);
  if (!store.HasValue("Version")) store.WriteText("Version", version);
  if (!store.HasValue("Release")) store.WriteInt("Release", release);
}

}  // namespace kap
