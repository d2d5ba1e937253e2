/*
 * Tests the racetrack module: the rules in race_model, the odds and shape of seeded races, and the
 * dialog driven through the harness for a person, for bad stakes, for the computer and through the
 * bound library. Each dialog test seeds "Win" with a stale value and reads back what the module
 * wrote. WinnerFor replays the same seed to know which race the dialog will run.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/racetrack/race_dialog.h"
#include "modules/racetrack/race_model.h"

using namespace kap;
using namespace kap::racetrack;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

void Visit(int gamer, bool computer, int cash) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteInt(gamer == 1 ? "NAL1" : "NAL2", cash);
  key.store.WriteInt("Win", 777);  // stale: the module must write its own
}

// Seeded draws make the dialog's race repeatable, because its first draws are RunRace's, just as
// in WinnerFor with the same seed. act receives the dialog.
void Call(unsigned seed, std::function<void(QWidget*)> act) {
  CallModal(
      [seed] {
        SeededDraws draws(seed);
        Run(0, draws);
      },
      std::move(act), 15000);
}

int Win() {
  GameKey key;
  return key.store.ReadInt("Win");
}

int WinnerFor(unsigned seed) {
  SeededDraws draws(seed);
  return RunRace(draws).winner;
}

// Selecting, deleting and then typing leaves only the new digits in the box.
void Type(QWidget* d, const char* digits) {
  auto* box = d->findChild<QSpinBox*>("stake");
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, digits);
}

}  // namespace

class RaceTrackTest : public QObject {
  Q_OBJECT
 private slots:
  void StakesAndSettling() {
    const struct {
      long long stake;
      int cash;
      bool ok;
    } bets[] = {{100, 100, true},         {100, 99, false},    {0, 5000, false},
                {150, 5000, false},       {5100, 5000, false}, {1000000, 2000000, true},
                {1000100, 2000000, false}};
    for (const auto& b : bets) QCOMPARE(Refusal(b.stake, b.cash).empty(), b.ok);
    // A stake of 1000 gains the payout minus the stake. Runner 0's 25 tenths give 2500 - 1000 =
    // 1500.
    const int wins[kRunnerCount] = {1500, 2500, 3500, 6000, 10000};
    for (int i = 0; i < kRunnerCount; ++i) {
      QCOMPARE(Settle({i, 1000}, i), wins[i]);
      QCOMPARE(Settle({i, 1000}, (i + 1) % kRunnerCount), -1000);
    }
    QCOMPARE(Settle({2, 0}, 2), 0);
    QCOMPARE(ComputerBet(50000).stake, 5000);
    QCOMPARE(ComputerBet(50000).runner, 0);
    QCOMPARE(ComputerBet(550).stake, 100);
    QCOMPARE(ComputerBet(99).stake, 0);
    QCOMPARE(ComputerBet(2000000000).stake, kMaxStake);
  }

  void RacesAreFairToTheirOddsAndTheWinnerIsFirstHome() {
    int wins[kRunnerCount] = {};
    const int races = 20000;
    for (unsigned seed = 1; seed <= races; ++seed) {
      SeededDraws draws(seed);
      const Race race = RunRace(draws);
      ++wins[race.winner];
      if (seed > 300) continue;  // the shape of the race: a few hundred suffice
      std::array<int, kRunnerCount> last{};
      bool first_home_seen = false;
      for (const auto& frame : race.frames) {
        for (int i = 0; i < kRunnerCount; ++i) {
          QVERIFY(frame[i] >= last[i] && frame[i] <= 1000);
          if (frame[i] == 1000 && !first_home_seen) {
            QCOMPARE(i, race.winner);
            first_home_seen = true;
          }
        }
        last = frame;
      }
      QCOMPARE(last, (std::array<int, kRunnerCount>{1000, 1000, 1000, 1000, 1000}));
      QVERIFY(race.frames.size() >= 36 && race.frames.size() <= 56);  // a few seconds
    }
    for (int i = 0; i < kRunnerCount; ++i) {
      // Each runner's share of the 20 000 races must be within 1.5 points of its chance.
      QVERIFY2(std::abs(wins[i] * 100.0 / races - kRunners[i].chance) < 1.5, kRunners[i].name);
    }
    QCOMPARE(WinnerFor(42), WinnerFor(42));
  }

  void PersonBetsWatchesAndCollects() {
    TestFolder folder;
    const unsigned seed = 42;
    const int winner = WinnerFor(seed);
    // The seed's winner and then the next runner, so one run wins and one loses.
    for (int pick : {winner, (winner + 1) % kRunnerCount}) {  // a win and a loss
      Visit(1, true, 60000);
      QString result;
      Call(seed, [&](QWidget* d) {
        auto* runner = d->findChild<QRadioButton*>(QStringLiteral("runner%1").arg(pick + 1));
        // Clicks near the button's left edge.
        QTest::mouseClick(runner, Qt::LeftButton, {}, QPoint(8, runner->height() / 2));
        Type(d, "4000");
        // Return in the stake box presses the default Start button.
        QTest::keyClick(d->findChild<QSpinBox*>("stake"), Qt::Key_Return);
        QTest::qWait(RaceDialog::kTickMs * 10);
        Snapshot(d, "racetrack_running");
        QTest::keyClick(d, Qt::Key_Escape);  // the race runs to its end
        QVERIFY(d->isVisible());
        QVERIFY(QTest::qWaitFor([d] { return d->findChild<QPushButton*>("leave")->isEnabled(); },
                                10000));
        result = d->findChild<QLabel*>("message")->text();
        Snapshot(d, "racetrack_finished");
        // Return presses Leave, which rejects; Win must still hold the settled result.
        QTest::keyClick(d, Qt::Key_Return);
      });
      QCOMPARE(Win(), Settle({pick, 4000}, winner));
      QVERIFY(result.contains(QString::fromUtf8(kRunners[winner].name)));
    }
  }

  void BadStakesAreRefusedAndLeavingBetsNothing() {
    TestFolder folder;
    Visit(2, false, 3000);
    Call(1, [](QWidget* d) {
      // 3100 exceeds the cash of 3000, 250 is not whole hundreds, and 0 is below 100. Each leaves
      // Start enabled, which shows that no race began.
      for (const char* bad : {"3100", "250", "0"}) {
        Type(d, bad);
        QTest::keyClick(d->findChild<QSpinBox*>("stake"), Qt::Key_Return);
        QVERIFY2(d->findChild<QPushButton*>("start")->isEnabled(), bad);  // no race
        QVERIFY(!d->findChild<QLabel*>("message")->text().isEmpty());
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    // Leaving without a bet must overwrite the stale 777 with 0.
    QCOMPARE(Win(), 0);

    Visit(1, false, 0);  // the surprise race comes whatever the cash
    Call(1, [](QWidget* d) {
      QVERIFY(!d->findChild<QPushButton*>("start")->isEnabled());
      // With Start disabled, Leave is the default, so Return closes the dialog.
      QTest::keyClick(d, Qt::Key_Return);
    });
    QCOMPARE(Win(), 0);
  }

  void ComputerBetsByItselfAndCloses() {
    TestFolder folder;
    Visit(2, true, 87000);
    QElapsedTimer clock;
    clock.start();
    Call(5, [](QWidget* d) {
      // The dialog closes itself; act only schedules a snapshot after the computer has bet.
      QTimer::singleShot(RaceDialog::kThinkMs + 1500, d,
                         [d] { Snapshot(d, "racetrack_computer"); });
    });
    QVERIFY(clock.elapsed() < 10000);
    // Cash of 87 000 makes the computer stake 8 700 on runner 0.
    QCOMPARE(Win(), Settle(ComputerBet(87000), WinnerFor(5)));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Visit(1, false, 20000);
    WhenModalShown([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Loads the built module from KAP_MODULES_DIR and calls it by ModuleId, as the game does.
    // Escape rejects the dialog before any bet.
    BindModule(ModuleId::RaceTrack, KAP_MODULES_DIR).Call(ModuleId::RaceTrack, 0);
    QCOMPARE(Win(), 0);
  }
};

QTEST_MAIN(RaceTrackTest)
#include "racetrack_tests.moc"
