// The store's side of the update settings, apart from the address rules:
// the game reads the address without loading the network library.
#include "shell/update/update_settings.h"

namespace kap::update {

std::string ServerAddressText(GameStore& store) {
  if (!store.HasValue(kServerValue)) store.WriteText(kServerValue, kDefaultServer);
  return store.ReadText(kServerValue);
}

}  // namespace kap::update
