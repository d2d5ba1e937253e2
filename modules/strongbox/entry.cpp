/*
 * Exports OpenStrongBox with C linkage and registers it as module 6.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/strongbox/strongbox_dialog.h"

extern "C" KAP_EXPORT void OpenStrongBox(uint32_t owner) {
  kap::strongbox::Run(owner);
}

KAP_MODULE(6, OpenStrongBox)
