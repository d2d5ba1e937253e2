#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace kap::shell {

// Lines over the turns of a game, drawn with QPainter: the turn numbers
// along the bottom, the values at the left, and the values of the turn
// under the pointer in a box beside it.
class LineChart : public QWidget {
  Q_OBJECT
 public:
  struct Series {
    QString name;
    QColor colour;
    bool dashed = false;
    std::vector<double> values;  // one per turn, from turn 0
  };
  explicit LineChart(QWidget* parent = nullptr);

  // How a value is written (axis and pointer box).
  void SetFormat(std::function<QString(double)> format) { format_ = std::move(format); }
  // Fixed value range (a share 0..1); otherwise it follows the values.
  void SetRange(double low, double high);
  void SetSeries(std::vector<Series> series);
  // The turn under the pointer, -1 when it is outside the plot.
  int PointedTurn() const { return pointed_; }
  QString PointerText(int turn) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect Plot() const;
  int Turns() const;
  double Low() const;
  double High() const;
  QPointF At(int turn, double value) const;

  std::vector<Series> series_;
  std::function<QString(double)> format_;
  bool fixed_range_ = false;
  double low_ = 0;
  double high_ = 1;
  int pointed_ = -1;
};

}  // namespace kap::shell
