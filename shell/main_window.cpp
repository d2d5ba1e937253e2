/*
 * Builds the game window from a board view, a bottom bar and a notice label, and routes each input
 * into Game calls or WindowServices hooks: board clicks, bar buttons and switches, the tray menu
 * and icon, and keys caught by an application-wide event filter. After a change, Refresh pulls the
 * Game's display model into the widgets and emits Refreshed. Handlers that may open a dialog or
 * pump events hold the window in a QPointer and stop if it was destroyed meanwhile. Hiding in the
 * tray, restoring and quitting pair display-mode switches with the music hooks; quitting goes
 * through exit_process, never by closing the window.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include "shell/confirm_irreversible.h"
#include "shell/journal_view.h"
#include "shell/pictures.h"

namespace kap::shell {

using layout::BarItem;

// The window keeps references to the game, the pacing and the pictures, so all three must outlive
// it.
MainWindow::MainWindow(Game& game, Pacing& pacing, const Pictures& pictures,
                       WindowServices services)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      game_(game),
      pacing_(pacing),
      pictures_(pictures),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setAccessibleName(QString::fromUtf8(kMainCaption));
  board_ = new BoardView(pictures_, this);
  board_->setObjectName(QStringLiteral("Panel3"));
  board_->SetModel(&game_.Display());
  board_->SetJournal(&game_.GameJournal());
  bar_ = new BottomBar(pictures_, this);
  bar_->setObjectName(QStringLiteral("Panel2"));
  notice_ = new NoticeLabel(this);

  tray_menu_ = new QMenu(this);
  QAction* restore = tray_menu_->addAction(QStringLiteral("Восстановить"));
  tray_menu_->addSeparator();
  QAction* close = tray_menu_->addAction(QStringLiteral("Закрыть"));
  // The menu's two items run the same handlers as restoring from the tray and quitting.
  connect(restore, &QAction::triggered, this, &MainWindow::N1Click);
  connect(close, &QAction::triggered, this, &MainWindow::SpeedButton1Click);
  tray_ = new QSystemTrayIcon(this);
  tray_->setToolTip(QString::fromUtf8(kTrayHint));
  tray_->setContextMenu(tray_menu_);
  const QPixmap icon(QStringLiteral("imgs/icons/kapitalia-32.png"));
  // A missing icon file leaves both the tray and the window without an icon; nothing reports it.
  if (!icon.isNull()) {
    tray_->setIcon(QIcon(icon));
    setWindowIcon(QIcon(icon));
  }
  // A click on the icon shows the window again, as its menu's first item.
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) N1Click();
  });

  Connect();
  // Installed on the application so keys reach RunCommand whichever child has focus; the
  // destructor removes it because the application outlives the window.
  qApp->installEventFilter(this);
  // The board is drawn scaled: a small or highly scaled screen gets a smaller
  // window rather than one that does not fit.
  setMinimumSize(layout::kClient / 4);
  resize(layout::kClient);
  // The widgets show the model before the first timer tick.
  Refresh();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
}

void MainWindow::Connect() {
  connect(board_, &BoardView::ActionClicked, this, [this](int player, Action action) {
    // MayGoAhead may show a question box, during which the window can be destroyed; self is
    // checked before the game is clicked and again before refreshing.
    QPointer<MainWindow> self(this);
    if (action == Action::SellMonopoly &&
        !MayGoAhead(this, game_, Irreversible::SellMonopoly, player)) {
      return;
    }
    if (!self) return;
    game_.Click(player, action);
    if (self) Refresh();
  });
  connect(board_, &BoardView::IntroZoneClicked, this, [this](layout::IntroZone zone) {
    // The zones are the intro panel's: nothing of them while a game covers it.
    if (!game_.Display().intro_panel_visible) return;
    switch (zone) {
      case layout::IntroZone::Start:
        RunCommand(Command::Start);
        break;
      case layout::IntroZone::Records:
        RunCommand(Command::Records);
        break;
      case layout::IntroZone::Settings:
        RunCommand(Command::Settings);
        break;
      case layout::IntroZone::Site:
        if (services_.open_with_shell) services_.open_with_shell(services_.site_address);
        break;
    }
  });
  connect(board_, &BoardView::WinnerPanelClicked, this, [this] {
    QPointer<MainWindow> self(this);
    game_.ClickWinnerPanel();
    if (self) Refresh();
  });
  connect(board_, &BoardView::ScrollingLineStopped, this, [this] {
    game_.ScrollingPanelStopped();
    Refresh();
  });
  // Music, Animation, Journal and PlayerAction have no button here; they reach RunCommand through
  // keys.
  const std::pair<BarItem, Command> buttons[] = {
      {BarItem::Start, Command::Start},
      {BarItem::Records, Command::Records},
      {BarItem::Settings, Command::Settings},
      {BarItem::Tray, Command::Tray},
      {BarItem::About, Command::About},
      {BarItem::Help, Command::Help},
      {BarItem::Save, Command::Save},
      {BarItem::Load, Command::Load},
      {BarItem::Delete, Command::Delete},
      {BarItem::Finish, Command::Finish},
      {BarItem::Statistics, Command::Statistics},
  };
  for (const auto& [item, command] : buttons) {
    connect(bar_->Button(item), &QToolButton::clicked, this,
            [this, c = command] { RunCommand(c); });
  }
  connect(bar_->MultiplayerSwitch(), &QAbstractButton::toggled, this, [this](bool on) {
    // Only switching on launches; switching off does nothing, and RxSwitch2On unchecks the switch
    // itself after a failed launch.
    if (on) RxSwitch2On();
  });
  connect(bar_->AnimationSwitch(), &QAbstractButton::toggled, this, [this](bool on) {
    game_.SetBoardAnimation(on);
    Refresh();
  });
  connect(bar_->MusicSwitch(), &QAbstractButton::toggled, this, [this](bool on) {
    game_.SetMusicSwitch(on);
    Refresh();
  });
  connect(bar_->SpeedSlider(), &QSlider::valueChanged, this, [this](int value) {
    game_.SetSpeedSlider(value);
    Refresh();
  });
}

void MainWindow::Refresh() {
  board_->Sync();
  const DisplayModel& m = game_.Display();
  bar_->Sync(m);
  notice_->Sync(m.notice);
  // The music service is called only when the model's flag changes, not on every refresh.
  if (m.music != music_on_) {
    music_on_ = m.music;
    if (services_.music) services_.music(m.music);
  }
  // When the track ends, music_on_ is cleared first, so the next Refresh sees the model's false
  // flag as no change and does not call the music service again; the bar is synced again so the
  // switch shows off.
  if (music_on_ && services_.music_ended && services_.music_ended()) {
    music_on_ = false;
    game_.SetMusicSwitch(false);
    bar_->Sync(game_.Display());
  }
  emit Refreshed();
}

void MainWindow::RunCommand(Command command, Action action) {
  // Several commands open dialogs, so the trailing Refresh runs only if the window still exists.
  QPointer<MainWindow> self(this);
  switch (command) {
    case Command::None:
      return;
    case Command::PlayerAction:
      // Returns before the trailing Refresh, unlike the other commands.
      PlayerKey(action);
      return;
    case Command::Start:
      game_.ClickStart();
      break;
    case Command::Save:
      game_.ClickSave();
      break;
    case Command::Load:
      game_.ClickLoad();
      break;
    case Command::Delete:
      game_.ClickDelete();
      break;
    case Command::Finish:
      // When the player declines, or the window is gone, the game is not finished and nothing is
      // refreshed.
      if (!MayGoAhead(this, game_, Irreversible::FinishGame) || !self) return;
      game_.ClickFinish();
      break;
    case Command::Records:
      game_.ClickRecords();
      break;
    case Command::About:
      game_.ClickAbout();
      break;
    case Command::Settings:
      ClickSettings();
      break;
    case Command::Help:
      if (services_.open_with_shell) services_.open_with_shell(services_.help_file);
      break;
    case Command::Tray:
      SpeedButton2Click();
      break;
    case Command::Music:
      // Clicking the switch lets its toggled handler update the game, so the switch and the model
      // agree.
      bar_->MusicSwitch()->click();
      break;
    case Command::Animation:
      bar_->AnimationSwitch()->click();
      break;
    case Command::Journal:
      board_->JournalLines()->ShowWholeList();
      break;
    case Command::Statistics:
      if (services_.show_statistics) services_.show_statistics();
      break;
  }
  if (self) Refresh();
}

void MainWindow::ClickSettings() {
  // The game reports whether the settings dialog asked for an update check now; without the hook
  // the request is dropped.
  const bool check_now = game_.ClickSettings();
  if (check_now && services_.start_update_check) services_.start_update_check();
}

void MainWindow::PlayerKey(Action action) {
  const int player = game_.State().ActivePlayer;
  // Only players 1 and 2 have action images; for any other active player the key is ignored.
  if (player != 1 && player != 2) return;
  ActionImage* image = board_->Image(player, action);
  // The same path as a mouse click: a grey or hidden image does nothing.
  if (image->isEnabled() && image->isVisible()) image->click();
}

// Hiding in the tray (SpeedButton2Click).
void MainWindow::SpeedButton2Click() {
  if (!isVisible()) return;
  // The tray_available hook, when set, replaces Qt's own query.
  const bool tray = services_.tray_available ? services_.tray_available()
                                             : QSystemTrayIcon::isSystemTrayAvailable();
  if (!tray) {
    // Without a tray a hidden window could not be shown again: minimise it.
    showMinimized();
    return;
  }
  // The music is hidden and the desktop mode returned before the window hides; the icon is shown
  // first so there is always a way back.
  if (services_.music_hide) services_.music_hide();
  DesktopSizeBack();
  tray_->show();
  game_.HideToTray();
  hide();
}

// "Восстановить" (N1Click).
void MainWindow::N1Click() {
  // An already visible window is left alone, so repeated clicks do not switch the display mode
  // again.
  if (isVisible()) return;
  if (services_.music_restore) services_.music_restore();
  DesktopSizeGame();
  show();
  game_.RestoreFromTray();
  tray_->hide();
  Refresh();
}

void MainWindow::BringToFront() {
  // Restores from the tray only when the window is hidden and the icon is showing; otherwise a
  // minimised window is shown normally.
  if (!isVisible() && tray_->isVisible()) {
    N1Click();  // from the tray, as "Восстановить" does
  } else if (isMinimized()) {
    showNormal();
  }
  raise();
  activateWindow();
}

void MainWindow::DesktopSizeBack() {
  const Settings& s = game_.CurrentSettings();
  // Returns when the display was never switched, or when the saved width is 1024 or the saved
  // height is 768; otherwise the saved desktop size is set again.
  if (s.DisplayChanged == 0 || s.ScreenWidth == 1024 || s.ScreenHeight == 768) return;
  if (services_.display_mode != nullptr)
    SetDisplayMode(*services_.display_mode, s.ScreenWidth, s.ScreenHeight);
}

void MainWindow::DesktopSizeGame() {
  const Settings& s = game_.CurrentSettings();
  // Same conditions as DesktopSizeBack, but switches to the 1024 x 768 game mode.
  if (s.DisplayChanged == 0 || s.ScreenWidth == 1024 || s.ScreenHeight == 768) return;
  if (services_.display_mode != nullptr) SetDisplayMode(*services_.display_mode, 1024, 768);
}

// Quitting ("Закрыть" and closing the window): the desktop's mode back,
// then the process ends at once with exit code 4. No question is asked.
void MainWindow::SpeedButton1Click() {
  // The game is saved first because exit_process ends the process at once.
  game_.SaveBeforeClosing();
  if (game_.CurrentSettings().DisplayChanged != 0) {
    // The restore_desktop hook is preferred; without it, the saved desktop size is set through the
    // display-mode service.
    if (services_.restore_desktop) {
      services_.restore_desktop();
    } else if (services_.display_mode != nullptr) {
      const Settings& s = game_.CurrentSettings();
      SetDisplayMode(*services_.display_mode, s.ScreenWidth, s.ScreenHeight);
    }
  }
  // Without an exit_process hook nothing ends here, and the window stays open, since closeEvent
  // ignores the close.
  if (services_.exit_process) services_.exit_process(kQuitCode);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The process ends in the quit routine; the window itself never closes.
  event->ignore();
  SpeedButton1Click();
}

void MainWindow::RxSwitch2On() {
  // launching_ guards against a second launch while the first is pending.
  if (launching_) return;  // the wait below lets the switch be clicked again
  launching_ = true;
  QPointer<MainWindow> self(this);
  // Events are pumped during the 300 ms wait, so the window may be destroyed before it returns.
  pacing_.PumpingDelay(300);
  if (!self) return;
  if (services_.launch_multiplayer && services_.launch_multiplayer()) {
    // Started: the program ends without giving the display mode back.
    if (services_.exit_process) services_.exit_process(kQuitCode);
    // Reached only when exit_process returns, or when there is no such hook.
    launching_ = false;
    return;
  }
  QMessageBox box(QMessageBox::Warning, services_.multiplayer_caption, services_.multiplayer_text,
                  QMessageBox::Ok, this);
  box.exec();
  if (!self) return;
  // Unchecking emits toggled(false), which the switch's handler ignores.
  bar_->MultiplayerSwitch()->setChecked(false);
  launching_ = false;
}

void MainWindow::resizeEvent(QResizeEvent*) {
  // The logical client area, scaled to fit with its proportions kept.
  const double s = std::min(width() / double(layout::kClient.width()),
                            height() / double(layout::kClient.height()));
  const int w = static_cast<int>(layout::kClient.width() * s);
  const int h = static_cast<int>(layout::kClient.height() * s);
  client_ = QRect((width() - w) / 2, (height() - h) / 2, w, h);
  // The bar height scales by the same factor; the board takes the rest above it.
  const int bar = static_cast<int>(layout::kBarHeight * s);
  board_->setGeometry(client_.x(), client_.y(), w, h - bar);
  bar_->setGeometry(client_.x(), client_.y() + h - bar, w, bar);
}

void MainWindow::moveEvent(QMoveEvent*) {
  // The game gets the window position on every move.
  game_.WindowMoved(x(), y());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  // Only keys meant for this window: not for a module's dialog or a box.
  if (QApplication::activeModalWidget() != nullptr || QApplication::activeWindow() != this) {
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // The native scan code is passed as well, so matching need not rely on the key code alone.
  const KeyCommand command = MatchKey(key->key(), key->modifiers(), key->nativeScanCode());
  if (command.command == Command::None) return QWidget::eventFilter(watched, event);
  // An auto-repeated key is swallowed without repeating the command; returning true keeps every
  // matched key from reaching the focused widget.
  if (!key->isAutoRepeat()) RunCommand(command.command, command.action);
  return true;
}

}  // namespace kap::shell
