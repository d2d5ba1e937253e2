// The real game program (window, rules, computer) with the real loan desk and
// card room libraries bound from the program folder: loans taken and repaid
// and a visit to the card room, for a person and for the computer. The other
// modules are stand-ins that answer as a player who declines would.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "bridge/module_binding.h"
#include "computer/game.h"
#include "modules/common/testing/dialog_actions.h"
#include "modules/common/testing/module_harness.h"
#include "shell/program.h"

namespace {

using kap::ModuleId;
using kap::modules::testing::GameKey;

// A private program folder with the built pictures and records table.
class GameFolder : public kap::modules::testing::ProgramFolder {
 public:
  GameFolder() {
    namespace fs = std::filesystem;
    const fs::path here = Path().toStdString();
    fs::create_directory_symlink(fs::path(KAP_PROGRAM_DIR) / "imgs", here / "imgs");
    fs::copy(fs::path(KAP_PROGRAM_DIR) / "saves", here / "saves", fs::copy_options::recursive);
  }
};

class MixedModules : public kap::ModuleCaller {
 public:
  explicit MixedModules(bool computer)
      : real_(kap::BoundModules::Bind(KAP_PROGRAM_DIR,
                                      std::span<const kap::ModuleSpec>(kap::kModules.data(), 3))),
        computer_(computer) {}

  void Call(ModuleId id, std::uint32_t owner) override {
    if (kap::SpecOf(id).delivered) {
      real_.Call(id, owner);
      return;
    }
    GameKey key;
    kap::GameStore& store = key.store;
    switch (id) {
      case ModuleId::NewGameBox:
        store.WriteFlag("Computer", computer_);
        store.WriteText("Mon1", "Анна");
        store.WriteText("Mon2", computer_ ? "Компьютер" : "Борис");
        store.WriteInt("Dice", 0);
        break;
      case ModuleId::CardWin:
        store.WriteInt("Casino", stake > 0 ? 1 : 0);
        if (stake > 0) store.WriteInt("Stavka", stake);
        stake = 0;
        break;
      case ModuleId::RaceTrack:
        store.WriteInt("Win", 0);
        break;
      case ModuleId::Racketeer:
        store.WriteInt("Obrok", 0);
        break;
      case ModuleId::StrongBox:
        store.WriteInt("SafPutOut1", 0);
        store.WriteInt("SafPutOut2", 0);
        break;
      case ModuleId::PayOver:
        store.WriteInt("MoneyToCompetitor", 0);
        break;
      case ModuleId::SwapDesk:
        store.WriteInt("exchng", 0);
        break;
      default:
        break;
    }
  }

  int stake = 0;  // the casino dialog's stake for the next casino cell; 0 declines

 private:
  kap::BoundModules real_;
  bool computer_;
};

kap::shell::WindowServices Services() {
  kap::shell::WindowServices services;
  services.exit_process = [](int) {};
  services.tray_available = [] { return false; };
  services.open_with_shell = [](const QString&) {};
  services.launch_multiplayer = [] { return false; };
  return services;
}

using kap::modules::testing::Find;

// The whole game runs around the dialogs here: allow them longer to appear.
constexpr int kDialogTimeoutMs = 20000;

// Acts on the next module dialog once `ready` holds (the card room's pauses
// run local event loops); a failed check inside closes it.
void WhenReady(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> act) {
  kap::modules::testing::WhenModalReady(std::move(ready), std::move(act), kDialogTimeoutMs);
}

void WhenShown(std::function<void(QWidget*)> act) {
  kap::modules::testing::WhenDialogShown(std::move(act), kDialogTimeoutMs);
}

// The casino's stake settles as the room's result: lost, won, or twenty-one.
bool CasinoSettled(kap::Money change, kap::Money stake) {
  return change == -stake || change == stake || change == stake * 3 / 2;
}

}  // namespace

class GameScenarioTest : public QObject {
  Q_OBJECT

 private slots:
  void person();
  void computer();
};

void GameScenarioTest::person() {
  GameFolder folder;
  MixedModules modules(false);
  kap::shell::Program program(modules, {}, nullptr);
  QVERIFY(program.CreateMainWindow(Services()));
  kap::Game& game = program.GetGame();
  game.ClickStart();
  QTest::qWait(300);  // the window's publications run, as before any click
  const kap::GameState& state = game.State();
  QCOMPARE(state.ActivePlayer, 1);
  const kap::Money cash = state.Cash[1];

  // Player 1 clicks "take a loan" and picks 110000 with the keys.
  WhenShown([](QWidget* dialog) {
    QCOMPARE(dialog->objectName(), QStringLiteral("LoanDesk"));
    QVERIFY(dialog->parentWidget() != nullptr);  // owned by the main window
    auto* list = Find<QListWidget>(dialog, "sizes");
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Return);
  });
  game.Click(1, kap::Action::TakeLoan);
  QCOMPARE(state.LoanActive[1], 1);
  QCOMPARE(state.LoanAmount[1], 110000);
  QCOMPARE(state.Cash[1], cash + 110000);

  // Then repays everything at once.
  const kap::Money owed = state.LoanOwed[1];
  const kap::Money before = state.Cash[1];
  WhenShown([](QWidget* dialog) {
    QTest::mouseClick(Find<QPushButton>(dialog, "payAll"), Qt::LeftButton);
  });
  game.Click(1, kap::Action::Repay);
  QCOMPARE(state.LoanActive[1], 0);
  QCOMPARE(state.Cash[1], before - owed);

  // Player 1 stops on a casino cell and plays: two cards, then stands.
  {
    GameKey key;
    key.store.WriteInt("Win21speed", 0);
  }
  kap::Engine& engine = kap::GameDriver(game).GetEngine();
  engine.State().Position[1] = 10;
  modules.stake = 10000;
  const kap::Money at_casino = state.Cash[1];
  WhenReady(
      [](QWidget* dialog) {
        auto* deck = dialog->findChild<QPushButton*>(QStringLiteral("deck"));
        return deck != nullptr && deck->isEnabled();
      },
      [](QWidget* dialog) {
        QTest::mouseClick(Find<QPushButton>(dialog, "deck"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(dialog, "deck"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(dialog, "stand"), Qt::LeftButton);
        QVERIFY(Find<QPushButton>(dialog, "exit")->isEnabled());
        QTest::mouseClick(Find<QPushButton>(dialog, "exit"), Qt::LeftButton);
      });
  engine.ResolveLanding(1);
  QVERIFY2(CasinoSettled(state.Cash[1] - at_casino, 10000),
           qPrintable(QString::number(state.Cash[1] - at_casino)));
}

void GameScenarioTest::computer() {
  GameFolder folder;
  MixedModules modules(true);
  kap::shell::Program program(modules, {}, nullptr);
  QVERIFY(program.CreateMainWindow(Services()));
  kap::Game& game = program.GetGame();
  game.ClickStart();
  QTest::qWait(300);  // the window's publications run, as before any click
  const kap::GameState& state = game.State();
  QCOMPARE(state.VsComputer, 1);
  kap::PlayerActions& actions = kap::GameDriver(game).Actions();

  // The computer asks for a loan with no plan: the desk steps to the first
  // size that lifts its cash above 50000 and takes it, with nobody's input.
  // Its throw follows, as after any loan of the computer's.
  actions.TakeLoan(2);
  QCOMPARE(state.LoanActive[2], 1);
  QCOMPARE(state.LoanAmount[2], 50000);

  // Its repayment in mode 0: everything at once.
  actions.Repay(2);
  QCOMPARE(state.LoanActive[2], 0);

  // The computer stops on a casino cell: the room plays its hand and closes
  // by itself.
  {
    GameKey key;
    key.store.WriteInt("Win21speed", 0);
  }
  kap::Engine& engine = kap::GameDriver(game).GetEngine();
  engine.State().Position[2] = 35;
  engine.State().ActivePlayer = 2;
  {
    GameKey key;
    key.store.WriteInt("Gamer", 2);
  }
  modules.stake = 10000;
  const kap::Money at_casino = state.Cash[2];
  engine.ResolveLanding(2);
  QVERIFY2(CasinoSettled(state.Cash[2] - at_casino, 10000),
           qPrintable(QString::number(state.Cash[2] - at_casino)));
}

QTEST_MAIN(GameScenarioTest)
#include "game_scenario_test.moc"
