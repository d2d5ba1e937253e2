// "Статистика партии" over a game played in the window, on the offscreen
// platform: what the chart and the lists show, and F5 opening it.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "shell/bottom_bar.h"
#include "shell/chance_worker.h"
#include "shell/line_chart.h"
#include "shell/program.h"
#include "shell/stats_window.h"
#include "shell/tests/window_fixture.h"
#include "sim/person_policy.h"
#include "stats/game_stats.h"
#include "testing/scripted_modules.h"

namespace kap::shell::testing {

namespace {

// The window polls the worker after every refresh; headless, nothing
// refreshes, so a timer stands in for the window.
std::unique_ptr<QTimer> PollAtRefreshes(ChanceWorker& worker) {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, &worker, &ChanceWorker::Poll);
  timer->start(50);
  return timer;
}

}  // namespace

class StatsWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void ItShowsTheFiguresOfEveryTurnAndWhatMovedThem() {
    WindowFixture f;
    stats::GameStats stats;
    f.GetGame().AddObserver(&stats);
    f.StartTwoPeople();
    f.Throw(1, 3);
    f.Throw(2, 2);
    QTest::mouseClick(f.Window().Board()->Image(1, Action::Buy), Qt::LeftButton);
    StatsWindow window(f.GetGame(), stats, &f.Window());
    window.resize(900, 700);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Статистика партии"));
    // The pointer over the last turn names its figures: Ritter Sport bought.
    LineChart* chart = window.MoneyChart();
    const QPoint right(chart->width() - 14, chart->height() / 2);
    QMouseEvent move(QEvent::MouseMove, right, chart->mapToGlobal(right), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QCOMPARE(chart->PointedTurn(), 3);
    const QString text = chart->PointerText(3);
    QVERIFY2(text.contains(QStringLiteral("капитал: 20")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("наличные: 230")), qPrintable(text));
    QVERIFY2(window.ChangesText().contains(QStringLiteral("ход 3: +20")),
             qPrintable(window.ChangesText()));
    QVERIFY(window.ChangesText().contains(QStringLiteral("покупка")));
    QVERIFY2(window.LuckText().contains(QStringLiteral("кубик: 3 за 1 бросков")),
             qPrintable(window.LuckText()));
    // It follows the game while open.
    f.Throw(2, 1);
    window.Refresh();
    QVERIFY(window.LuckText().contains(QStringLiteral("кубик: 3 за 2 бросков")));
  }
  void TheHelperWorksOutEveryHandOverTheSameWayTwice() {
    const QString helper = QStringLiteral(KAP_PROGRAM_FOLDER "/kapitalia-chances");
    WindowFixture f;
    stats::GameStats stats(/*keep_positions=*/true);
    f.GetGame().AddObserver(&stats);
    f.StartTwoPeople();
    f.Throw(1, 3);
    f.Throw(2, 2);
    // Few playouts: the plumbing and the seeds are under test here, and the
    // sanitizer build plays slowly.
    constexpr int kPlayouts = 4;
    ChanceWorker worker(f.GetGame(), stats, helper, nullptr, kPlayouts);
    QVERIFY(worker.HelperFound());
    const auto polling = PollAtRefreshes(worker);
    const std::size_t positions = stats.Positions().size();
    QCOMPARE(positions, std::size_t{3});
    QTRY_COMPARE_WITH_TIMEOUT(worker.Chances().size(), positions, 60000);
    for (const stats::ChancePoint& c : worker.Chances()) {
      QCOMPARE(c.playouts, kPlayouts);
      QVERIFY(c.player1 >= 0 && c.player2 >= 0 && c.player1 + c.player2 <= 1.0);
    }
    ChanceWorker again(f.GetGame(), stats, helper, nullptr, kPlayouts);
    const auto polling_again = PollAtRefreshes(again);
    QTRY_COMPARE_WITH_TIMEOUT(again.Chances().size(), positions, 60000);
    for (std::size_t i = 0; i < positions; ++i) {
      QCOMPARE(again.Chances()[i].player1, worker.Chances()[i].player1);
    }
    // The window draws them and names the turning points.
    StatsWindow window(f.GetGame(), stats, &f.Window());
    window.SetChances(worker.Chances());
    QCOMPARE(window.ChanceChart()->PointerText(2).count(QLatin1Char('%')), 2);
    // A new game starts the chances afresh.
    f.GetGame().ClickFinish();
    f.StartTwoPeople();
    QTRY_COMPARE_WITH_TIMEOUT(worker.Chances().size(), std::size_t{1}, 60000);
  }
  // For people to look at: a game of the computer against the self-play
  // person, its first sixty hand-overs played out (written to the folder in
  // KAP_SCREENSHOTS, else skipped).
  void ScreenshotOfAGame() {
    const QByteArray out = qgetenv("KAP_SCREENSHOTS");
    if (out.isEmpty()) QSKIP("no KAP_SCREENSHOTS folder");
    kap::testing::TempDir dir;
    sim::HeadlessGame game(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
    stats::GameStats stats(/*keep_positions=*/true);
    game.GetGame().AddObserver(&stats);
    sim::PersonPolicy person(game);
    game.draws.Seed(5);
    game.dice.Seed(5 ^ 0x9E3779B9u);
    game.modules->QueueAnswer(
        ModuleId::NewGameBox,
        {{"Computer", 1}, {"Mon1", "Анна"}, {"Mon2", "Компьютер"}, {"Dice", 0}});
    game.GetGame().ClickStart();
    while (stats.Positions().size() < 60) person.PlayTurn();
    ChanceWorker worker(game.GetGame(), stats,
                        QStringLiteral(KAP_PROGRAM_FOLDER "/kapitalia-chances"));
    const auto polling = PollAtRefreshes(worker);
    QTRY_COMPARE_WITH_TIMEOUT(worker.Chances().size(), std::size_t{60}, 120000);
    StatsWindow window(game.GetGame(), stats, nullptr);
    window.SetChances(worker.Chances());
    window.resize(980, 860);
    window.show();
    LineChart* chart = window.MoneyChart();
    const QPoint at(chart->width() * 2 / 3, chart->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QDir().mkpath(QString::fromLocal8Bit(out));
    QVERIFY(window.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/statistics.png")));
  }
  void F5OpensItInTheProgram() {
    kap::testing::TempDir dir;
    CopyShippedSaves();
    WriteStandInPictures(Pictures::WindowFiles());
    kap::testing::ScriptedModules modules(kStoreFileName);
    Program program(modules, {}, nullptr);
    WindowServices services;
    services.exit_process = [](int) {};
    QVERIFY(program.CreateMainWindow(services));
    QApplication::setActiveWindow(program.Window());
    QTest::keyClick(program.Window(), Qt::Key_F5);
    auto* window = program.Window()->findChild<StatsWindow*>();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QApplication::setActiveWindow(program.Window());
    QTest::keyClick(program.Window(), Qt::Key_F5);  // again: the same window, raised
    QCOMPARE(program.Window()->findChildren<StatsWindow*>().size(), 1);
    // The bottom bar's button, with its hint, does the same.
    window->hide();
    QToolButton* button = program.Window()->Bar()->Button(layout::BarItem::Statistics);
    QCOMPARE(button->toolTip(), QStringLiteral("Статистика партии (F5)"));
    button->click();
    QVERIFY(window->isVisible());
    window->hide();

    // On the winner panel a button of its own opens it; the game is not finished by it.
    auto* on_panel = program.Window()->findChild<QPushButton*>(QStringLiteral("WinnerStatsButton"));
    QVERIFY(on_panel != nullptr);
    QVERIFY(on_panel->isHidden());
    modules.QueueAnswer(ModuleId::NewGameBox,
                        {{"Computer", 0}, {"Mon1", "Ада"}, {"Mon2", "Бен"}, {"Dice", 0}});
    program.GetGame().ClickStart();
    Engine& engine = GameDriver(program.GetGame()).GetEngine();
    engine.Entry([&] { engine.Bankruptcy(2); });
    QTRY_VERIFY(on_panel->isVisible());
    QTest::mouseClick(on_panel, Qt::LeftButton);
    QVERIFY(window->isVisible());
    QVERIFY(program.GetGame().Display().winner_panel.visible);
  }
};

}  // namespace kap::shell::testing

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kap::shell::testing::StatsWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "stats_window_test.moc"
