/*
 * Plots several series of per-turn values as polylines, with value labels at the left, turn
 * numbers below and a box for the turn under the pointer. SetSeries and SetRange store the data
 * and request a repaint. paintEvent maps every (turn, value) pair through At, which takes its
 * rectangle from Plot and its vertical span from Low and High. mouseMoveEvent turns the pointer's
 * x into the nearest turn in pointed_, and paintEvent draws that turn as a dotted line with
 * PointerText beside it. format_ writes every value label.
 */
#include "shell/line_chart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kap::shell {

LineChart::LineChart(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumSize(360, 180);
  // The default format rounds to the nearest whole number, half away from zero: 2.5 gives "3" and
  // -0.4 gives "0".
  format_ = [](double value) { return QString::number(static_cast<qint64>(std::llround(value))); };
}

void LineChart::SetRange(double low, double high) {
  // Once set, the range stays fixed; SetSeries does not reset it, and no call here turns the
  // automatic range back on.
  fixed_range_ = true;
  low_ = low;
  high_ = high;
  update();
}

void LineChart::SetSeries(std::vector<Series> series) {
  series_ = std::move(series);
  // New series may be shorter. A pointed turn past the new longest series is dropped so no stale
  // box is drawn: pointed 10 with five values becomes -1.
  if (pointed_ >= Turns()) pointed_ = -1;
  update();
}

int LineChart::Turns() const {
  std::size_t turns = 0;
  // The turn count is the longest series; shorter series simply end early on the chart.
  for (const Series& s : series_) turns = std::max(turns, s.values.size());
  return static_cast<int>(turns);
}

double LineChart::Low() const {
  if (fixed_range_) return low_;
  // Starting at 0 keeps zero inside the automatic range: values 3..8 still give a Low of 0.
  double low = 0;
  for (const Series& s : series_) {
    for (const double v : s.values) low = std::min(low, v);
  }
  return low;
}

double LineChart::High() const {
  if (fixed_range_) return high_;
  // Starting at 1 keeps the automatic range at least 0..1 for empty or all-zero data; values
  // -5..-2 give -5..1.
  double high = 1;
  for (const Series& s : series_) {
    for (const double v : s.values) high = std::max(high, v);
  }
  return high;
}

QRect LineChart::Plot() const {
  // Room for the values at the left and the turn numbers below.
  const int left = fontMetrics().horizontalAdvance(format_(-9999999.0)) + 10;
  const int bottom = fontMetrics().height() + 8;
  return rect().adjusted(left, 8, -12, -bottom);
}

QPointF LineChart::At(int turn, double value) const {
  const QRect plot = Plot();
  // At least 1, so a single turn does not divide by zero; with 11 turns, turn 5 lands in the
  // middle of the plot.
  const int last = std::max(1, Turns() - 1);
  // Floored so that a fixed range with equal ends does not divide by zero.
  const double span = std::max(1e-9, High() - Low());
  // Screen y grows downward, so Low sits on the bottom edge: with Low 0, High 100 and a plot 200
  // px high, value 25 is 50 px above the bottom.
  return {plot.left() + plot.width() * static_cast<double>(turn) / last,
          plot.bottom() - plot.height() * (value - Low()) / span};
}

QString LineChart::PointerText(int turn) const {
  QString text = QStringLiteral("Ход %1").arg(turn);
  for (const Series& s : series_) {
    // A series with no value for this turn is left out; a turn outside every series gives only the
    // heading.
    if (turn < 0 || turn >= static_cast<int>(s.values.size())) continue;
    text += QStringLiteral("\n%1: %2").arg(s.name, format_(s.values[turn]));
  }
  return text;
}

void LineChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), palette().base());
  const QRect plot = Plot();
  p.setPen(palette().mid().color());
  p.drawRect(plot);
  const int turns = Turns();
  // Values at the left: the bottom, the middle, the top, and zero if inside.
  p.setPen(palette().text().color());
  // Only the y of each At result is used here.
  const double marks[] = {Low(), (Low() + High()) / 2, High()};
  for (const double v : marks) {
    const QPointF at = At(0, v);
    p.drawText(QRect(0, static_cast<int>(at.y()) - 10, plot.left() - 6, 20),
               Qt::AlignRight | Qt::AlignVCenter, format_(v));
  }
  // The zero line is drawn only when zero lies strictly inside the range.
  if (Low() < 0 && High() > 0) {
    p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
    p.drawLine(At(0, 0), QPointF(plot.right(), At(0, 0).y()));
  }
  // Turn numbers along the bottom, about every 80 pixels.
  if (turns > 0) {
    const int last = turns - 1;
    // The step in turns that keeps labels about 80 px apart: last 99 on a 400 px plot gives
    // ceil(19.8) = 20, so labels at 0, 20, 40, 60, 80.
    const int every =
        std::max(1, static_cast<int>(std::ceil(last * 80.0 / std::max(1, plot.width()))));
    p.setPen(palette().text().color());
    for (int t = 0; t <= last; t += every) {
      const QPointF at = At(t, Low());
      p.drawText(QRectF(at.x() - 30, plot.bottom() + 2, 60, fontMetrics().height() + 4),
                 Qt::AlignHCenter | Qt::AlignTop, QString::number(t));
    }
  }
  for (const Series& s : series_) {
    if (s.values.empty()) continue;
    QPainterPath path(At(0, s.values[0]));
    for (std::size_t t = 1; t < s.values.size(); ++t)
      path.lineTo(At(static_cast<int>(t), s.values[t]));
    p.setPen(QPen(s.colour, 2, s.dashed ? Qt::DashLine : Qt::SolidLine));
    p.drawPath(path);
  }
  if (pointed_ >= 0 && pointed_ < turns) {
    // Low is passed only to get the turn's x.
    const QPointF at = At(pointed_, Low());
    p.setPen(QPen(palette().text().color(), 1, Qt::DotLine));
    p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
    const QString text = PointerText(pointed_);
    // The text is measured inside a 400 x 400 area, then padded by the same margins the text is
    // inset by below.
    QRect box = fontMetrics().boundingRect(QRect(0, 0, 400, 400), Qt::AlignLeft, text);
    box.adjust(-6, -4, 6, 4);
    box.moveTopLeft(QPoint(static_cast<int>(at.x()) + 10, plot.top() + 6));
    // When the box would cross the right edge, it moves to the left of the line, its right edge 10
    // px from it.
    if (box.right() > plot.right()) box.moveRight(static_cast<int>(at.x()) - 10);
    p.setPen(palette().mid().color());
    p.setBrush(palette().toolTipBase());
    p.drawRect(box);
    p.setPen(palette().toolTipText().color());
    p.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignLeft, text);
  }
}

void LineChart::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = Plot();
  const int turns = Turns();
  int pointed = -1;
  if (turns > 0 && plot.contains(event->position().toPoint())) {
    // The share of the plot width is rounded to the nearest turn: with 5 turns and the pointer at
    // 60 %, 2.4 rounds to turn 2. The clamp keeps the result in 0..turns-1.
    const double share = (event->position().x() - plot.left()) / std::max(1, plot.width());
    pointed = std::clamp(static_cast<int>(std::lround(share * (turns - 1))), 0, turns - 1);
  }
  // Repaints only when the pointed turn changes, not on every mouse move.
  if (pointed != pointed_) {
    pointed_ = pointed;
    update();
  }
}

void LineChart::leaveEvent(QEvent*) {
  // Leaving the widget removes the line and the box.
  pointed_ = -1;
  update();
}

}  // namespace kap::shell
