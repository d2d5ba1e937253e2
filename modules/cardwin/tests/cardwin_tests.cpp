/*
 * Tests the stake rules directly, then drives the real dialog through a modal harness. Visit seeds
 * the game key, Call runs the module while an action works on its dialog, and Answers reads back
 * "Casino" and "Stavka". The last case loads the module as the game binds it.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/cardwin/casino_dialog.h"
#include "modules/cardwin/casino_stake.h"
#include "modules/common/testing/module_harness.h"

using namespace kap;
using namespace kap::cardwin;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  // A missing child aborts the whole run, rather than letting the action touch a null widget.
  T* child = dialog->findChild<T*>(name);
  if (child == nullptr) qFatal("no child %s", name);
  return child;
}

void TypeStake(QWidget* d, const QString& digits) {
  auto* box = Child<QSpinBox>(d, "stake");
  // Select and delete first, so the typed digits replace the starting stake instead of joining it.
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, digits);
}

// The module's call with `act` on its dialog (nullptr: leave it alone); a
// dialog still open after a while is closed so a failing case cannot hang.
void Call(std::function<void(QWidget*)> act) {
  CallModal([] { Run(0); }, std::move(act));
}

void Visit(int gamer, int cash, bool computer) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteInt(gamer == 1 ? "NAL1" : "NAL2", cash);
  key.store.WriteFlag("Computer", computer);
  // Seeding non-answers shows that the module really overwrote them. "Stavka" stays 0 on a pass
  // because the module then leaves it alone.
  key.store.WriteInt("Casino", 7);  // whatever an earlier call left
  key.store.WriteInt("Stavka", 0);
}

std::pair<int, int> Answers() {
  GameKey key;
  // A fresh key reads what the module's own store accessor wrote.
  return {key.store.ReadInt("Casino"), key.store.ReadInt("Stavka")};
}

}  // namespace

class CardWinTest : public QObject {
  Q_OBJECT
 private slots:
  void StakesFitTheCash() {
    QCOMPARE(MaxStake(5001), 5000);
    QCOMPARE(MaxStake(999), 0);
    QCOMPARE(Presets(30000), (std::vector<int>{5000, 10000, 25000}));
    const struct {
      long long stake;
      int cash;
      bool ok;
    } cases[] = {{1000, 5001, true},   {5000, 5001, true},   {6000, 5001, false},
                 {0, 90000, false},    {500, 90000, false},  {1500, 90000, false},
                 {90000, 90000, true}, {91000, 90000, false}};
    for (const auto& c : cases) QCOMPARE(Refusal(c.stake, c.cash).empty(), c.ok);
  }

  void ComputerRule() {
    const struct {
      int cash, stake;
    } cases[] = {{50000, 0}, {50001, 5000}, {120000, 12000}, {129999, 12000}, {900000, 50000}};
    for (const auto& c : cases) QCOMPARE(ComputerStake(c.cash), c.stake);
  }

  void PersonPlaysATypedStake() {
    TestFolder folder;
    // The computer flag is ignored here because player 1 is always a person.
    Visit(1, 80000, true);
    Call([](QWidget* d) {
      TypeStake(d, "35000");
      QTest::keyClick(Child<QSpinBox>(d, "stake"), Qt::Key_Return);
    });
    QCOMPARE(Answers(), std::make_pair(1, 35000));
  }

  void StakesAboveTheCashOrOddAreRefused() {
    TestFolder folder;
    Visit(2, 20000, false);  // player 2 is a person here
    Call([](QWidget* d) {
      // The cases are above the cash (25000), under one thousand (0) and not whole thousands
      // (2500).
      for (const char* bad : {"25000", "0", "2500"}) {
        TypeStake(d, bad);
        QTest::keyClick(Child<QSpinBox>(d, "stake"), Qt::Key_Return);
        QVERIFY2(d->isVisible(), bad);
        QVERIFY(!Child<QLabel>(d, "message")->text().isEmpty());
      }
      Snapshot(d, "cardwin_refused");
      // "All" gives MaxStake(20000) = 20000, which Play accepts.
      QTest::mouseClick(Child<QPushButton>(d, "all"), Qt::LeftButton);
      QTest::mouseClick(Child<QPushButton>(d, "play"), Qt::LeftButton);
    });
    QCOMPARE(Answers(), std::make_pair(1, 20000));
  }

  void WalkingOnDoesNotPlay() {
    TestFolder folder;
    Visit(1, 80000, false);
    // Escape rejects the dialog, and stake_ stays 0.
    Call([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(Answers(), std::make_pair(0, 0));
  }

  void ComputerDecidesAndCloses() {
    TestFolder folder;
    Visit(2, 200000, true);
    QElapsedTimer clock;
    clock.start();
    Call([](QWidget* d) {
      // The action runs once the dialog is shown, before the 700 ms decision.
      QVERIFY(!Child<QPushButton>(d, "play")->isEnabled());  // the person cannot interfere
      // Taken at 800 ms, after the decision is shown and before the self-accept at 2000 ms.
      QTimer::singleShot(CasinoDialog::kThinkMs + 100, d, [d] { Snapshot(d, "cardwin_computer"); });
    });
    // A tenth of 200000 is 20000, within 5000 to 50000.
    QCOMPARE(Answers(), std::make_pair(1, 20000));
    QVERIFY(clock.elapsed() < 5000);

    Visit(2, 40000, true);
    // No action is given: 40000 is not above 50000, so the computer passes and the dialog closes
    // itself.
    Call(nullptr);
    QCOMPARE(Answers().first, 0);

    Visit(2, 200000, true);  // closed before it has decided: the rule still holds
    // Escape still works while the buttons are disabled, and WriteLastAnswers applies the rule
    // anyway.
    Call([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(Answers(), std::make_pair(1, 20000));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Visit(1, 80000, false);
    WhenModalShown([](QWidget* d) {
      QTest::mouseClick(d->findChild<QPushButton*>("all"), Qt::LeftButton);
      // Return triggers the default Play with the whole 80000.
      QTest::keyClick(d, Qt::Key_Return);
    });
    BindModule(ModuleId::CardWin, KAP_MODULES_DIR).Call(ModuleId::CardWin, 0);
    QCOMPARE(Answers(), std::make_pair(1, 80000));
  }
};

QTEST_MAIN(CardWinTest)
#include "cardwin_tests.moc"
