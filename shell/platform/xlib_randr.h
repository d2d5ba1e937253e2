#pragma once

#include <memory>

#include "shell/platform/randr_display_mode.h"

namespace kap::platform {

// RandR through an X connection of its own (Qt's connection hands X errors
// to Qt, and the mode logic has to see them). nullptr when the display
// cannot be opened or has no RandR 1.2. `display_name` nullptr means $DISPLAY.
std::unique_ptr<RandrOps> OpenXlibRandr(const char* display_name = nullptr);

}  // namespace kap::platform
