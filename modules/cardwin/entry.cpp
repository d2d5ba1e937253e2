/*
 * Exposes the casino invitation as a C entry point that runs the dialog for an owner id.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/cardwin/casino_dialog.h"

extern "C" KAP_EXPORT void ShowCasinoInvitation(uint32_t owner) {
  kap::cardwin::Run(owner);
}

KAP_MODULE(7, ShowCasinoInvitation)
