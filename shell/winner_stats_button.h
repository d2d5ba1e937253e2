#pragma once

#include <QPushButton>
#include <functional>

namespace kap {
class Game;
}

namespace kap::shell {

// "Статистика партии" on the winner panel: shown while the panel is, placed
// over the board at its scale. A click on it opens the statistics; a click
// anywhere else on the panel still finishes the game.
class WinnerStatsButton : public QPushButton {
  Q_OBJECT
 public:
  WinnerStatsButton(const Game& game, QWidget* board, std::function<void()> open);
  // Shows or hides the button with the winner panel; called after every
  // refresh of the window.
  void Follow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  const Game& game_;
};

}  // namespace kap::shell
