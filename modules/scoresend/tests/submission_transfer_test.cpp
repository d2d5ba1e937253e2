// The exchange with the records server when the server is hostile: an
// answer that never ends, one that drips, one that sends the record
// elsewhere. Each ends within its bounds, and only the checked address is
// ever contacted.

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>

#include "modules/scoresend/submission_transfer.h"
#include "shell/update/tests/http_test_server.h"

using namespace kap::scores;
using kap::update::testing::HttpTestServer;
using kap::update::testing::Route;
using Mode = Route::Mode;
Q_DECLARE_METATYPE(Route)

class SubmissionTransferTest : public QObject {
  Q_OBJECT

 private slots:
  void Bounded_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");  // part of the error, when no status counts
    QTest::newRow("accepted") << Route{"{}"} << true << "";
    QTest::newRow("refused with a status") << Route{"no", Mode::Whole, 500} << false << "";
    QTest::newRow("endless answer") << Route{{}, Mode::Endless} << false << "больше";
    QTest::newRow("dripping answer")
        << Route{QByteArray(1000, 'd'), Mode::Drip, 200, {}, -1, 100} << false << "вовремя";
    QTest::newRow("redirect elsewhere") << Route{"", Mode::Whole, 307, "/elsewhere"} << false << "";
  }
  void Bounded() {
    QFETCH(Route, route);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    HttpTestServer server;
    server.Serve("records", route);
    server.Serve("elsewhere", QByteArray("{}"));
    QNetworkAccessManager network;
    QObject context;
    std::optional<SendOutcome> outcome;
    SendLimits limits;
    limits.max_reply_bytes = 4096;
    limits.deadline_ms = 1500;
    limits.silence_ms = 1000;
    QElapsedTimer clock;
    clock.start();
    PostSubmission(
        network, server.Base().resolved(QUrl("records")), {"Игрок", "300000", "01:02:03"}, &context,
        [&](const SendOutcome& o) { outcome = o; }, limits);
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5000);
    QVERIFY(clock.elapsed() < 4000);
    QCOMPARE(outcome->ok, ok);
    if (!said.isEmpty()) QVERIFY2(outcome->error.contains(said), qPrintable(outcome->error));
    if (route.status != 200) QCOMPARE(outcome->status, route.status);
    QCOMPARE(server.Requests(), QStringList{"POST /records"});
  }
};

QTEST_GUILESS_MAIN(SubmissionTransferTest)
#include "submission_transfer_test.moc"
