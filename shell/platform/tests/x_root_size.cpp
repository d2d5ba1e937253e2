/*
 * Opens its own connection, asks the server for the default root window's geometry, closes the
 * connection, and returns just the width and height.
 */
#include "shell/platform/tests/x_root_size.h"

#include <X11/Xlib.h>

namespace kap::platform::testing {

ScreenSize RootSizeOf(const char* display) {
  ::Display* x = XOpenDisplay(display);
  if (x == nullptr) return {};
  Window root = 0;
  int left = 0, top = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(x, DefaultRootWindow(x), &root, &left, &top, &width, &height, &border, &depth);
  XCloseDisplay(x);
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace kap::platform::testing
