// The question before a person's irreversible commands, in the game window
// over a headless game (offscreen platform).
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/board.h"
#include "shell/tests/box_answerer.h"
#include "shell/tests/window_fixture.h"

namespace kap::shell::testing {

namespace {

// Player 1 holds the first group whole and stands on its first firm.
int GiveMonopolyToPlayerOne(WindowFixture& f) {
  // Sets the state by hand rather than through play: every cell of group 1 belongs to player 1,
  // the group is marked as a monopoly, and player 1's token and stand group are on its first cell.
  Engine& engine = GameDriver(f.GetGame()).GetEngine();
  GameState& state = engine.State();
  const int group = 1;
  for (int cell : GroupCells(group)) state.CellState[cell] = 1;
  state.GroupMonopoly[group] = 1;
  state.Position[1] = GroupCells(group)[0];
  state.StandGroup[1] = group;
  // Without these two refreshes, the sell-monopoly image would still show the state from before
  // the writes.
  GameDriver(f.GetGame()).Actions().RefreshActionPanel();
  f.Window().Refresh();
  return group;
}

// Both the game state and the display model are compared, so a declined command must change
// neither the game's data nor what is shown.
struct Snapshot {
  GameState state;
  DisplayModel display;
};

Snapshot Take(WindowFixture& f) {
  return {f.GetGame().State(), f.GetGame().Display()};
}

}  // namespace

class ConfirmTest : public QObject {
  Q_OBJECT
 private slots:
  void FinishDeclinedLeavesTheGame() {
    // Covers every way of declining: the Нет button, Escape, Enter, and Нет after the Ctrl+F
    // shortcut. Enter must also leave the game, so the box's default button must not be Да.
    const struct {
      Answer answer;
      bool by_key;  // Ctrl+F instead of the button
    } cases[] = {
        {Answer::No, false},
        {Answer::Escape, false},
        {Answer::Enter, false},
        {Answer::No, true},
    };
    for (const auto& c : cases) {
      // Each case gets a fresh fixture, so one case's answer cannot leave a box or changed state
      // for the next.
      WindowFixture f;
      f.StartTwoPeople();
      f.Throw(1, 3);
      const Snapshot before = Take(f);
      BoxAnswerer answerer(c.answer);
      if (c.by_key) {
        f.Window().activateWindow();
        // A key click reaches the shortcut only once the window is active, so the test waits for
        // that before pressing Ctrl+F.
        QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
        QTest::keyClick(&f.Window(), Qt::Key_F, Qt::ControlModifier);
      } else {
        f.Window().Bar()->Button(layout::BarItem::Finish)->click();
      }
      // Exactly one question per command, and the caption shows it was the finish question.
      QCOMPARE(answerer.asked, 1);
      QCOMPARE(answerer.caption, QStringLiteral("Завершить игру"));
      QVERIFY(f.GetGame().State() == before.state);
      QVERIFY(f.GetGame().Display() == before.display);
    }
  }

  void FinishAcceptedEndsTheGame() {
    for (const bool by_key : {false, true}) {
      WindowFixture f;
      f.StartTwoPeople();
      // The intro panel, hidden before and shown after, is what shows the game was finished.
      QVERIFY(!f.GetGame().Display().intro_panel_visible);
      BoxAnswerer answerer(Answer::Yes);
      if (by_key) {
        f.Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
        QTest::keyClick(&f.Window(), Qt::Key_F, Qt::ControlModifier);
      } else {
        f.Window().Bar()->Button(layout::BarItem::Finish)->click();
      }
      QCOMPARE(answerer.asked, 1);
      QVERIFY(f.GetGame().Display().intro_panel_visible);
    }
  }

  void FinishOutsideAGameAsksNothing() {
    WindowFixture f;  // the intro panel: there is no game to lose
    BoxAnswerer answerer(Answer::No);
    f.Window().RunCommand(Command::Finish);
    // A short wait gives the answerer's zero-delay polling a chance to see any box that would have
    // opened.
    QTest::qWait(20);
    QCOMPARE(answerer.asked, 0);
    QVERIFY(f.GetGame().Display().intro_panel_visible);
  }

  void SellMonopolyDeclinedLeavesEverything() {
    for (const Answer answer : {Answer::No, Answer::Escape, Answer::Enter}) {
      WindowFixture f;
      f.StartTwoPeople();
      GiveMonopolyToPlayerOne(f);
      // Confirms the setup worked before relying on it: player 1's sell image must be enabled.
      QVERIFY(f.Window().Board()->Image(1, Action::SellMonopoly)->isEnabled());
      const Snapshot before = Take(f);
      BoxAnswerer answerer(answer);
      QTest::mouseClick(f.Window().Board()->Image(1, Action::SellMonopoly), Qt::LeftButton);
      QCOMPARE(answerer.asked, 1);
      QCOMPARE(answerer.caption, QStringLiteral("Продать монополию"));
      QVERIFY(f.GetGame().State() == before.state);
      QVERIFY(f.GetGame().Display() == before.display);
    }
  }

  void SellMonopolyAcceptedSells() {
    for (const bool by_key : {false, true}) {
      WindowFixture f;
      f.StartTwoPeople();
      const int group = GiveMonopolyToPlayerOne(f);
      const Money cash = f.GetGame().State().Cash[1];
      BoxAnswerer answerer(Answer::Yes);
      if (by_key) {
        f.Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
        // Plain key 5 must reach the same question as clicking the image.
        QTest::keyClick(&f.Window(), Qt::Key_5);
      } else {
        QTest::mouseClick(f.Window().Board()->Image(1, Action::SellMonopoly), Qt::LeftButton);
      }
      QCOMPARE(answerer.asked, 1);
      // A sale returns every cell of the group to state 0 and raises player 1's cash.
      for (int cell : GroupCells(group)) QCOMPARE(f.GetGame().State().CellState[cell], 0);
      QVERIFY(f.GetGame().State().Cash[1] > cash);
    }
  }

  // The meanwhile hook runs while the box is open and before Да is clicked, so each command must
  // check the game again after the answer.
  void AYesForAGameThatMovedOnDoesNothing() {
    {
      WindowFixture f;
      f.StartTwoPeople();
      Engine& engine = GameDriver(f.GetGame()).GetEngine();
      BoxAnswerer answerer(Answer::Yes);
      // The final count ran out while the question was open.
      answerer.meanwhile = [&] { engine.Display().winner_panel.visible = true; };
      f.Window().RunCommand(Command::Finish);
      QCOMPARE(answerer.asked, 1);
      QVERIFY(!f.GetGame().Display().intro_panel_visible);
    }
    {
      WindowFixture f;
      f.StartTwoPeople();
      const int group = GiveMonopolyToPlayerOne(f);
      Engine& engine = GameDriver(f.GetGame()).GetEngine();
      BoxAnswerer answerer(Answer::Yes);
      // The token stands on another firm of the group by the time of the answer.
      answerer.meanwhile = [&] { engine.State().Position[1] = GroupCells(group)[1]; };
      QTest::mouseClick(f.Window().Board()->Image(1, Action::SellMonopoly), Qt::LeftButton);
      QCOMPARE(answerer.asked, 1);
      for (int cell : GroupCells(group)) QCOMPARE(f.GetGame().State().CellState[cell], 1);
    }
  }

  void ARefusedClickAsksNothing() {
    // The other player's image and a grey image are refused by the door
    // without a word; no question comes before that.
    WindowFixture f;
    f.StartTwoPeople();
    GiveMonopolyToPlayerOne(f);
    const Snapshot before = Take(f);
    BoxAnswerer answerer(Answer::Yes);
    // Clicks player 2's image while player 1 holds the monopoly. The click is refused before any
    // question is asked.
    f.Window().Board()->Image(2, Action::SellMonopoly)->click();
    QTest::qWait(20);
    QCOMPARE(answerer.asked, 0);
    QVERIFY(f.GetGame().State() == before.state);
  }
};

}  // namespace kap::shell::testing

QTEST_MAIN(kap::shell::testing::ConfirmTest)
#include "confirm_irreversible_test.moc"
