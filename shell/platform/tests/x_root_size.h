#pragma once

#include "persistence/display_mode.h"

namespace kap::platform::testing {

// The root window's size as a separate client sees it, with or without
// RandR; 0 x 0 when the display cannot be opened. (Kept apart: Xlib's
// macros clash with Qt's and GoogleTest's names.)
ScreenSize RootSizeOf(const char* display);

}  // namespace kap::platform::testing
