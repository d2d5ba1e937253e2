#pragma once

#include <QDialog>
#include <vector>

#include "stats/chances.h"

class QLabel;
class QTimer;

namespace kap {
class Game;
namespace stats {
class GameStats;
}
}  // namespace kap

namespace kap::shell {

class LineChart;

inline constexpr const char* kStatsTitle = "Статистика партии";

// "Статистика партии": capital and cash after every turn, the largest
// changes, the luck, and the chance to win where it was played out. It only
// draws what the statistics hold; while open it follows the running game.
class StatsWindow : public QDialog {
  Q_OBJECT
 public:
  StatsWindow(const Game& game, const stats::GameStats& stats, QWidget* parent);
  // Chances played out elsewhere (kapitalia-sim) to draw with the game.
  void SetChances(std::vector<stats::ChancePoint> chances);
  void Refresh();
  LineChart* MoneyChart() const { return money_; }
  LineChart* ChanceChart() const { return chance_; }
  QString ChangesText() const;
  QString LuckText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString PlayerName(int player) const;

  const Game& game_;
  const stats::GameStats& stats_;
  std::vector<stats::ChancePoint> chances_;
  LineChart* money_;
  LineChart* chance_;
  QLabel* legend_;
  QLabel* chance_method_;
  QLabel* changes_;
  QLabel* luck_;
  QTimer* follow_;
};

}  // namespace kap::shell
