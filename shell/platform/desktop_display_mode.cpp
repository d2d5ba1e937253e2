#include "shell/platform/desktop_display_mode.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/platform/randr_display_mode.h"
#include "shell/platform/xlib_randr.h"

namespace kap::platform {
namespace {

// Where the mode cannot be changed: the size is reported, nothing changes.
class FixedDisplayMode : public DesktopDisplayMode {
 public:
  ScreenSize DesktopSize() override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QSize size = screen->size() * screen->devicePixelRatio();
    return {size.width(), size.height()};
  }
  bool TestMode(int, int, int, int) override { return false; }
  bool ApplyMode(int, int, int, int) override { return false; }
  bool RestoreDesktop() override { return true; }
};

}  // namespace

std::unique_ptr<DesktopDisplayMode> CreateDesktopDisplayMode() {
  // Only a session Qt itself draws on through X; under Wayland an X server
  // may be around for old programs, but its modes are not the desktop's.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (std::unique_ptr<RandrOps> ops = OpenXlibRandr()) {
      return std::make_unique<RandrDisplayMode>(std::move(ops));
    }
  }
  return std::make_unique<FixedDisplayMode>();
}

}  // namespace kap::platform
