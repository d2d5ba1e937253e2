// The game's update check against a real HTTP server on 127.0.0.1: the
// schedule, what the poll makes of the list, and the failures that must stay
// silent.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "bridge/installation.h"
#include "shell/update/tests/http_test_server.h"
#include "shell/update/update_check.h"
#include "shell/update/update_settings.h"
#include "testing/recorders.h"

using namespace kap;
using namespace kap::update;
using kap::update::testing::HttpTestServer;
using kap::update::testing::Route;
using Mode = Route::Mode;

namespace {

constexpr CalendarDate kSaturday{2026, 12, 12};
constexpr CalendarDate kSunday{2026, 12, 13};
const QString kListRoute = "data/Update/ListUpdate.txt";

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A program folder with an installed store (release 5) pointing at the server.
struct Folder {
  explicit Folder(const HttpTestServer& server, bool with_release = true) {
    store = std::make_unique<GameStore>(StoreFile());
    if (with_release) {
      EnsureGameKey(*store, "2.0", 5);
    } else {
      store->OpenGameStore(true);
    }
    store->WriteText(kServerValue, server.Base().toString().toStdString());
    UpdateCheck::Options options{dir.path(), StoreFile()};
    options.timeout_ms = 1000;
    options.deadline_ms = 1500;
    options.fetch_program = KAP_FETCH_PROGRAM;
    check = std::make_unique<UpdateCheck>(dialogs, options);
  }
  std::filesystem::path StoreFile() const {
    return std::filesystem::path(dir.path().toStdString()) / kStoreFileName;
  }
  QString List() const { return dir.filePath(kGameListFile); }
  // Starts a check (scheduled, or asked for) and lets its download finish.
  void CheckAndWait(bool requested = false) {
    check->StartUpdateCheck(*store, requested);
    QVERIFY(check->WaitForDownloads(10000));
  }

  QTemporaryDir dir;
  std::unique_ptr<GameStore> store;
  kap::testing::RecordingDialogs dialogs;
  std::unique_ptr<UpdateCheck> check;
};

}  // namespace

class UpdateCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void Schedule_data() {
    QTest::addColumn<QString>("period");  // "-" for a missing value
    QTest::addColumn<int>("period_date");
    QTest::addColumn<bool>("sunday");
    QTest::addColumn<bool>("checks");
    QTest::addColumn<bool>("update_now");
    QTest::newRow("missing: created as everytime") << "-" << 0 << false << true << true;
    QTest::newRow("everytime") << "everytime" << 0 << false << true << true;
    QTest::newRow("everyweek on Sunday") << "everyweek" << 1 << true << true << false;
    QTest::newRow("everyweek, not Sunday") << "everyweek" << 1 << false << false << false;
    QTest::newRow("everymonth on the 13th") << "everymonth" << 13 << true << true << false;
    QTest::newRow("everymonth, the 12th") << "everymonth" << 13 << false << false << false;
    QTest::newRow("unknown period") << "sometimes" << 13 << true << false << false;
  }
  void Schedule() {
    QFETCH(QString, period);
    QFETCH(int, period_date);
    QFETCH(bool, sunday);
    QFETCH(bool, checks);
    QFETCH(bool, update_now);
    HttpTestServer server;
    server.Serve(kListRoute, "2.0\n5\n");
    Folder folder(server);
    if (period != "-") folder.store->WriteText("UpdatePeriod", period.toStdString());
    folder.store->WriteInt("PeriodDate", period_date);
    folder.store->WriteFlag("UpdateNow", false);

    folder.check->RunSchedule(*folder.store, sunday ? kSunday : kSaturday);
    QVERIFY(folder.check->WaitForDownloads(10000));

    QCOMPARE(folder.store->ReadText("UpdatePeriod"),
             period == "-" ? std::string("everytime") : period.toStdString());
    QCOMPARE(folder.store->ReadFlag("UpdateNow"), update_now);
    QCOMPARE(folder.check->DownloadsStarted(), checks ? 1 : 0);
    QCOMPARE(folder.check->Timer6().isActive(), checks);
    QCOMPARE(server.Requests(), checks ? QStringList{"GET /" + kListRoute} : QStringList{});
    QCOMPARE(QFile::exists(folder.List()), checks);
  }

  // The entries the main window calls open their own accessor.
  void OwnAccessor() {
    struct FixedCalendar : Calendar {
      double TimeOfDay() override { return 0.5; }
      CalendarDate Today() override { return kSunday; }
    } calendar;
    HttpTestServer server;
    server.Serve(kListRoute, "2.0\n6\n");
    Folder folder(server);
    folder.store->WriteText("UpdatePeriod", "everyweek");
    folder.store->WriteInt("PeriodDate", 1);
    folder.check->RunSchedule(calendar);
    folder.check->StartUpdateCheck();
    QCOMPARE(folder.check->DownloadsStarted(), 2);
    QVERIFY(folder.check->WaitForDownloads(10000));
    folder.check->Timer6Timer();
    QCOMPARE(folder.dialogs.boxes.size(), std::size_t(1));
  }

  void AfterSettingsDialog() {
    HttpTestServer server;
    server.Serve(kListRoute, "2.0\n5\n");
    Folder folder(server);
    folder.store->WriteFlag("UpdateNow", false);
    folder.check->AfterSettingsDialog(*folder.store);
    QCOMPARE(folder.check->DownloadsStarted(), 0);
    folder.store->WriteFlag("UpdateNow", true);
    folder.check->AfterSettingsDialog(*folder.store);
    QCOMPARE(folder.check->DownloadsStarted(), 1);
  }

  // What the poll makes of a list that arrived, for a scheduled check and
  // for one the person asked for.
  void Poll_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("release_in_store");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("box");    // text of the box shown, "" for none
    QTest::addColumn<QString>("error");  // text of the error report, "" for none
    const QString newer = kInfoText;
    const QString none = kUpToDateText;
    QTest::newRow("equal releases") << QByteArray("2.0\n5\nnotes\n") << true << false << ""
                                    << "";
    QTest::newRow("equal releases, asked") << QByteArray("2.0\n5\n") << true << true << none << "";
    QTest::newRow("newer on the server")
        << QByteArray("2.1\r\n6\r\n") << true << false << newer << "";
    QTest::newRow("newer on the server, asked")
        << QByteArray("2.1\r\n6\r\n") << true << true << newer << "";
    // The updater refuses an older release: it is no news.
    QTest::newRow("older on the server") << QByteArray("1.9\n4\n") << true << false << ""
                                         << "";
    QTest::newRow("older on the server, asked")
        << QByteArray("1.9\n4\n") << true << true << none << "";
    QTest::newRow("second line not a number") << QByteArray("2.1\nsix\n") << true << true << ""
                                              << "'six' is not a valid integer value";
    QTest::newRow("second line missing") << QByteArray("2.1\n") << true << false << ""
                                         << "'' is not a valid integer value";
    QTest::newRow("no Release in the store") << QByteArray("2.1\n6\n") << false << false << ""
                                             << "Failed to get data for 'Release'";
  }
  void Poll() {
    QFETCH(QByteArray, list);
    QFETCH(bool, release_in_store);
    QFETCH(bool, requested);
    QFETCH(QString, box);
    QFETCH(QString, error);
    HttpTestServer server;
    server.Serve(kListRoute, list);
    Folder folder(server, release_in_store);
    folder.CheckAndWait(requested);
    QVERIFY(QFile::exists(folder.List()));
    folder.check->Timer6Timer();

    QVERIFY(!folder.check->Timer6().isActive());
    const auto& boxes = folder.dialogs.boxes;
    QCOMPARE(boxes.size(), std::size_t(box.isEmpty() && error.isEmpty() ? 0 : 1));
    if (!box.isEmpty()) {
      QCOMPARE(QString::fromStdString(boxes[0].caption), QString(kInfoCaption));
      QCOMPARE(QString::fromStdString(boxes[0].text), box);
      QVERIFY(boxes[0].icon ==
              (box == QString(kInfoText) ? BoxIcon::Warning : BoxIcon::Information));
    }
    if (!error.isEmpty()) {
      QVERIFY(boxes[0].error);
      QCOMPARE(QString::fromStdString(boxes[0].text), error);
    }
    // A damaged list stays for the user; a good one is consumed.
    QCOMPARE(QFile::exists(folder.List()), !error.isEmpty());
    // Told once.
    if (error.isEmpty()) {
      folder.check->Timer6Timer();
      QCOMPARE(boxes.size(), std::size_t(box.isEmpty() ? 0 : 1));
    }
  }

  // No connection, no list, a list cut short, dropped, endless or dripping:
  // nothing appears, and within the deadline. A scheduled check says nothing
  // and the poll goes on; one the person asked for says the server cannot
  // be reached, once.
  void Failures_data() {
    QTest::addColumn<int>("mode");  // -1 nothing served, -2 nobody listening, -3 refused address
    QTest::addColumn<bool>("requested");
    for (const bool requested : {false, true}) {
      const char* how = requested ? ", asked" : "";
      QTest::addRow("list missing%s", how) << -1 << requested;
      QTest::addRow("server unreachable%s", how) << -2 << requested;
      QTest::addRow("address refused%s", how) << -3 << requested;
      QTest::addRow("shorter than announced%s", how) << int(Mode::Short) << requested;
      QTest::addRow("connection dropped%s", how) << int(Mode::Drop) << requested;
      QTest::addRow("endless%s", how) << int(Mode::Endless) << requested;
      QTest::addRow("dripping%s", how) << int(Mode::Drip) << requested;
    }
  }
  void Failures() {
    QFETCH(int, mode);
    QFETCH(bool, requested);
    HttpTestServer server;
    if (mode >= 0) {
      Route route{"2.0\n6\n" + QByteArray(4000, 'n'), Mode(mode)};
      route.drip_ms = 100;
      server.Serve(kListRoute, route);
    }
    Folder folder(server);
    if (mode == -2) {
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      const quint16 port = closed.serverPort();
      closed.close();
      folder.store->WriteText(kServerValue,
                              QString("http://127.0.0.1:%1/").arg(port).toStdString());
    }
    if (mode == -3) folder.store->WriteText(kServerValue, "http://updates.example.net/");
    QElapsedTimer clock;
    clock.start();
    folder.CheckAndWait(requested);
    QVERIFY(clock.elapsed() < 5000);
    folder.check->Timer6Timer();
    folder.check->Timer6Timer();
    QCOMPARE(folder.check->Timer6().isActive(), !requested);
    if (requested) {
      QCOMPARE(folder.dialogs.boxes.size(), std::size_t(1));
      QCOMPARE(folder.dialogs.boxes[0].text, std::string(kUnreachableText));
    } else {
      QVERIFY(folder.dialogs.boxes.empty());
    }
    // Not even a partial file under another name.
    const QStringList others = QDir(folder.dir.path())
                                   .entryList(QDir::Files | QDir::Hidden)
                                   .filter(QRegularExpression("^(?!kapitalia-store)"));
    QVERIFY2(others.isEmpty(), qPrintable(others.join(' ')));
  }

  // A list left over from an earlier run is taken by the first poll after a
  // check has started, and only then.
  void StaleListConsumed() {
    HttpTestServer server;
    Folder folder(server);
    WriteFile(folder.List(), "2.1\n9\n");
    QVERIFY(!folder.check->Timer6().isActive());
    folder.CheckAndWait();
    // The real timer, once.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(folder.List()), 3000);
    QVERIFY(!folder.check->Timer6().isActive());
    QCOMPARE(folder.check->LatestRelease(), 9);
    QCOMPARE(folder.check->InstalledRelease(), 5);
    QCOMPARE(folder.dialogs.boxes.size(), std::size_t(1));
  }

  void Addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://updates.example.net/kapitalia/" << true;
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080/" << true;
    QTest::newRow("localhost") << "http://localhost/" << true;
    QTest::newRow("loopback v6") << "http://[::1]:9000/" << true;
    QTest::newRow("plain http elsewhere") << "http://updates.example.net/" << false;
    QTest::newRow("http on the LAN") << "http://192.168.1.10/" << false;
    QTest::newRow("loopback name as a prefix") << "http://127.0.0.1.example.net/" << false;
    QTest::newRow("another scheme") << "ftp://127.0.0.1/" << false;
    QTest::newRow("a local file") << "file:///etc/" << false;
    QTest::newRow("empty") << "" << false;
  }
  void Addresses() {
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(AcceptedServer(address.toStdString()).has_value(), accepted);
  }

  // A refused address never reaches the network; the files under an address
  // with a path of its own stay under it.
  void RefusedAddressSendsNothing() {
    HttpTestServer server;
    server.Serve(kListRoute, "2.0\n6\n");
    Folder folder(server);
    folder.store->WriteText(kServerValue, "http://updates.example.net/");
    folder.CheckAndWait();
    // The helper judges the address and sends nothing.
    QVERIFY(server.Requests().isEmpty());
    QVERIFY(!QFile::exists(folder.List()));

    const auto base = AcceptedServer("https://example.net/kap?x=1");
    QCOMPARE(ServerFile(*base, kListPath).toString(),
             QString("https://example.net/kap/data/Update/ListUpdate.txt"));
  }

  void DefaultsCreated() {
    QTemporaryDir dir;
    GameStore store((dir.path() + "/s.db").toStdString());
    EnsureGameKey(store);
    QCOMPARE(ServerAddressText(store), std::string(kDefaultServer));
    QVERIFY(AcceptedServer(ServerAddressText(store)).has_value());
    // The release key is built in, and is the one published beside the
    // signing tool.
    QCOMPARE(BuiltInReleaseKeys().size(), std::size_t(1));
    QFile published(KAP_RELEASE_PUBLIC_KEY);
    QVERIFY(published.open(QIODevice::ReadOnly));
    const auto key = ParsePublicKey(published.readAll().toStdString());
    QVERIFY(key.has_value());
    QVERIFY(key->key == BuiltInReleaseKeys()[0].key && key->id == BuiltInReleaseKeys()[0].id);
  }

  // Closing the game while a download hangs does not wait for the server.
  void StalledDownloadStopsWithTheCheck() {
    HttpTestServer server;
    server.Serve(kListRoute, Route{QByteArray(4000, 'n'), Mode::Stall});
    Folder folder(server);
    folder.check->StartUpdateCheck(*folder.store);
    QVERIFY(!folder.check->WaitForDownloads(300));
    QElapsedTimer clock;
    clock.start();
    folder.check.reset();
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!QFile::exists(folder.List()));
    // Stopped, the helper removed its partial file too.
    const QStringList others = QDir(folder.dir.path())
                                   .entryList(QDir::Files | QDir::Hidden)
                                   .filter(QRegularExpression("^(?!kapitalia-store)"));
    QVERIFY2(others.isEmpty(), qPrintable(others.join(' ')));
  }
};

QTEST_GUILESS_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
