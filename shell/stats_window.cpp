/*
 * Builds a dialog of two line charts and four text labels from a game's statistics, and redraws
 * all of them in Refresh. The constructor lays the widgets out on a grid and calls Refresh once.
 * showEvent refreshes again and starts a one-second timer that keeps calling Refresh until
 * hideEvent stops it. Refresh reads per-turn capital and cash from the stats object, chance points
 * stored by SetChances, and player names from the game's display model. The window holds
 * references to the game and the stats, so both must outlive it.
 */
#include "shell/stats_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "computer/game.h"
#include "shell/line_chart.h"
#include "stats/game_stats.h"

namespace kap::shell {

namespace {

// Indexed by player number 1 or 2. Entry 0 is an invalid colour and is never read, since every
// loop here runs p from 1 to 2.
const QColor kPlayerColour[3] = {QColor(), QColor(0, 170, 0), QColor(220, 0, 0)};

QString Money(double value) {
  // Rounds to the nearest whole number before formatting, so charts and texts show no fractions.
  // For example, 1234567.4 becomes 1234567, shown with the Russian locale's digit grouping.
  return QLocale(QLocale::Russian).toString(static_cast<qint64>(std::llround(value)));
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

StatsWindow::StatsWindow(const Game& game, const stats::GameStats& stats, QWidget* parent)
    : QDialog(parent), game_(game), stats_(stats) {
  setWindowTitle(QString::fromUtf8(kStatsTitle));
  setObjectName(QStringLiteral("StatsWindow"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(
      Heading(QStringLiteral("Капитал (сплошная) и наличные (пунктир) после каждого хода"), this),
      0, 0);
  legend_ = new QLabel(this);
  layout->addWidget(legend_, 0, 1, Qt::AlignRight);
  money_ = new LineChart(this);
  money_->SetFormat(Money);
  money_->setMinimumSize(640, 260);
  layout->addWidget(money_, 1, 0, 1, 2);

  layout->addWidget(Heading(QStringLiteral("Шанс на победу"), this), 2, 0, 1, 2);
  chance_ = new LineChart(this);
  // Chances are fractions from 0 to 1, so the axis is fixed to that range whatever the data holds.
  chance_->SetRange(0, 1);
  // Shows a fraction as a rounded percentage: 0.437 becomes "44 %".
  chance_->SetFormat([](double v) { return QStringLiteral("%1 %").arg(std::lround(100 * v)); });
  chance_->setMinimumSize(640, 150);
  layout->addWidget(chance_, 3, 0, 1, 2);
  chance_method_ = new QLabel(this);
  chance_method_->setWordWrap(true);
  layout->addWidget(chance_method_, 4, 0, 1, 2);

  layout->addWidget(Heading(QStringLiteral("Крупнейшие изменения капитала"), this), 5, 0);
  layout->addWidget(Heading(QStringLiteral("Везение"), this), 5, 1);
  changes_ = new QLabel(this);
  changes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  luck_ = new QLabel(this);
  luck_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(changes_, 6, 0);
  layout->addWidget(luck_, 6, 1);

  // While it is open it follows the game; the figures change only at a
  // hand-over, so once a second is plenty.
  follow_ = new QTimer(this);
  follow_->setInterval(1000);
  connect(follow_, &QTimer::timeout, this, &StatsWindow::Refresh);
  // Filling everything before the first show means a window that has been built but never shown
  // already holds current series and texts.
  Refresh();
}

void StatsWindow::SetChances(std::vector<stats::ChancePoint> chances) {
  // Refreshes right away so the chance chart and the turning-point list reflect the new points
  // even while the timer is stopped.
  chances_ = std::move(chances);
  Refresh();
}

QString StatsWindow::PlayerName(int player) const {
  const std::string& name = game_.Display().players[player].name;
  // Falls back to a numbered label when the display model holds no name for the player. player
  // must be a valid index into players.
  return name.empty() ? QStringLiteral("Игрок %1").arg(player) : QString::fromStdString(name);
}

void StatsWindow::Refresh() {
  std::vector<LineChart::Series> money;
  // Gives each player two series with one value per recorded turn, so both have the same length.
  // The cash series differs only by its true flag, which matches the heading's solid capital and
  // dashed cash.
  for (int p = 1; p <= 2; ++p) {
    LineChart::Series capital{
        PlayerName(p) + QStringLiteral(", капитал"), kPlayerColour[p], false, {}};
    LineChart::Series cash{
        PlayerName(p) + QStringLiteral(", наличные"), kPlayerColour[p], true, {}};
    for (const stats::TurnFigures& t : stats_.Turns()) {
      capital.values.push_back(t.capital[p]);
      cash.values.push_back(t.cash[p]);
    }
    money.push_back(std::move(capital));
    money.push_back(std::move(cash));
  }
  money_->SetSeries(std::move(money));
  // Names are HTML-escaped because the legend is rich text. The colours come from the same table
  // as the series, so the squares match the lines.
  legend_->setText(QStringLiteral("<span style='color:%1'>■ %2</span>&nbsp;&nbsp;"
                                  "<span style='color:%3'>■ %4</span>")
                       .arg(kPlayerColour[1].name(), PlayerName(1).toHtmlEscaped(),
                            kPlayerColour[2].name(), PlayerName(2).toHtmlEscaped()));

  std::vector<LineChart::Series> chance;
  for (int p = 1; p <= 2; ++p) {
    LineChart::Series line{PlayerName(p), kPlayerColour[p], false, {}};
    // Adds one value per chance point, taking the matching player's field. With no points, both
    // lines stay empty.
    for (const stats::ChancePoint& c : chances_)
      line.values.push_back(p == 1 ? c.player1 : c.player2);
    chance.push_back(std::move(line));
  }
  chance_->SetSeries(std::move(chance));
  QString method = QString::fromUtf8(stats::kChanceMethod);
  if (chances_.empty()) {
    method += QStringLiteral(" Для этой партии шанс не рассчитан.");
  } else {
    QStringList turns;
    // Turning points come from stats::TurningPoints and are listed by turn number, joined with
    // commas.
    for (const stats::ChancePoint& c : stats::TurningPoints(chances_))
      turns << QString::number(c.turn);
    method += QStringLiteral(" Переломные ходы: %1.").arg(turns.join(QStringLiteral(", ")));
  }
  chance_method_->setText(method);
  changes_->setText(ChangesText());
  luck_->setText(LuckText());
}

QString StatsWindow::ChangesText() const {
  QString text;
  for (int p = 1; p <= 2; ++p) {
    text += PlayerName(p) + QStringLiteral(":\n");
    const auto largest = stats_.LargestChanges(p);
    // A player with no changes yet gets a placeholder line rather than nothing.
    if (largest.empty()) text += QStringLiteral("  пока нет\n");
    for (const stats::CapitalChange& c : largest) {
      // The plus sign is added only for gains. A loss carries its own minus from Money, and zero
      // shows no sign.
      text += QStringLiteral("  ход %1: %2%3 — %4\n")
                  .arg(c.turn)
                  .arg(c.amount > 0 ? QStringLiteral("+") : QString())
                  .arg(Money(static_cast<double>(c.amount)))
                  .arg(QString::fromUtf8(stats::CauseWords(c.cause)));
    }
  }
  // trimmed drops the final newline left by the last player's block.
  return text.trimmed();
}

QString StatsWindow::LuckText() const {
  const stats::Luck& luck = stats_.GetLuck();
  QString text;
  for (int p = 1; p <= 2; ++p) {
    text += PlayerName(p) + QStringLiteral(":\n");
    // Puts the dice total beside the throw count and Luck::Expected, the latter to one decimal
    // place.
    text += QStringLiteral("  кубик: %1 за %2 бросков (в среднем было бы %3)\n")
                .arg(luck.dice_total[p])
                .arg(luck.throws[p])
                .arg(QString::number(luck.Expected(p), 'f', 1));
    text += QStringLiteral("  плата за фирмы: отдано %1, получено %2\n")
                .arg(Money(static_cast<double>(luck.rent_paid[p])),
                     Money(static_cast<double>(luck.rent_received[p])));
    text += QStringLiteral("  казино и скачки: %1; сюрпризы, мафия и сейф: %2\n")
                .arg(Money(static_cast<double>(luck.side_games[p])),
                     Money(static_cast<double>(luck.surprises[p])));
  }
  return text.trimmed();
}

void StatsWindow::showEvent(QShowEvent* event) {
  // Refreshes before starting the timer so the window opens with current figures instead of
  // waiting up to a second.
  Refresh();
  follow_->start();
  QDialog::showEvent(event);
}

void StatsWindow::hideEvent(QHideEvent* event) {
  // While the dialog is hidden, no redraw work is done.
  follow_->stop();
  QDialog::hideEvent(event);
}

}  // namespace kap::shell
