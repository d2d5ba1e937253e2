/*
 * Turns a picture into a window region. The picture is first flattened onto opaque white, so
 * blended pixels are compared after compositing. Each row's runs of non-key pixels become
 * one-pixel-high rectangles, set on the region at once.
 */
#include "shell/region_from_picture.h"

#include <QPainter>
#include <vector>

namespace kap::shell {

QRegion RegionFromPicture(const QImage& picture, QRgb transparent) {
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
  }
  // The alpha byte is masked from both the key and every pixel, so only RGB decides.
  const QRgb key = transparent & 0x00FFFFFFu;
  std::vector<QRect> runs;
  for (int y = 0; y < flat.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
    int x = 0;
    while (x < flat.width()) {
      while (x < flat.width() && (row[x] & 0x00FFFFFFu) == key) ++x;
      const int start = x;
      while (x < flat.width() && (row[x] & 0x00FFFFFFu) != key) ++x;
      // For example, a row of key, key, other, other, key gives one rectangle at x=2, width 2.
      if (x > start) runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // One setRects call instead of thousands of unions.
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

}  // namespace kap::shell
