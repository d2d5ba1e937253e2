#include "shell/confirm_irreversible.h"

#include <QMessageBox>
#include <QPushButton>

#include "core/board.h"

namespace kap::shell {

namespace {

QString Quoted(std::string_view name) {
  return QStringLiteral("«%1»").arg(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// The monopoly under the token, named by its three firms.
QString SellMonopolyQuestion(const Game& game, int player) {
  const int cell = game.State().Position[player];
  const std::array<int, 3> cells = GroupCells(GroupOfCell(cell));
  return QStringLiteral("Продать монополию: %1, %2 и %3?\nОтменить продажу будет нельзя.")
      .arg(Quoted(CellPanelName(cells[0])), Quoted(CellPanelName(cells[1])),
           Quoted(CellPanelName(cells[2])));
}

bool Ask(QWidget* parent, const QString& caption, const QString& question) {
  QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.setObjectName(QStringLiteral("confirmIrreversible"));
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace

bool NeedsConfirmation(const Game& game, Irreversible what, int player) {
  const DisplayModel& display = game.Display();
  switch (what) {
    case Irreversible::SellMonopoly: {
      // The door's own conditions: anything else is refused without a word.
      if (game.Busy() || (player != 1 && player != 2)) return false;
      if (player != game.State().ActivePlayer || !display.player_panel_enabled) return false;
      return display.players[player].actions[static_cast<int>(Action::SellMonopoly)].enabled &&
             IsFirm(game.State().Position[player]);
    }
    case Irreversible::FinishGame:
      return !display.intro_panel_visible && !display.winner_panel.visible;
  }
  return false;
}

bool MayGoAhead(QWidget* parent, const Game& game, Irreversible what, int player) {
  if (!NeedsConfirmation(game, what, player)) return true;
  // The box's own loop lets timers and other events in: one question at a time.
  static bool asking = false;
  if (asking) return false;
  asking = true;
  const int cell = player == 1 || player == 2 ? game.State().Position[player] : 0;
  const bool yes =
      what == Irreversible::SellMonopoly
          ? Ask(parent, QStringLiteral("Продать монополию"), SellMonopolyQuestion(game, player))
          : Ask(parent, QStringLiteral("Завершить игру"),
                QStringLiteral("Завершить игру?\n"
                               "Всё, что не сохранено, будет потеряно."));
  asking = false;
  // Timers ran while the box was open: a "Да" holds only for the situation
  // it was asked about (the same firm, the game still running).
  if (!yes || !NeedsConfirmation(game, what, player)) return false;
  return what != Irreversible::SellMonopoly || game.State().Position[player] == cell;
}

}  // namespace kap::shell
