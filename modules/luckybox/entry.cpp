/*
 * Exports the C entry that shows the surprise dialog, registered as module 5.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/luckybox/surprise_dialog.h"

extern "C" KAP_EXPORT void ShowSurprise(uint32_t owner) {
  kap::luckybox::Run(owner);
}

KAP_MODULE(5, ShowSurprise)
