#pragma once

#include <memory>

#include "persistence/display_mode.h"

namespace kap::platform {

// The real display-mode service of the window.
class DesktopDisplayMode : public DisplayModeService {
 public:
  // Gives the desktop the mode it had before this service first changed it;
  // does nothing when nothing was changed. True when the desktop has its
  // mode (back).
  virtual bool RestoreDesktop() = 0;
};

// X11 with RandR 1.2 or later: changes the primary output's mode. Anywhere
// else (Wayland, offscreen, no RandR) the desktop size is reported and every
// mode change returns false without touching anything. Call after the
// QGuiApplication exists.
std::unique_ptr<DesktopDisplayMode> CreateDesktopDisplayMode();

}  // namespace kap::platform
