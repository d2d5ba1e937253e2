/*
 * Exports ShowNewGameBox, which runs the new-game dialog over the owner window, and registers it
 * with KAP_MODULE.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/newgamebox/new_game_dialog.h"

extern "C" KAP_EXPORT void ShowNewGameBox(uint32_t owner) {
  kap::newgamebox::Run(owner);
}

KAP_MODULE(18, ShowNewGameBox)
