#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "shell/main_window.h"
#include "shell/pictures.h"
#include "sim/headless_game.h"
#include "tests/support/temp_dir.h"

namespace kap::shell::testing {

// Colours of the stand-in pictures, so a grab tells which picture is drawn.
inline const QColor kGreyImage(128, 128, 128);
inline const QColor kGreenImage(0, 200, 0);
inline const QColor kRedImage(200, 0, 0);
inline const QColor kToken1(255, 0, 255);
inline const QColor kToken2(0, 255, 255);

// Writes a plain stand-in for every picture of `files` under the working
// folder (animations as a one-frame GIF).
void WriteStandInPictures(const QStringList& files);

// Copies the shipped records table and list of shown users into "saves/" of
// the working folder, as an installation has them.
void CopyShippedSaves();

// The main window over a headless game (virtual time, scripted dice and
// modules) in a folder of its own with stand-in pictures. Quitting, the
// tray and the desktop are recorded instead of done.
class WindowFixture {
 public:
  // With `real_pictures` the program folder's own pictures are used (they
  // must exist), else plain stand-ins.
  explicit WindowFixture(bool real_pictures = false);
  ~WindowFixture();

  Game& GetGame() { return game->GetGame(); }
  MainWindow& Window() { return *window; }
  // A game between two people, player 1 to begin.
  void StartTwoPeople();
  // Player p's die is to show `face` on the next throw; then p clicks it.
  void Throw(int player, int face);
  // The board as drawn, at its logical size.
  QImage GrabBoard();

  kap::testing::TempDir dir;
  std::unique_ptr<sim::HeadlessGame> game;
  Pictures pictures;
  std::unique_ptr<MainWindow> window;
  bool tray_available = true;
  std::vector<std::string> events;  // "restore", "exit 4", "music on", ...
};

}  // namespace kap::shell::testing
