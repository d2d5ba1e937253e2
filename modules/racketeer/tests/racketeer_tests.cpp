/*
 * Checks the mafia visit in two layers: first the pure rules Settle and ComputerAnswer directly,
 * then the whole dialog, opened through Run(0) inside CallModal or through the bound module
 * library. Each dialog case writes the visit into the game store with Visit, lets a callback act
 * on the shown dialog, and reads the settled demand and guards back from the same keys with
 * Answers.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/racketeer/racket_dialog.h"

using namespace kap;
using namespace kap::racketeer;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

void Visit(int gamer, bool computer, int demand, int guards) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteInt("Obrok", demand);
  key.store.WriteInt("Protection", guards);
}

void Call(std::function<void(QWidget*)> act) {
  CallModal([] { Run(0); }, std::move(act));
}

// The dialog writes its settlement back over "Obrok" and "Protection", so a visit of 35000 with 2
// guards that sends a guard reads back as (0, 1).
std::pair<int, int> Answers() {
  GameKey key;
  return {key.store.ReadInt("Obrok"), key.store.ReadInt("Protection")};
}

}  // namespace

class RacketeerTest : public QObject {
  Q_OBJECT
 private slots:
  // Sending a guard cancels the demand and costs one guard, while paying changes neither value;
  // with no guard to send, the demand stands. The computer sends a guard when it has one and pays
  // when it has none.
  void SettlingAndTheComputersRule() {
    QCOMPARE(Settle({25000, 2}, Answer::Pay).demand, 25000);
    QCOMPARE(Settle({25000, 2}, Answer::Pay).guards, 2);
    QCOMPARE(Settle({25000, 2}, Answer::SendGuard).demand, 0);
    QCOMPARE(Settle({25000, 2}, Answer::SendGuard).guards, 1);
    QCOMPARE(Settle({25000, 0}, Answer::SendGuard).demand, 25000);  // no guard to send
    QVERIFY(ComputerAnswer({5000, 1}) == Answer::SendGuard);
    QVERIFY(ComputerAnswer({50000, 0}) == Answer::Pay);
  }

  void PersonSendsAGuardWithEnter() {
    TestFolder folder;
    Visit(1, true, 35000, 2);
    Call([](QWidget* d) {
      Snapshot(d, "racketeer");
      QTest::keyClick(d, Qt::Key_Escape);  // ignored: the visit goes on
      QVERIFY(d->isVisible());
      QTest::keyClick(d->findChild<QPushButton*>("guard"), Qt::Key_Return);
    });
    QCOMPARE(Answers(), std::make_pair(0, 1));
  }

  void PersonWithoutGuardsPays() {
    TestFolder folder;
    Visit(2, false, 45000, 0);
    Call([](QWidget* d) {
      QVERIFY(!d->findChild<QPushButton*>("guard")->isEnabled());
      QTest::mouseClick(d->findChild<QPushButton*>("pay"), Qt::LeftButton);
    });
    QCOMPARE(Answers(), std::make_pair(45000, 0));

    Visit(1, false, 10000, 3);  // closing the window pays, guards kept
    Call([](QWidget* d) { d->close(); });
    QCOMPARE(Answers(), std::make_pair(10000, 3));
  }

  void ComputerDecidesAndCloses() {
    TestFolder folder;
    for (int guards : {1, 0}) {
      Visit(2, true, 20000, guards);
      QElapsedTimer clock;
      clock.start();
      Call([](QWidget* d) {
        // The snapshot fires just after the thinking delay, while the computer's choice is on
        // show; the 5 s bound checks that the dialog then closes by itself, with no input.
        QTimer::singleShot(RacketDialog::kThinkMs + 200, d,
                           [d] { Snapshot(d, "racketeer_computer"); });
      });
      QVERIFY(clock.elapsed() < 5000);
      QCOMPARE(Answers(), guards == 1 ? std::make_pair(0, 0) : std::make_pair(20000, 0));
    }
    Visit(2, true, 20000, 2);  // closed before it has decided: the rule still holds
    Call([](QWidget* d) { d->close(); });
    QCOMPARE(Answers(), std::make_pair(0, 1));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Visit(1, false, 15000, 1);
    WhenModalShown([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });  // a guard
    // The module is loaded from KAP_MODULES_DIR and entered through the binding, as the game does,
    // so 15000 with one guard settles to (0, 0).
    BindModule(ModuleId::Racketeer, KAP_MODULES_DIR).Call(ModuleId::Racketeer, 0);
    QCOMPARE(Answers(), std::make_pair(0, 0));
  }
};

QTEST_MAIN(RacketeerTest)
#include "racketeer_tests.moc"
