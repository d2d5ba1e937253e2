// The about box module's one exported entry.
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/infopane/about_box.h"

extern "C" KAP_EXPORT void aboutKpl(uint32_t owner) {
  kap::modules::RunAboutBox(owner);
}

KAP_MODULE(15, aboutKpl)
