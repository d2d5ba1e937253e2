// Plays the real program end to end: starts `kapitalia` from a copy of the
// program folder under a private Xvfb, opens a game against the computer
// through the real new-game dialog, plays some turns by clicking, closes the
// window, and checks the store and exit code 4. Screenshots of the intro and
// of the game in progress go to the artefact folder.
//   e2e_play PROGRAM-FOLDER ARTEFACT-FOLDER
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/game_store.h"
#include "core/action_images.h"
#include "shell/board_layout.h"
#include "shell/tests/x_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kap::testing::EndsWithThisProcess;
using kap::testing::WaitFor;
using kap::testing::XWindowId;

int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Lines in the order they happened, beside the programs' own output.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc != 3) {
    std::fprintf(stderr, "usage: e2e_play PROGRAM-FOLDER ARTEFACT-FOLDER\n");
    return 2;
  }
  const fs::path program = argv[1];
  const QString artefacts = QString::fromLocal8Bit(argv[2]);
  fs::create_directories(argv[2]);
  std::string why;
  const std::unique_ptr<kap::testing::XDriver> x = kap::testing::XDriver::Start(&why);
  if (!x) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
  }
  kap::testing::XDriver& screen = *x;
  // A throwaway copy of the program folder with a fresh store and no
  // unfinished game (which would be offered back first).
  const fs::path folder = kap::testing::CopyProgramFolder(program);
  const fs::path autosave = folder / "saves" / "autosave.sav";

  QProcess game;
  EndsWithThisProcess(game);
  const QProcessEnvironment env = screen.ProgramEnvironment(folder);
  game.setProcessEnvironment(env);
  game.setWorkingDirectory(QString::fromStdString(folder.string()));
  game.setProcessChannelMode(QProcess::ForwardedChannels);
  game.start(QString::fromStdString((folder / "kapitalia").string()), {});
  Check(game.waitForStarted(5000), "the program starts");
  QThread::msleep(2000);
  Check(screen.Shot(artefacts + QStringLiteral("/splash.png")), "screenshot of the splash");

  std::optional<XWindowId> main_window;
  WaitFor([&] { return (main_window = screen.Find("Kapitalia NEW ver. 2.0")).has_value(); }, 60s);
  Check(main_window.has_value(), "the main window appears after the splash");
  if (main_window) {
    QThread::msleep(1000);
    const QPoint origin = screen.Origin(*main_window);
    Check(screen.Shot(artefacts + QStringLiteral("/intro.png")), "screenshot of the intro panel");

    // The intro's start zone opens the new-game dialog; Enter starts a game
    // against the computer (the dialog's defaults).
    screen.Click(origin + kap::shell::layout::kIntroZones[0].center());
    std::optional<XWindowId> dialog;
    WaitFor([&] { return (dialog = screen.Find("Новая игра")).has_value(); }, 10s);
    Check(dialog.has_value(), "the new-game dialog opens");
    QThread::msleep(500);
    screen.Press("Return");
    Check(WaitFor([&] { return !screen.Find("Новая игра").has_value(); }, 10s),
          "the dialog closes");

    // Some turns: player 1 clicks his throw image; any dialog a cell opens
    // is answered with Enter (the computer's close by themselves) until the
    // main window has been alone for a while.
    auto settle = [&](std::chrono::seconds limit) {
      int alone = 0;
      const auto end = std::chrono::steady_clock::now() + limit;
      while (alone < 6 && std::chrono::steady_clock::now() < end) {
        const std::size_t others = screen.Others(*main_window).size();
        for (std::size_t i = 0; i < others; ++i) screen.Press("Return");
        alone = others > 0 ? 0 : alone + 1;
        QThread::msleep(500);
      }
      return alone >= 6;
    };
    const QRect throw_image = kap::shell::layout::ActionImageOnBoard(kap::Action::Throw, 1);
    // Until the figures move: a click while the computer still plays (it
    // paces its actions) finds the images grey and does nothing.
    auto figures_moved = [&folder] {
      kap::GameStore store(folder / kap::kStoreFileName);
      store.OpenGameStore(false);
      return store.ReadInt("NAL1") + store.ReadInt("NAL2") != 500000 ||
             store.ReadInt("KAP1") + store.ReadInt("KAP2") != 0;
    };
    for (int turn = 0; turn < 6 && (turn < 4 || !figures_moved()); ++turn) {
      screen.Click(origin + throw_image.center());
      QThread::msleep(3000);  // the throw and the first steps
      settle(30s);
    }
    Check(screen.Shot(artefacts + QStringLiteral("/game.png")),
          "screenshot of the game in progress");
    // A window under a modal dialog takes no close request.
    Check(settle(60s), "no dialog is left open");

    // A second start on the same folder opens no second game: it leaves the
    // first running, with its store as it was, and ends.
    auto figures = [&folder] {
      kap::GameStore store(folder / kap::kStoreFileName);
      store.OpenGameStore(false);
      return std::vector<std::string>{store.ReadText("Name1"), store.ReadText("Name2"),
                                      std::to_string(store.ReadInt("NAL1")),
                                      std::to_string(store.ReadInt("KAP1"))};
    };
    const std::vector<std::string> before = figures();
    QProcess second;
    EndsWithThisProcess(second);
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(QString::fromStdString(folder.string()));
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QString::fromStdString((folder / "kapitalia").string()), {});
    // The sanitizer build may take most of a minute to start under load.
    const bool second_ended = second.waitForFinished(60000);
    Check(second_ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
          "a second start on the same folder ends at once");
    if (!second_ended) {
      second.kill();
      second.waitForFinished(5000);
    }
    Check(game.state() == QProcess::Running, "the first copy goes on");
    Check(figures() == before, "the second start left the store as it was");
    screen.Close(*main_window);
  }
  const bool ended = game.waitForFinished(30000);
  Check(ended, "the program ends when its window is closed");
  if (!ended) {
    game.kill();
    game.waitForFinished(5000);
  }
  Check(game.exitStatus() == QProcess::NormalExit && game.exitCode() == 4,
        "exit code 4 (was " + std::to_string(game.exitCode()) + ")");
  Check(fs::is_regular_file(autosave), "the game left running is in the autosave");

  // Started again, the program offers that game back; Enter (Да) continues it.
  if (fs::is_regular_file(autosave)) {
    QProcess again;
    EndsWithThisProcess(again);
    again.setProcessEnvironment(env);
    again.setWorkingDirectory(QString::fromStdString(folder.string()));
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(QString::fromStdString((folder / "kapitalia").string()), {});
    std::optional<XWindowId> question;
    WaitFor([&] { return (question = screen.Find("Продолжить партию?")).has_value(); }, 60s);
    Check(question.has_value(), "a new start asks whether to continue the game");
    if (question) {
      QThread::msleep(500);
      Check(screen.Shot(artefacts + QStringLiteral("/resume-question.png")),
            "screenshot of the question");
      screen.Press("Return");
      Check(WaitFor([&] { return !screen.Find("Продолжить партию?").has_value(); }, 10s),
            "Enter answers the question");
    }
    // The continued game may open a dialog on the computer's turn: Enter
    // answers it, as above, until the main window is alone.
    std::optional<XWindowId> resumed = screen.Find("Kapitalia NEW ver. 2.0");
    for (int alone = 0, tries = 0; resumed && alone < 6 && tries < 120; ++tries) {
      const std::size_t others = screen.Others(*resumed).size();
      for (std::size_t i = 0; i < others; ++i) screen.Press("Return");
      alone = others > 0 ? 0 : alone + 1;
      QThread::msleep(500);
    }
    Check(resumed.has_value(), "the main window is there after the question");
    if (resumed) {
      Check(screen.Shot(artefacts + QStringLiteral("/resumed.png")),
            "screenshot of the continued game");
      screen.Close(*resumed);
    }
    const bool closed = again.waitForFinished(30000);
    Check(closed, "the continued program ends when its window is closed");
    if (!closed) {
      again.kill();
      again.waitForFinished(5000);
    }
    Check(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 4,
          "exit code 4 after continuing (was " + std::to_string(again.exitCode()) + ")");
  }

  // What the game left in the store.
  try {
    kap::GameStore store(folder / kap::kStoreFileName);
    store.OpenGameStore(false);
    Check(store.ReadInt("Computer") == 1, "the store says the computer plays");
    Check(store.ReadText("Mon2") == "Компьютер", "player 2 is the computer");
    Check(!store.ReadText("Mon1").empty(), "player 1 has the dialog's name");
    Check(store.HasValue("StartGame"), "the game's start time was written");
    const int cash = store.ReadInt("NAL1") + store.ReadInt("NAL2");
    const int capital = store.ReadInt("KAP1") + store.ReadInt("KAP2");
    Check(cash != 500000 || capital != 0, "the turns changed the figures");
  } catch (const std::exception& e) {
    Check(false, std::string("the store can be read: ") + e.what());
  }
  if (failures == 0) fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
