/*
 * Draws the statistics icon in code at 24, 48 and 96 pixels, each from one drawing laid out in 48
 * units and scaled to its side, and puts all three in one QIcon so Qt can pick the nearest size.
 */
#include "shell/stats_icon.h"

#include <QPainter>
#include <QPixmap>

namespace kap::shell {

QIcon StatisticsIcon() {
  QIcon icon;
  for (const int side : {24, 48, 96}) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 48.0, side / 48.0);
    p.setPen(QPen(QColor(70, 70, 70), 2));
    p.drawLine(6, 42, 44, 42);
    p.drawLine(6, 42, 6, 4);
    const struct {
      int x, height;
      QColor colour;
    } bars[] = {
        {10, 14, QColor(0, 170, 0)}, {21, 24, QColor(220, 0, 0)}, {32, 32, QColor(0, 170, 0)}};
    p.setPen(Qt::NoPen);
    // Bars stand on y 41, just above the axis at 42, and rise by their height.
    for (const auto& bar : bars) p.fillRect(bar.x, 41 - bar.height, 8, bar.height, bar.colour);
    p.setPen(QPen(QColor(30, 60, 200), 3));
    p.drawPolyline(QPolygon({QPoint(8, 30), QPoint(20, 22), QPoint(30, 26), QPoint(44, 8)}));
    p.end();
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace kap::shell
