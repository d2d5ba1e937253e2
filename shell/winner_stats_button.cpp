/*
 * Puts a push button over the board widget at the board's current scale and shows it only while
 * the game's winner panel is visible. The constructor filters the board's resize events so Place
 * rescales geometry and font. Visibility changes only when Follow is called from outside.
 */
#include "shell/winner_stats_button.h"

#include <QEvent>

#include "computer/game.h"
#include "shell/board_layout.h"

namespace kap::shell {

WinnerStatsButton::WinnerStatsButton(const Game& game, QWidget* board, std::function<void()> open)
    : QPushButton(QStringLiteral("Статистика партии"), board), game_(game) {
  setObjectName(QStringLiteral("WinnerStatsButton"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);  // the keys stay with the window's shortcuts
  connect(this, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
  board->installEventFilter(this);
  hide();
  Place();
  Follow();
}

bool WinnerStatsButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
  return QPushButton::eventFilter(watched, event);
}

void WinnerStatsButton::Place() {
  const double s = parentWidget()->width() / double(layout::kBoard.width());
  const QRect r = layout::kWinnerStatistics;
  setGeometry(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s).toAlignedRect());
  QFont f = font();
  f.setPixelSize(std::max(8, static_cast<int>(15 * s)));
  setFont(f);
}

void WinnerStatsButton::Follow() {
  const bool shown = game_.Display().winner_panel.visible;
  // Acts only on a change, so raise runs once each time the button appears.
  if (shown == isHidden()) {
    setVisible(shown);
    if (shown) raise();
  }
}

}  // namespace kap::shell
