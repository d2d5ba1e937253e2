/*
 * Exports MeetRacketeer as a C symbol through KAP_MODULE and forwards it to racketeer::Run.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/racketeer/racket_dialog.h"

extern "C" KAP_EXPORT void MeetRacketeer(uint32_t owner) {
  kap::racketeer::Run(owner);
}

KAP_MODULE(4, MeetRacketeer)
