// The card room module's one exported entry.
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/cardroom/dialog/card_room_dialog.h"

extern "C" KAP_EXPORT void poker(uint32_t owner) {
  kap::modules::RunCardRoom(owner);
}

KAP_MODULE(2, poker)
