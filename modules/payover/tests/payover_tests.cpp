/*
 * Qt Test suite for the payover module. The amount rules are checked directly. The dialog cases
 * seed the game key with Visit, run the dialog through CallModal, and read back MoneyToCompetitor
 * and payoverToComp. The last case loads the module through its library binding.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <limits>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/payover/transfer_amount.h"
#include "modules/payover/transfer_dialog.h"

using namespace kap;
using namespace kap::payover;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

// Seeds one visit: only the giver's cash key is written, MoneyToCompetitor is reset to 0 and
// payoverToComp takes total.
void Visit(int gamer, bool computer, int cash, int total = 0) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteInt(gamer == 1 ? "NAL1" : "NAL2", cash);
  key.store.WriteText("Name1", "Петя");
  key.store.WriteText("Name2", computer ? "Компьютер" : "Вася");
  key.store.WriteInt("MoneyToCompetitor", 0);
  key.store.WriteInt("payoverToComp", total);
}

void Call(std::function<void(QWidget*)> act) {
  CallModal([] { Run(0); }, std::move(act));
}

void Type(QWidget* d, const char* digits) {
  // Selecting and deleting first leaves the box empty, so the digits are not appended to the old
  // value.
  auto* box = d->findChild<QSpinBox*>("amount");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, digits);
}

std::pair<int, int> Answers() {
  GameKey key;
  return {key.store.ReadInt("MoneyToCompetitor"), key.store.ReadInt("payoverToComp")};
}

}  // namespace

class PayOverTest : public QObject {
  Q_OBJECT
 private slots:
  void AmountsAreChecked() {
    const struct {
      long long amount;
      int cash;
      bool ok;
    } cases[] = {{1, 1, true},        {0, 5000, false}, {-10, 5000, false}, {5000, 5000, true},
                 {5001, 5000, false}, {1, 0, false},    {1, -300, false}};
    // The cases {1, 0} and {1, -300} show that having no cash refuses even a valid amount.
    for (const auto& c : cases) QCOMPARE(Refusal(c.amount, c.cash).empty(), c.ok);
    // The sum saturates: max−1 plus 5 stays at max.
    QCOMPARE(AddToTotal(std::numeric_limits<int>::max() - 1, 5), std::numeric_limits<int>::max());
  }

  void PlayerOneGivesToTheComputerAndTheTotalGrows() {
    TestFolder folder;
    Visit(1, true, 100000, 700000);
    Call([](QWidget* d) {
      for (const char* bad : {"0", "-5", "100001"}) {
        Type(d, bad);
        QTest::keyClick(d->findChild<QSpinBox*>("amount"), Qt::Key_Return);
        QVERIFY2(d->isVisible(), bad);
        QVERIFY(!d->findChild<QLabel*>("message")->text().isEmpty());
      }
      Snapshot(d, "payover_refused");
      Type(d, "40000");
      QTest::keyClick(d->findChild<QSpinBox*>("amount"), Qt::Key_Enter);
    });
    // Against the computer the total grows: 700000 + 40000 = 740000.
    QCOMPARE(Answers(), std::make_pair(40000, 740000));
  }

  void BetweenPeopleTheTotalStays() {
    TestFolder folder;
    Visit(2, false, 50000, 0);
    Call([](QWidget* d) {
      Type(d, "50000");
      QTest::mouseClick(d->findChild<QPushButton*>("send"), Qt::LeftButton);
    });
    // Between people the amount is answered but the total stays 0.
    QCOMPARE(Answers(), std::make_pair(50000, 0));
  }

  void CancelAndNoCashHandOverNothing() {
    TestFolder folder;
    Visit(1, true, 80000, 10);
    Call([](QWidget* d) {
      Type(d, "3000");
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(Answers(), std::make_pair(0, 10));

    // Visit is called without a total, so payoverToComp is reset to 0.
    Visit(1, false, -2000);
    Call([](QWidget* d) {
      QVERIFY(!d->findChild<QPushButton*>("send")->isEnabled());
      QTest::keyClick(d, Qt::Key_Return);  // the default is now "Отмена"
    });
    QCOMPARE(Answers().first, 0);
  }

  void ComputerGivesNothingAndCloses() {
    TestFolder folder;
    Visit(2, true, 500000);
    QElapsedTimer clock;
    clock.start();
    // No action is given: with the computer as giver the dialog must close on its own, well within
    // 5 seconds.
    Call(nullptr);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(Answers(), std::make_pair(0, 0));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Visit(1, true, 9000, 0);
    WhenModalShown([](QWidget* d) {
      Type(d, "9000");
      QTest::keyClick(d, Qt::Key_Return);
    });
    BindModule(ModuleId::PayOver, KAP_MODULES_DIR).Call(ModuleId::PayOver, 0);
    // 9000 given to the computer on a total of 0 makes the total 9000.
    QCOMPARE(Answers(), std::make_pair(9000, 9000));
  }
};

QTEST_MAIN(PayOverTest)
#include "payover_tests.moc"
