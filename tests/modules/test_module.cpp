// A tiny module for the binding tests: answers like the casino invitation.
#include <exception>

#include "bridge/game_store.h"
#include "bridge/module_abi.h"

extern "C" KAP_EXPORT void ShowCasinoInvitation(uint32_t owner) {
  try {
    kap::GameStore store;
    store.OpenGameStore(true);
    const std::int32_t stake = store.ReadInt("Stavka");
    store.WriteInt("Casino", 1);
    store.WriteInt("Stavka", stake + 1000);
    store.WriteInt("TestOwner", static_cast<std::int32_t>(owner));
    store.CloseGameStore();
  } catch (const std::exception&) {
    // An entry never lets an exception out.
  }
}

#ifndef KAP_TEST_NO_DESCRIPTOR
KAP_MODULE(KAP_TEST_ORDINAL, ShowCasinoInvitation)
#endif
