#pragma once

#include <QRect>
#include <QSize>
#include <functional>

#include "persistence/display_mode.h"

class QWidget;

namespace kap::shell {

// The client size of the main window in a free area of `room` logical
// pixels: its own size when that fits, else scaled down with its
// proportions kept (a small or highly scaled screen).
QSize FittedClientSize(QSize client, QSize room);

// Sizes the fixed main window to fit its screen's free area (less room for
// the window frame) and centres it there.
void FitOnScreen(QWidget& window, QSize client);

// The desktop's display mode, but a switch to a smaller mode is refused
// where the window could not be drawn at its own size in it: with a device
// pixel ratio above 1, 1024 x 768 leaves 512 x 384 logical pixels and the
// game would be too small to use. Going back to a larger mode always works.
class FittingDisplayMode : public DisplayModeService {
 public:
  FittingDisplayMode(DisplayModeService& desktop, QSize client,
                     std::function<double()> pixel_ratio);
  ScreenSize DesktopSize() override { return desktop_.DesktopSize(); }
  bool TestMode(int width, int height, int bits_per_pixel, int refresh_hz) override;
  bool ApplyMode(int width, int height, int bits_per_pixel, int refresh_hz) override;

 private:
  bool LeavesTheWindowTooSmall(int width, int height);

  DisplayModeService& desktop_;
  QSize client_;
  std::function<double()> pixel_ratio_;
};

}  // namespace kap::shell
