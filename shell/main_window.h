#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "computer/game.h"
#include "core/seams/pacing.h"
#include "persistence/display_mode.h"
#include "shell/board_view.h"
#include "shell/bottom_bar.h"
#include "shell/keys.h"
#include "shell/notice_label.h"

class QMenu;

namespace kap::shell {

class Pictures;

inline constexpr const char* kMainCaption = "Kapitalia NEW ver. 2.0";
inline constexpr const char* kTrayHint = "Kapitalia NEW ver.2.0";
// The id modules get as their owner: a small number of ours, because native
// window ids do not fit 32 bits everywhere (and Wayland has none).
inline constexpr std::uint32_t kMainWindowId = 1;
inline constexpr int kQuitCode = 4;

// What the main window does outside the game and the widgets; the program
// plugs in the desktop's services, tests plug in recorders.
struct WindowServices {
  DisplayModeService* display_mode = nullptr;
  // Gives the desktop the mode it had (quitting, hiding in the tray).
  std::function<void()> restore_desktop;
  std::function<void(const QString& file)> open_with_shell;
  QString help_file = QStringLiteral("help/index.html");
  QString site_address;
  // Starts the multiplayer program when it is there; false when missing.
  std::function<bool()> launch_multiplayer;
  QString multiplayer_caption;
  QString multiplayer_text;
  // Ends the process at once with the code.
  std::function<void(int code)> exit_process;
  std::function<bool()> tray_available;
  // The background music: the switch's state, the window going to the tray
  // and back (the music stops and plays again only while the switch is on),
  // and the end test of the publication tick (true: the track has ended and
  // the music switched itself off).
  std::function<void(bool on)> music;
  std::function<void()> music_hide;
  std::function<void()> music_restore;
  std::function<bool()> music_ended;
  // The update check (wired by its owner): the start-up schedule, run while
  // the main window is created, and the check the settings dialog asked
  // for. Its list poll is the engine's UpdatePoll timer.
  std::function<void()> update_schedule;
  std::function<void()> start_update_check;
  // Opens "Статистика партии".
  std::function<void()> show_statistics;
};

// The main window TForm1: the board panel above the bottom bar, drawn at
// its logical 1015 x 707 and scaled with its proportions kept.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(Game& game, Pacing& pacing, const Pictures& pictures, WindowServices services);
  ~MainWindow() override;

  // Redraws whatever the display model changed. The program calls it after
  // every timer tick and before every wait as well.
  void Refresh();

  BoardView* Board() const { return board_; }
  BottomBar* Bar() const { return bar_; }
  QSystemTrayIcon* Tray() const { return tray_; }
  QMenu* TrayMenu() const { return tray_menu_; }
  // The logical client rectangle inside the window (letterboxed when larger).
  QRect ClientRect() const { return client_; }

 signals:
  // After every refresh: what follows the display model without a timer of
  // its own follows this.
  void Refreshed();

 public:
  // Handlers of the bottom bar and the tray.
  void SpeedButton2Click();  // hide in the tray
  void N1Click();            // "Восстановить"
  void SpeedButton1Click();  // "Закрыть": quit
  void RxSwitch2On();        // multiplayer launcher
  // A second start on the same folder asked for this window.
  void BringToFront();
  void RunCommand(Command command, Action action = Action::Throw);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void DesktopSizeBack();
  void DesktopSizeGame();
  void ClickSettings();
  void PlayerKey(Action action);

  Game& game_;
  Pacing& pacing_;
  const Pictures& pictures_;
  WindowServices services_;
  BoardView* board_;
  BottomBar* bar_;
  NoticeLabel* notice_;
  QSystemTrayIcon* tray_;
  QMenu* tray_menu_;
  QRect client_;
  bool music_on_ = false;
  bool launching_ = false;
};

}  // namespace kap::shell
