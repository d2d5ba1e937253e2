// The window's publication at rest: ten ticks a second while anything
// changes, one a second after a second of idle ticks, and back at once on
// input, on a write to the store, or when a tick has something to do.
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "shell/qt_pacing.h"
#include "shell/store_watch.h"

namespace kap::shell::testing {

namespace {

struct CountingSink : TimerSink {
  int publications = 0;
  void OnTimer(TimerId timer) override {
    if (timer == TimerId::Publication) ++publications;
  }
};

// Publication ticks seen over `ms`.
int TicksOver(const CountingSink& sink, int ms) {
  const int before = sink.publications;
  QTest::qWait(ms);
  return sink.publications - before;
}

}  // namespace

class RestingTest : public QObject {
  Q_OBJECT
 private slots:
  void RestsWhenIdleAndWakesOnEveryChange() {
    QtPacing pacing;
    CountingSink sink;
    bool idle = true;
    pacing.SetTimerSink(&sink);
    pacing.SetPublicationIdle([&] { return idle; });
    pacing.StartTimer(TimerId::Publication, 100);
    QTRY_VERIFY_WITH_TIMEOUT(pacing.Resting(), 3000);
    QVERIFY(pacing.TimerRunning(TimerId::Publication));
    QVERIFY2(TicksOver(sink, 2100) <= 3, "once a second at rest");

    // Something for the publication to do: ten a second again.
    idle = false;
    pacing.WakeIfDue();
    QVERIFY(!pacing.Resting());
    // Five ticks would take four seconds at rest (a loaded machine only
    // delays them: the limit is generous).
    const int woken_at = sink.publications;
    QTRY_VERIFY_WITH_TIMEOUT(sink.publications - woken_at >= 5, 2500);
    QVERIFY(!pacing.Resting());
    idle = true;
    QTRY_VERIFY_WITH_TIMEOUT(pacing.Resting(), 3000);
    pacing.WakeIfDue();  // still idle: stays at rest
    QVERIFY(pacing.Resting());

    // A key pressed anywhere in the program.
    QWidget widget;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &key);
    QVERIFY(!pacing.Resting());
    QTRY_VERIFY_WITH_TIMEOUT(pacing.Resting(), 3000);

    // Another program writes the store.
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("kapitalia-store.db"));
    QFile(store).open(QIODevice::WriteOnly);
    StoreWatch watch(store);
    connect(&watch, &StoreWatch::Changed, &pacing, &QtPacing::Wake);
    QFile log(store + QStringLiteral("-wal"));
    QVERIFY(log.open(QIODevice::WriteOnly));  // a log made meanwhile counts too
    log.write("x");
    log.close();
    QTRY_VERIFY_WITH_TIMEOUT(!pacing.Resting(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(pacing.Resting(), 3000);
    QFile again(store + QStringLiteral("-wal"));
    QVERIFY(again.open(QIODevice::Append));
    again.write("y");
    again.close();
    QTRY_VERIFY_WITH_TIMEOUT(!pacing.Resting(), 2000);
  }

  void APeriodTheEngineChoseIsKept() {
    QtPacing pacing;
    CountingSink sink;
    pacing.SetTimerSink(&sink);
    pacing.SetPublicationIdle([] { return true; });
    // A failing tick is retried every two seconds: resting never shortens it.
    pacing.StartTimer(TimerId::Publication, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(sink.publications, 1, 5000);
    QVERIFY(!pacing.Resting());
    QCOMPARE(pacing.TimerRunning(TimerId::Publication), true);
    // Stopped is stopped, resting or not.
    pacing.StartTimer(TimerId::Publication, 100);
    QTRY_VERIFY_WITH_TIMEOUT(pacing.Resting(), 3000);
    pacing.StopTimer(TimerId::Publication);
    QVERIFY(!pacing.TimerRunning(TimerId::Publication));
    pacing.Wake();
    QVERIFY(!pacing.TimerRunning(TimerId::Publication));
  }
};

}  // namespace kap::shell::testing

QTEST_MAIN(kap::shell::testing::RestingTest)
#include "resting_test.moc"
