/*
 * Tests the strongbox both through its pure rules and as a modal dialog. Each dialog test prepares
 * a program folder and seeds the store with Visit. It then hands Call a callback that acts on the
 * dialog once shown, and compares the four answer values read by Answers. The last test reaches
 * the dialog through the bound module library instead of calling Run directly.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/strongbox/strongbox_dialog.h"
#include "modules/strongbox/strongbox_take.h"

using namespace kap;
using namespace kap::strongbox;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

// Seeds every value the dialog reads or writes, outcome fields zeroed included, so a repeated
// Visit within one test starts from known answers.
void Visit(int gamer, bool computer, int saf1, int saf2) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteInt("Saf1", saf1);
  key.store.WriteInt("Saf2", saf2);
  key.store.WriteInt("SafPutOut1", 0);
  key.store.WriteInt("SafPutOut2", 0);
  key.store.WriteInt("Kredit", 0);
}

void Call(std::function<void(QWidget*)> act) {
  // Opens the dialog through Run with owner 0 and lets act drive it once it is shown.
  CallModal([] { Run(0); }, std::move(act));
}

// Selects and deletes the current value first, so the typed digits replace it instead of being
// appended.
void Type(QWidget* d, const char* digits) {
  auto* box = d->findChild<QSpinBox*>("amount");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, digits);
}

// {SafPutOut1, Saf1, SafPutOut2, Saf2}
std::array<int, 4> Answers() {
  GameKey key;
  return {key.store.ReadInt("SafPutOut1"), key.store.ReadInt("Saf1"),
          key.store.ReadInt("SafPutOut2"), key.store.ReadInt("Saf2")};
}

// How many of the dialog's visible words name `money` as it shows money: the box
// says what it holds once.
int TimesShown(QWidget* d, int money) {
  // Formats with the same locale as the dialog, so grouped digits match the text on screen.
  const QString amount = QLocale(QLocale::Russian).toString(money);
  int n = 0;
  for (QLabel* label : d->findChildren<QLabel*>()) {
    if (label->isVisible() && label->text().contains(amount)) ++n;
  }
  for (QSpinBox* box : d->findChildren<QSpinBox*>()) {
    // The spin box also shows a number, so it counts whenever it is visible.
    if (box->isVisible() && box->text() == amount) ++n;
  }
  return n;
}

}  // namespace

class StrongboxTest : public QObject {
  Q_OBJECT
 private slots:
  void AmountsAreChecked() {
    const struct {
      long long amount;
      int content;
      bool ok;
    } cases[] = {{0, 0, true},          {0, 30000, true},   {30000, 30000, true},
                 {30001, 30000, false}, {-1, 30000, false}, {12345, 30000, true}};
    // An empty refusal means the amount is allowed: 0 and the whole content pass, while one more
    // than the content or a negative amount fails.
    for (const auto& c : cases) QCOMPARE(Refusal(c.amount, c.content).empty(), c.ok);
    QCOMPARE(ComputerTakes(70000), 70000);
  }

  void PersonTakesPartAndTheBoxKeepsTheRest() {
    TestFolder folder;
    // Player 1 acts, so the Computer flag set here is ignored and a person decides.
    Visit(1, true, 60000, 5000);
    Call([](QWidget* d) {
      Type(d, "70000");
      QTest::keyClick(d->findChild<QSpinBox*>("amount"), Qt::Key_Return);
      QVERIFY(d->isVisible());
      QCOMPARE(d->findChild<QLabel*>("message")->text(), QStringLiteral("Столько в сейфе нет."));
      // The refusal does not repeat the content: only the label above names 60000, since the field
      // now shows 70000.
      QCOMPARE(TimesShown(d, 60000), 1);
      Snapshot(d, "strongbox_refused");
      Type(d, "25000");
      QTest::keyClick(d->findChild<QSpinBox*>("amount"), Qt::Key_Return);
    });
    // 60000 less 25000 leaves 35000 in player 1's box, and player 2's values stay untouched.
    QCOMPARE(Answers(), (std::array<int, 4>{25000, 35000, 0, 5000}));
  }

  void PlayerTwoTakesAllOrLeavesIt() {
    TestFolder folder;
    Visit(2, false, 60000, 40000);
    // The "all" button moves player 2's whole 40000 out. The second run's Escape leaves the money
    // in place and records nothing.
    Call([](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>("all"), Qt::LeftButton); });
    QCOMPARE(Answers(), (std::array<int, 4>{0, 60000, 40000, 0}));

    Visit(2, false, 60000, 40000);
    Call([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(Answers(), (std::array<int, 4>{0, 60000, 0, 40000}));
  }

  void EmptyBoxOnlyCloses() {
    TestFolder folder;
    Visit(1, false, 0, 0);
    Call([](QWidget* d) {
      // With an empty box the take button is hidden, and Return reaches the default close button.
      QVERIFY(!d->findChild<QPushButton*>("take")->isVisible());
      QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(Answers(), (std::array<int, 4>{0, 0, 0, 0}));
  }

  void ComputerEmptiesItsBox() {
    TestFolder folder;
    Visit(2, true, 10000, 45000);
    QElapsedTimer clock;
    clock.start();
    Call([](QWidget* d) {
      // Checks after kThinkMs plus a margin, when the decision is shown but the kShowMs close has
      // not yet fired.
      QTimer::singleShot(StrongboxDialog::kThinkMs + 200, d, [d] {
        Snapshot(d, "strongbox_computer");
        QCOMPARE(d->findChild<QLabel*>("message")->text(),
                 QStringLiteral("Компьютер забирает всё."));
        // The amount field is hidden for the computer, so only the content label names 45000.
        QCOMPARE(TimesShown(d, 45000), 1);
      });
    });
    // The computer's dialog closes by itself, well within this bound.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(Answers(), (std::array<int, 4>{0, 10000, 45000, 0}));

    Visit(2, true, 0, 8000);  // closed before it has decided: the rule still holds
    Call([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(Answers(), (std::array<int, 4>{0, 0, 8000, 0}));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Visit(1, false, 30000, 0);
    WhenModalShown([](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); });  // all of it
    // Binds the library the way the game does and calls the strongbox entry with owner 0; the
    // Return queued above takes the preset full amount.
    BindModule(ModuleId::StrongBox, KAP_MODULES_DIR).Call(ModuleId::StrongBox, 0);
    QCOMPARE(Answers(), (std::array<int, 4>{30000, 0, 0, 0}));
  }
};

QTEST_MAIN(StrongboxTest)
#include "strongbox_tests.moc"
