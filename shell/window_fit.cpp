/*
 * Keeps the fixed-size main window usable on its screen. FitOnScreen uses the client size as is
 * when it fits the screen's free area, shrinks it through FittedClientSize otherwise, then centres
 * the window there. FittingDisplayMode wraps another DisplayModeService, reports its desktop size
 * unchanged, and refuses tests and switches to a smaller mode whose logical pixels cannot hold the
 * client size; all other requests go through to the wrapped service.
 */
#include "shell/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kap::shell {

namespace {
// Room left for a window manager's frame and title bar when the window has
// to shrink; the frame's real size is known only once it is shown.
constexpr QSize kFrameAllowance{8, 40};
}  // namespace

QSize FittedClientSize(QSize client, QSize room) {
  if (client.isEmpty() || room.isEmpty()) return client;
  // The smaller of the two ratios keeps the proportions, and the cap at 1 means the size is never
  // enlarged: a 1000 x 800 client in 500 x 600 gives ratios 0.5 and 0.75, so 500 x 400.
  const double scale = std::min(
      {1.0, room.width() / double(client.width()), room.height() / double(client.height())});
  return {static_cast<int>(std::floor(client.width() * scale)),
          static_cast<int>(std::floor(client.height() * scale))};
}

void FitOnScreen(QWidget& window, QSize client) {
  const QScreen* screen =
      window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window.setFixedSize(client);
    return;
  }
  const QRect free = screen->availableGeometry();
  const bool fits = client.width() <= free.width() && client.height() <= free.height();
  const QSize size = fits ? client : FittedClientSize(client, free.size() - kFrameAllowance);
  window.setFixedSize(size);
  QRect place(QPoint(0, 0), size);
  place.moveCenter(free.center());
  // When the window is larger than the free area the centred rectangle starts above or left of it;
  // the max keeps the top-left corner, and so the title bar, inside.
  window.move(std::max(place.left(), free.left()), std::max(place.top(), free.top()));
}

FittingDisplayMode::FittingDisplayMode(DisplayModeService& desktop, QSize client,
                                       std::function<double()> pixel_ratio)
    : desktop_(desktop), client_(client), pixel_ratio_(std::move(pixel_ratio)) {}

bool FittingDisplayMode::LeavesTheWindowTooSmall(int width, int height) {
  const ScreenSize now = desktop_.DesktopSize();
  // Only switches to a smaller mode are checked; the mode's pixels are divided by the ratio, with
  // a missing ratio or one below 1 counted as 1.
  const bool smaller = width < now.width || height < now.height;
  if (!smaller) return false;
  const double ratio = pixel_ratio_ ? std::max(1.0, pixel_ratio_()) : 1.0;
  return width / ratio < client_.width() || height / ratio < client_.height();
}

bool FittingDisplayMode::TestMode(int width, int height, int bits_per_pixel, int refresh_hz) {
  if (LeavesTheWindowTooSmall(width, height)) return false;
  return desktop_.TestMode(width, height, bits_per_pixel, refresh_hz);
}

bool FittingDisplayMode::ApplyMode(int width, int height, int bits_per_pixel, int refresh_hz) {
  if (LeavesTheWindowTooSmall(width, height)) return false;
  return desktop_.ApplyMode(width, height, bits_per_pixel, refresh_hz);
}

}  // namespace kap::shell
