// Downloads against a hostile server on 127.0.0.1: every transfer ends within
// its size cap and its deadline, follows only the redirects it is allowed,
// leaves nothing half-written behind and never writes through a link.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "shell/update/fetch.h"
#include "shell/update/tests/http_test_server.h"
#include "shell/update/update_settings.h"

using namespace kap::update;
using kap::update::testing::HttpTestServer;
using kap::update::testing::Route;
using Mode = Route::Mode;
using Failure = FetchResult::Failure;
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Failure)

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries of the folder other than the ones named.
QStringList Others(const QString& folder, const QStringList& expected) {
  QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : expected) names.removeAll(name);
  return names;
}

}  // namespace

class FetchTest : public QObject {
  Q_OBJECT

 private slots:
  void Hostile_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("may_redirect");
    QTest::addColumn<Failure>("failure");  // None: the body arrives
    QTest::addColumn<int>("within_ms");
    const QByteArray body = "2.1\r\n6\r\nnotes\r\n";
    QTest::newRow("whole") << Route{body} << true << Failure::None << 5000;
    QTest::newRow("endless body") << Route{{}, Mode::Endless} << true << Failure::Refused << 5000;
    QTest::newRow("endless, announced small")
        << Route{{}, Mode::Endless, 200, {}, 100} << true << Failure::Refused << 5000;
    QTest::newRow("announced over the cap")
        << Route{body, Mode::Whole, 200, {}, qint64(1) << 40} << true << Failure::Refused << 5000;
    // One byte every 100 ms never trips the silence timeout; the deadline ends it.
    QTest::newRow("dripping") << Route{QByteArray(1000, 'd'), Mode::Drip, 200, {}, -1, 100} << true
                              << Failure::Refused << 5000;
    QTest::newRow("stalled") << Route{QByteArray(4000, 's'), Mode::Stall} << true
                             << Failure::Network << 5000;
    QTest::newRow("shorter than announced")
        << Route{body, Mode::Short} << true << Failure::Network << 5000;
    QTest::newRow("redirect off this machine over http")
        << Route{"", Mode::Whole, 302, "http://updates.example.net/list"} << true
        << Failure::Refused << 5000;
    // Qt refuses this one before asking.
    QTest::newRow("redirect to ftp")
        << Route{"", Mode::Whole, 301, "ftp://127.0.0.1/list"} << true << Failure::Network << 5000;
    QTest::newRow("redirect when none may be followed")
        << Route{"", Mode::Whole, 302, "/real"} << false << Failure::Network << 5000;
    QTest::newRow("redirect within the rules")
        << Route{"", Mode::Whole, 302, "/real"} << true << Failure::None << 5000;
  }
  void Hostile() {
    QFETCH(Route, route);
    QFETCH(bool, may_redirect);
    QFETCH(Failure, failure);
    QFETCH(int, within_ms);
    HttpTestServer server;
    server.Serve("list", route);
    const QByteArray real = "real body\r\n";
    server.Serve("real", real);
    QTemporaryDir dir;
    const QString target = dir.filePath("UPDlist.txt");
    // A previous good copy stays when the new one fails.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    FetchOptions options;
    options.max_bytes = 64 << 10;
    options.deadline_ms = 1500;
    options.timeout_ms = 1000;
    if (may_redirect) options.allow_redirect = [](const QUrl& to) { return AddressAllowed(to); };
    QElapsedTimer clock;
    clock.start();
    const FetchResult result = FetchToFile(server.Base().resolved(QUrl("list")), target, options);
    QVERIFY2(clock.elapsed() < within_ms, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(result.failure == failure, qPrintable(result.error));
    QCOMPARE(result.ok, failure == Failure::None);
    if (result.ok) {
      QCOMPARE(ReadAll(target), route.status == 200 ? route.body : real);
    } else {
      QCOMPARE(ReadAll(target), QByteArray("old"));
    }
    // No partial file is left beside it.
    QCOMPARE(Others(dir.path(), {"UPDlist.txt"}), QStringList());
  }

  // A link planted where the list goes is replaced, never written through.
  void LinkAtTheTarget_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to another file") << false;
    QTest::newRow("dangling link") << true;
  }
  void LinkAtTheTarget() {
    QFETCH(bool, dangling);
    HttpTestServer server;
    server.Serve("list", QByteArray("2.1\r\n6\r\n"));
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    if (!dangling) {
      QFile file(victim);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("precious");
    }
    const QString target = dir.filePath("UPDlist.txt");
    QVERIFY(QFile::link(victim, target));
    const FetchResult result = FetchToFile(server.Base().resolved(QUrl("list")), target);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(ReadAll(target), QByteArray("2.1\r\n6\r\n"));
    QCOMPARE(QFile::exists(victim), !dangling);
    if (!dangling) QCOMPARE(ReadAll(victim), QByteArray("precious"));
  }

  // A download that fills the disk fails naming the disk and the file, and
  // leaves nothing behind (the folder is a small file system of its own,
  // which only root can mount).
  void DiskFull() {
    QTemporaryDir dir;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.path()}) != 0) {
      QSKIP("cannot mount a small file system here");
    }
    struct Unmount {
      QString path;
      ~Unmount() { QProcess::execute("umount", {path}); }
    } unmount{dir.path()};
    HttpTestServer server;
    server.Serve("package", QByteArray(300 << 10, 'p'));
    const QString target = dir.filePath("kpupd20.exe");
    FetchOptions options;
    options.max_bytes = 1 << 20;
    const FetchResult result =
        FetchToFile(server.Base().resolved(QUrl("package")), target, options);
    QCOMPARE(result.failure, Failure::Disk);
    QVERIFY2(result.error.contains("диск заполнен") && result.error.contains(target),
             qPrintable(result.error));
    QCOMPARE(Others(dir.path(), {}), QStringList());
  }

  // Plain HTTP only to this machine, judged by what the name resolves to.
  void AddressRules_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https anywhere") << "https://updates.example.net/" << true;
    QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/" << true;
    QTest::newRow("http loopback v6") << "http://[::1]/" << true;
    QTest::newRow("http localhost") << "http://localhost/" << true;
    QTest::newRow("http other address") << "http://192.0.2.7/" << false;
    QTest::newRow("http name not resolving") << "http://no-such-host.invalid/" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("credentials in the address") << "https://user:pw@example.net/" << false;
  }
  void AddressRules() {
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(AddressAllowed(QUrl(address)), allowed);
  }

  // The size request ends too, whatever the server does.
  void ContentLengthBounded() {
    HttpTestServer server;
    server.Serve("drip", Route{QByteArray(100, 'd'), Mode::Drip});
    server.Serve("moved", Route{"", Mode::Whole, 302, "/drip"});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(UrlContentLength(server.Base().resolved(QUrl("drip")), 1000), qint64(100));
    QCOMPARE(UrlContentLength(server.Base().resolved(QUrl("moved")), 1000), qint64(0));
    QVERIFY(clock.elapsed() < 3000);
  }
};

QTEST_GUILESS_MAIN(FetchTest)
#include "fetch_test.moc"
