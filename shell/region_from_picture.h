#pragma once

#include <QImage>
#include <QRegion>
#include <QRgb>

namespace kap::shell {

// The window shape of a picture: every row's runs of pixels that differ from
// `transparent` become one-pixel-high rectangles, all united. A picture with
// no such pixel gives an empty region (the window keeps its rectangle).
// Pixels are compared by colour only; a picture with an alpha channel is
// first laid on white, the splash's background.
QRegion RegionFromPicture(const QImage& picture, QRgb transparent);

}  // namespace kap::shell
