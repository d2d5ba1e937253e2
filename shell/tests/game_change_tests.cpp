// The window's commands against what it shows, and changes of game against
// the earlier game's timers.
#include "shell/tests/game_change_tests.h"

#include <sqlite3.h>

#include <QTest>
#include <fstream>

#include "core/sounds.h"
#include "shell/tests/box_answerer.h"
#include "shell/tests/window_fixture.h"

namespace kap::shell::testing {

namespace {

using layout::BarItem;

// Screen is which panel the window shows when a command is given. Means is how the command reaches
// the window.
enum class Screen { Intro, Game, Winner };
enum class Means { Mouse, Key, Deferred };

// These names are used only in failure messages.
const char* Name(Screen s) {
  return s == Screen::Intro ? "intro" : s == Screen::Game ? "game" : "winner";
}
const char* Name(Means m) {
  return m == Means::Mouse ? "mouse" : m == Means::Key ? "key" : "deferred";
}

Engine& EngineOf(WindowFixture& f) {
  return GameDriver(f.GetGame()).GetEngine();
}

void ShowScreen(WindowFixture& f, Screen screen) {
  // A listed save offers the load and delete buttons between games.
  std::ofstream("saves/SaveList.slt") << "Партия\r\n";
  // Every screen starts from a running two-player game. Intro finishes it with ClickFinish, Winner
  // bankrupts player 2 inside an engine entry, and Game leaves it as it is.
  f.StartTwoPeople();
  if (screen == Screen::Intro) {
    f.GetGame().ClickFinish();
  } else if (screen == Screen::Winner) {
    Engine& engine = EngineOf(f);
    engine.Entry([&] { engine.Bankruptcy(2); });
  }
  // Refreshes so the bar buttons' enabled states match the new panel before the caller checks
  // them.
  f.Window().Refresh();
}

// Counts the recorded module calls that carry the given id.
int Calls(WindowFixture& f, ModuleId id) {
  int n = 0;
  for (const auto& call : f.game->modules->calls) n += call.id == id ? 1 : 0;
  return n;
}

// Something only the command does: its dialog opens, or the intro returns.
int Ran(WindowFixture& f, Command command) {
  // Start, Save, Load and Delete are recognised by the module each opens; Load and Delete share
  // the slot picker. Finish, the default case, is recognised by the back-to-intro sound.
  switch (command) {
    case Command::Start:
      return Calls(f, ModuleId::NewGameBox);
    case Command::Save:
      return Calls(f, ModuleId::SlotWriter);
    case Command::Load:
    case Command::Delete:
      return Calls(f, ModuleId::SlotPicker);
    default:
      break;
  }
  int n = 0;
  // Adds a bool, so each played back-to-intro sound counts as one.
  for (const auto& played : f.game->sound.played) n += played.file == sounds::kBackToIntro;
  return n;
}

void Give(WindowFixture& f, Command command, Means means) {
  // Maps each command to its bar item and Ctrl shortcut. at() throws for any command missing from
  // the map.
  static const std::map<Command, std::pair<BarItem, Qt::Key>> controls = {
      {Command::Start, {BarItem::Start, Qt::Key_N}},
      {Command::Save, {BarItem::Save, Qt::Key_S}},
      {Command::Load, {BarItem::Load, Qt::Key_O}},
      {Command::Delete, {BarItem::Delete, Qt::Key_D}},
      {Command::Finish, {BarItem::Finish, Qt::Key_F}},
  };
  const auto [item, key] = controls.at(command);
  switch (means) {
    case Means::Mouse:
      QTest::mouseClick(f.Window().Bar()->Button(item), Qt::LeftButton);
      break;
    case Means::Key:
      QTest::keyClick(&f.Window(), key, Qt::ControlModifier);
      break;
    case Means::Deferred: {
      // Given while a handler runs: queued, and run when it returns.
      Engine& engine = EngineOf(f);
      // Giving the command inside an engine entry sends it down the deferred path instead of
      // running it at once.
      engine.Entry([&] { f.Window().RunCommand(command); });
      break;
    }
  }
}

}  // namespace

void CommandDoorTest::EachCommandRunsExactlyWhenItsButtonIsOffered() {
  // What each screen offers, as the person sees it.
  const struct {
    Screen screen;
    Command command;
    bool offered;
  } cases[] = {
      {Screen::Intro, Command::Start, true},    {Screen::Intro, Command::Save, false},
      {Screen::Intro, Command::Load, true},     {Screen::Intro, Command::Delete, true},
      {Screen::Intro, Command::Finish, false},  {Screen::Game, Command::Start, false},
      {Screen::Game, Command::Save, true},      {Screen::Game, Command::Load, false},
      {Screen::Game, Command::Delete, true},    {Screen::Game, Command::Finish, true},
      {Screen::Winner, Command::Start, false},  {Screen::Winner, Command::Save, false},
      {Screen::Winner, Command::Load, false},   {Screen::Winner, Command::Delete, false},
      {Screen::Winner, Command::Finish, false},
  };
  // Each case runs by all three means, each in a fresh fixture, so the 15 cases give 45 runs.
  for (const auto& c : cases) {
    for (Means means : {Means::Mouse, Means::Key, Means::Deferred}) {
      WindowFixture f;
      ShowScreen(f, c.screen);
      if (means == Means::Key) {
        f.Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
      }
      const QString what = QStringLiteral("%1 on %2 by %3")
                               .arg(int(c.command))
                               .arg(QString::fromUtf8(Name(c.screen)))
                               .arg(QString::fromUtf8(Name(means)));
      const auto button =
          f.Window().Bar()->Button(c.command == Command::Start    ? BarItem::Start
                                   : c.command == Command::Save   ? BarItem::Save
                                   : c.command == Command::Load   ? BarItem::Load
                                   : c.command == Command::Delete ? BarItem::Delete
                                                                  : BarItem::Finish);
      // The button's enabled state is checked against the table first, so a mismatch there is
      // reported before the command is given.
      QVERIFY2(button->isEnabled() == c.offered, qPrintable(what));
      // The state, the run count and the sound count are taken before the command, for comparison
      // afterwards.
      const GameState before = f.GetGame().State();
      const int ran = Ran(f, c.command);
      const std::size_t sounds = f.game->sound.played.size();
      {
        // Finishing a running game asks first; the person says Да.
        BoxAnswerer yes(Answer::Yes);
        // The answerer lives only in this block, so it stops polling before the checks below.
        Give(f, c.command, means);
        // Only finishing a game in progress asks. A refused Finish, or any other command, must
        // show no box.
        const bool asks = c.offered && c.command == Command::Finish && c.screen == Screen::Game;
        QVERIFY2(yes.asked == (asks ? 1 : 0), qPrintable(what));
      }
      // An offered command runs exactly once; a grey one does not run at all.
      QVERIFY2(Ran(f, c.command) == ran + (c.offered ? 1 : 0), qPrintable(what));
      if (!c.offered) {
        // A grey button is a promise: nothing changes, and nothing sounds.
        QVERIFY2(f.GetGame().State() == before, qPrintable(what));
        QVERIFY2(f.game->sound.played.size() == sounds, qPrintable(what));
      }
    }
  }
}

void CommandDoorTest::SwitchKeysFollowTheirSwitches() {
  // The switches are grey until a game starts: their keys do nothing then.
  for (const bool playing : {false, true}) {
    WindowFixture f;
    if (playing) f.StartTwoPeople();
    f.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
    QTest::keyClick(&f.Window(), Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(&f.Window(), Qt::Key_B, Qt::ControlModifier);
    const DisplayModel& m = f.GetGame().Display();
    // Ctrl+M and Ctrl+B toggle music and board animation, so both end up on only when a game was
    // playing. Only then does "music on" appear in the events.
    QCOMPARE(m.music, playing);
    QCOMPARE(m.board_animation, playing);
    const std::vector<std::string> music_on{"music on"};
    QCOMPARE(f.events, playing ? music_on : std::vector<std::string>{});
  }
}

void CommandDoorTest::ADeferredCommandIsAskedAgainWhenItRuns() {
  // Queued while offered; the game ends before the queue runs.
  for (Command command : {Command::Save, Command::Finish, Command::Delete}) {
    WindowFixture f;
    ShowScreen(f, Screen::Game);
    Engine& engine = EngineOf(f);
    const int ran = Ran(f, command);
    BoxAnswerer yes(Answer::Yes);  // finishing a running game asks first
    // Within one entry the command is queued and then player 2 goes bankrupt. By the time the
    // queue runs, the command is no longer offered and must not run.
    engine.Entry([&] {
      f.Window().RunCommand(command);
      engine.Bankruptcy(2);
    });
    QVERIFY2(Ran(f, command) == ran, qPrintable(QString::number(int(command))));
    // A still-visible winner panel shows the queued Finish did not take the window to the intro.
    QVERIFY(f.GetGame().Display().winner_panel.visible);
  }
  // Two clicks on the winner panel queued: the first finishes, the second
  // finds no panel and does not finish the next game.
  WindowFixture f;
  ShowScreen(f, Screen::Winner);
  Engine& engine = EngineOf(f);
  // Queues two winner-panel clicks and a Finish in one entry. A count of exactly one finish shows
  // that neither the second click nor the grey Finish acted on the intro the first click returned
  // to.
  engine.Entry([&] {
    f.GetGame().ClickWinnerPanel();
    f.GetGame().ClickWinnerPanel();
    f.GetGame().ClickFinish();  // grey over the winner panel
  });
  QCOMPARE(Ran(f, Command::Finish), 1);
  QVERIFY(f.GetGame().Display().intro_panel_visible);
}

namespace {

// Before is the moment of the change: the plain final phase, while die 1 still rolls, or while the
// window is hidden. Change is what replaces the running game.
enum class Before { FinalPhase, DiceRolling, InTray };
enum class Change { NewGame, LoadedGame, Winner, Finished };

void MakeChange(WindowFixture& f, Change change) {
  Engine& engine = EngineOf(f);
  switch (change) {
    case Change::NewGame:
      // The new-game dialog's answer is queued before the call, naming two people and no computer.
      f.game->modules->QueueAnswer(ModuleId::NewGameBox, {{"Computer", 0},
                                                          {"Mon1", std::string("Вера")},
                                                          {"Mon2", std::string("Глеб")},
                                                          {"Dice", 0}});
      engine.Entry([&] { engine.StartNewGame(); });
      break;
    case Change::LoadedGame:
      // Picks the slot saved as "early" before the final phase.
      f.game->modules->QueueAnswer(ModuleId::SlotPicker, {{"LoadGame", std::string("early.sav")}});
      engine.Entry([&] { engine.SpeedButton4Click(); });
      break;
    case Change::Winner:
      engine.Entry([&] { engine.Bankruptcy(2); });
      break;
    case Change::Finished:
      engine.Entry([&] { engine.EndGameByUser(); });
      break;
  }
}

}  // namespace

void GameChangeTest::EveryChangeLeavesNoTimerOfTheEarlierGame() {
  // The thrown dice's and the lottery's rolling timers, all of which must be stopped after any
  // change.
  const TimerId dice[] = {TimerId::Die1Roll, TimerId::Die2Roll, TimerId::Lottery1Roll,
                          TimerId::Lottery2Roll};
  // All 12 pairs of moment and change run, each in a fresh fixture.
  for (Before before : {Before::FinalPhase, Before::DiceRolling, Before::InTray}) {
    for (Change change : {Change::NewGame, Change::LoadedGame, Change::Winner, Change::Finished}) {
      const QString what = QStringLiteral("before %1, change %2").arg(int(before)).arg(int(change));
      WindowFixture f;
      f.StartTwoPeople();
      Engine& engine = EngineOf(f);
      // A game saved before its final phase, to be loaded later.
      f.game->modules->QueueAnswer(ModuleId::SlotWriter, {{"SaveGame", std::string("early")}});
      // SpeedButton3Click takes the queued slot-writer answer, so the save named "early" is
      // written here.
      engine.Entry([&] { engine.SpeedButton3Click(); });
      // Thirty firms bought is set before the final phase starts. The countdown timer running
      // afterwards confirms the phase began.
      engine.State().FirmsBought = 30;
      engine.Entry([&] { engine.StartFinalPhase(); });
      QVERIFY2(f.game->clock.TimerRunning(TimerId::FinalCountdown), qPrintable(what));
      if (before == Before::DiceRolling) {
        // The change comes while the thrown die still rolls.
        bool changed = false;
        // The hook runs on every clock wait. The flag makes the change happen once, at the first
        // wait while die 1 rolls.
        f.game->clock.on_wait = [&] {
          if (changed || !f.game->clock.TimerRunning(TimerId::Die1Roll)) return;
          changed = true;
          MakeChange(f, change);
        };
        f.Throw(1, 3);
        f.game->clock.on_wait = nullptr;
        // Fails if the throw finished without die 1 rolling during any wait.
        QVERIFY2(changed, qPrintable(what));
      } else if (before == Before::InTray) {
        // SpeedButton2Click hides the window. The change happens while it is hidden, and N1Click
        // is called afterwards.
        f.Window().SpeedButton2Click();
        QVERIFY(!f.Window().isVisible());
        MakeChange(f, change);
        f.Window().N1Click();
      } else {
        MakeChange(f, change);
      }
      f.Window().Refresh();
      // Only a new or loaded game leaves a game running, so only then should the game clock run.
      const bool playing = change == Change::NewGame || change == Change::LoadedGame;
      QVERIFY2(!f.game->clock.TimerRunning(TimerId::FinalCountdown), qPrintable(what));
      QVERIFY2(!f.GetGame().Display().countdown_label.visible, qPrintable(what));
      QVERIFY2(f.game->clock.TimerRunning(TimerId::GameClock) == playing, qPrintable(what));
      for (TimerId die : dice) QVERIFY2(!f.game->clock.TimerRunning(die), qPrintable(what));
      // An hour on: the new game is still on, the ended one still ended.
      const std::size_t boxes = f.game->dialogs.boxes.size();
      const bool winner = f.GetGame().Display().winner_panel.visible;
      // Pumps 2 * 3600 * 1000 ms of clock time. Any timer left from the earlier game would fire
      // and change the winner panel or add a box.
      f.game->clock.PumpingDelay(2 * 3600 * 1000);
      QVERIFY2(f.GetGame().Display().winner_panel.visible == winner, qPrintable(what));
      QVERIFY2(f.game->dialogs.boxes.size() == boxes, qPrintable(what));
    }
  }
}

void GameChangeTest::AStoreFailingOnEveryTickGivesOneErrorBox() {
  WindowFixture f;
  f.StartTwoPeople();
  // Another program takes the values' table away under the running game.
  sqlite3* other = nullptr;
  // Opens a second connection to the same store file, by its name in the working directory.
  QCOMPARE(sqlite3_open(kStoreFileName, &other), SQLITE_OK);
  QCOMPARE(
      sqlite3_exec(other, "ALTER TABLE store_values RENAME TO taken", nullptr, nullptr, nullptr),
      SQLITE_OK);
  // Thirty seconds of ticks all fail against the renamed table, yet only one error box may appear.
  f.game->clock.PumpingDelay(30000);
  int errors = 0;
  for (const auto& box : f.game->dialogs.boxes) errors += box.error ? 1 : 0;
  QCOMPARE(errors, 1);
  // Given back, the ticks work again; another fault is shown again, once.
  QCOMPARE(
      sqlite3_exec(other, "ALTER TABLE taken RENAME TO store_values", nullptr, nullptr, nullptr),
      SQLITE_OK);
  // Five more seconds with the table back let a tick write again, so the stored NAL1 matches
  // player 1's cash.
  f.game->clock.PumpingDelay(5000);
  GameStore check;
  check.OpenGameStore(false);
  QCOMPARE(check.ReadInt("NAL1"), f.GetGame().State().Cash[1]);
  sqlite3_close(other);
  // The window still closes, the desktop given back first.
  f.Window().close();
  // Closing restores the desktop first, then exits with code 4, in that order.
  const std::vector<std::string> expected{"restore", "exit 4"};
  QCOMPARE(f.events, expected);
}

}  // namespace kap::shell::testing
