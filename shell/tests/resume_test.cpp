// The question at the start when the last game was not finished, with the
// real program and its autosave, on the offscreen platform.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/autosave.h"
#include "persistence/scrambler.h"
#include "shell/program.h"
#include "shell/resume_question.h"
#include "shell/tests/window_fixture.h"
#include "testing/scripted_modules.h"

namespace kap::shell::testing {

namespace {

// Runs `act` on the next modal box once it shows.
void OnNextBox(std::function<void(QMessageBox*)> act) {
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      OnNextBox(act);
      return;
    }
    act(box);
  });
}

// Plays into a game between two people in the working folder and leaves it
// unfinished, as a killed program would.
GameState LeaveAnUnfinishedGame() {
  sim::HeadlessGame game(std::filesystem::current_path(), KAP_SHIPPED_SAVES_DIR);
  game.GetGame().EnableAutosave();
  game.modules->QueueAnswer(ModuleId::NewGameBox,
                            {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
  game.GetGame().ClickStart();
  game.dice.QueueFace(DieId::Player1, 3);
  game.GetGame().Click(1, Action::Throw);
  game.GetGame().Click(1, Action::Buy);
  return game.GetGame().State();
}

struct Started {
  kap::testing::ScriptedModules modules{kStoreFileName};
  Program program{modules, {}, nullptr};
  bool ok = false;
  Started() {
    WindowServices services;
    services.exit_process = [](int) {};
    ok = program.CreateMainWindow(services);
  }
};

}  // namespace

class ResumeTest : public QObject {
  Q_OBJECT
 private slots:
  void YesByTheKeyboardContinuesTheGameWhereItStopped() {
    kap::testing::TempDir dir;
    WriteStandInPictures(Pictures::WindowFiles());
    const GameState left = LeaveAnUnfinishedGame();
    QString caption;
    bool yes_is_default = false;
    OnNextBox([&](QMessageBox* box) {
      caption = box->windowTitle();
      yes_is_default =
          box->defaultButton() != nullptr && box->defaultButton()->text() == QStringLiteral("&Да");
      QTest::keyClick(box, Qt::Key_Return);
    });
    Started start;
    QVERIFY(start.ok);
    QCOMPARE(caption, QString::fromUtf8(kResumeCaption));
    QVERIFY(yes_is_default);
    const Game& game = start.program.GetGame();
    QVERIFY(!game.Display().intro_panel_visible);
    QCOMPARE(game.State().ActivePlayer, 2);
    QCOMPARE(game.State().Position, left.Position);
    QCOMPARE(game.State().CellState, left.CellState);
    QCOMPARE(game.Display().players[2].name, std::string("Бен"));
    QVERIFY(AutosaveExists());  // the resumed game keeps one of its own
  }
  void NoByEscapeRemovesItAndTheIntroStays() {
    kap::testing::TempDir dir;
    WriteStandInPictures(Pictures::WindowFiles());
    LeaveAnUnfinishedGame();
    OnNextBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    Started start;
    QVERIFY(start.ok);
    QVERIFY(start.program.GetGame().Display().intro_panel_visible);
    QVERIFY(!AutosaveExists());
  }
  void ADamagedOneIsReportedOnceAndNeverAskedAgain() {
    kap::testing::TempDir dir;
    WriteStandInPictures(Pictures::WindowFiles());
    LeaveAnUnfinishedGame();
    auto lines = LoadScrambledLines(kAutosaveFile);
    lines[slot::kCellStates - 1] = "9";
    SaveScrambledLines(kAutosaveFile, lines);
    QString report;
    OnNextBox([&](QMessageBox* box) {
      box->defaultButton()->click();  // Да
      OnNextBox([&](QMessageBox* error) {
        report = error->text();
        error->accept();
      });
    });
    {
      Started start;
      QVERIFY(start.ok);
      QVERIFY(start.program.GetGame().Display().intro_panel_visible);
    }
    QVERIFY2(report.contains(QStringLiteral("autosave.sav")), qPrintable(report));
    QVERIFY(!AutosaveExists());
    // The next start asks nothing: no box shows, the intro is there at once.
    bool asked = false;
    OnNextBox([&](QMessageBox* box) {
      asked = true;
      box->reject();
    });
    Started again;
    QVERIFY(again.ok);
    QVERIFY(!asked);
  }
};

}  // namespace kap::shell::testing

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kap::shell::testing::ResumeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "resume_test.moc"
