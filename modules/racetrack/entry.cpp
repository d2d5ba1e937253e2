/*
 * Exports RunRace as a C symbol through KAP_MODULE and forwards it to racetrack::Run.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/racetrack/race_dialog.h"

extern "C" KAP_EXPORT void RunRace(uint32_t owner) {
  kap::racetrack::Run(owner);
}

KAP_MODULE(24, RunRace)
