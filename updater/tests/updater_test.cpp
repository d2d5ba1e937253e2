// The updater against a real HTTP server on 127.0.0.1: the check, the size,
// the download with its signature, starting the package, and reading the
// store while a game process writes it.

#include <sys/select.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bridge/installation.h"
#include "persistence/cp1251.h"
#include "shell/update/signature.h"
#include "shell/update/tests/http_test_server.h"
#include "shell/update/update_settings.h"
#include "testing/recorders.h"
#include "updater/updater_window.h"

using namespace kap;
using namespace kap::updater;
using kap::update::KeyPair;
using kap::update::testing::HttpTestServer;
using kap::update::testing::Route;
using Mode = Route::Mode;

namespace {

const QString kList = "data/Update/ListUpdate.txt";
const QString kPackage = "data/Update/KapitaliaNEW_Update.exe";
const QString kSignature = "data/Update/KapitaliaNEW_Update.exe.minisig";

QByteArray Cp1251(const char* utf8) {
  return QByteArray::fromStdString(Utf8ToCp1251(utf8));
}

std::filesystem::path StoreIn(const QTemporaryDir& dir) {
  return std::filesystem::path(dir.path().toStdString()) / kStoreFileName;
}

// A program folder (store with "Version" 2.0 and the given release, or none),
// a temporary root for the updater's private folder, a key pair whose public
// half is the store's "UpdateKey", and the window.
struct Updater {
  Updater(const HttpTestServer& server, std::optional<int> release = 5) {
    GameStore store(StoreIn(program));
    store.OpenGameStore(true);
    store.WriteText("Version", "2.0");
    if (release) store.WriteInt("Release", *release);
    store.WriteText(update::kServerValue, server.Base().toString().toStdString());
    store.WriteText(update::kKeyValue, update::PublicKeyLine(key.public_key));
    store.CloseGameStore();
  }
  void Open() {
    UpdaterServices services;
    services.dialogs = &dialogs;
    services.open_url = [this](const QUrl& url) { opened << url.toString(); };
    services.store_file = StoreIn(program);
    services.temp_root = temp.path();
    window = std::make_unique<UpdaterWindow>(services);
  }
  template <typename T>
  T* Find(const char* name) {
    T* found = window->findChild<T*>(name);
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  QString Label(const char* name) { return Find<QLabel>(name)->text(); }
  bool On(const char* name) { return Find<QToolButton>(name)->isEnabled(); }

  QTemporaryDir program;
  QTemporaryDir temp;
  KeyPair key = update::GenerateKeyPair();
  kap::testing::RecordingDialogs dialogs;
  QStringList opened;
  std::unique_ptr<UpdaterWindow> window;
};

// rwx for the owner, nothing for anyone else.
bool OwnerOnly(const QString& path) {
  namespace fs = std::filesystem;
  return fs::status(path.toStdString()).permissions() == fs::perms::owner_all;
}

// A package that leaves a marker when it runs.
QByteArray Script(const QString& marker) {
  return "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
}

QByteArray Sign(const KeyPair& pair, const QByteArray& data) {
  return QByteArray::fromStdString(
      update::SignDetached(pair.secret_key, data.toStdString(), "file:KapitaliaNEW_Update.exe"));
}

}  // namespace

class UpdaterTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUp_data() {
    QTest::addColumn<bool>("with_release");
    QTest::addColumn<QString>("installed");
    QTest::newRow("release in the store") << true << "2.0 Update: 5";
    QTest::newRow("release missing reads 0") << false << "2.0 Update: 0";
  }
  void StartUp() {
    QFETCH(bool, with_release);
    QFETCH(QString, installed);
    HttpTestServer server;
    Updater u(server, with_release ? std::optional<int>(5) : std::nullopt);
    u.Open();
    QCOMPARE(u.window->windowTitle(), QString("Обновление Kapitalia NEW"));
    QCOMPARE(u.window->size(), QSize(495, 577));
    QCOMPARE(u.Label("RxLabel4"), installed);
    QCOMPARE(u.Label("RxLabel6"), QString("нет данных"));
    const char* buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                             "SpeedButton5"};
    const bool on[] = {false, true, false, true, true};
    const char* hints[] = {"Загрузить обновление", "Проверить на наличие обновления",
                           "Установить обновления", "Переход на сайт Kapitalia", "Выход"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(u.On(buttons[i]), on[i]);
      QCOMPARE(u.Find<QToolButton>(buttons[i])->toolTip(), QString(hints[i]));
    }
    // The files go to a private folder of the updater's own, not to fixed
    // names in the shared temporary folder.
    const QFileInfo folder(QFileInfo(u.window->PackagePath()).path());
    QCOMPARE(folder.dir().path(), u.temp.path());
    QVERIFY(folder.fileName().startsWith("kapupdate-"));
    QVERIFY(OwnerOnly(folder.filePath()));
    QCOMPARE(QFileInfo(u.window->PackagePath()).fileName(), QString("kpupd20.exe"));
    QCOMPARE(u.window->ListPath(), u.window->PackagePath() + "UPDlist");

    u.Find<QToolButton>("SpeedButton4")->click();
    QTest::mouseClick(u.Find<QLabel>("Image2"), Qt::LeftButton);
    QCOMPARE(u.opened, QStringList({update::kRulesPage, update::kMakerSite}));

    // The window's files go with it.
    u.window.reset();
    QVERIFY(!folder.exists());
  }

  void Check_data() {
    QTest::addColumn<QByteArray>("list");  // empty: none on the server
    QTest::addColumn<int>("installed");
    QTest::addColumn<int>("package_size");  // -1: no package on the server
    QTest::addColumn<QString>("server_label");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("offered");
    const QByteArray notes = Cp1251("Исправлены ошибки\r\nНовые картинки\r\n");
    QTest::newRow("up to date") << "2.0\r\n5\r\n" + notes << 5 << 1536 << "2.0 Update: 5"
                                << "Обновление не требуется" << false;
    QTest::newRow("newer: 1536 bytes show 2")
        << "2.1\r\n6\r\n" + notes << 5 << 1536 << "2.1 Update: 6"
        << "2 Кб" << true;
    QTest::newRow("newer: 2560 bytes show 2") << "2.1\n6\n" + notes << 5 << 2560 << "2.1 Update: 6"
                                              << "2 Кб" << true;
    QTest::newRow("older on the server") << "1.9\n4\n" + notes << 5 << 3000 << "1.9 Update: 4"
                                         << "3 Кб" << true;
    QTest::newRow("no size from the server") << "2.1\n6\n" + notes << 5 << -1 << "2.1 Update: 6"
                                             << "0 Кб" << true;
  }
  void Check() {
    QFETCH(QByteArray, list);
    QFETCH(int, installed);
    QFETCH(int, package_size);
    QFETCH(QString, server_label);
    QFETCH(QString, status);
    QFETCH(bool, offered);
    HttpTestServer server;
    server.Serve(kList, list);
    if (package_size >= 0) server.Serve(kPackage, QByteArray(package_size, 'p'));
    Updater u(server, installed);
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();

    QVERIFY(u.dialogs.boxes.empty());
    QCOMPARE(u.Label("RxLabel6"), server_label);
    QCOMPARE(u.Label("RxLabel8"), status);
    QCOMPARE(u.Find<QPlainTextEdit>("Memo1")->toPlainText(),
             QString("Исправлены ошибки\nНовые картинки"));
    QCOMPARE(u.On("SpeedButton1"), offered);
    QVERIFY(!u.On("SpeedButton2"));
    QVERIFY(!u.On("SpeedButton3"));
    QCOMPARE(u.Find<QLabel>("RxLabel8")->font().pointSize() == 14, !offered);
    // Up to date keeps the notes in the list file; an offer removes it.
    QCOMPARE(QFile::exists(u.window->ListPath()), !offered);
    if (!offered) {
      QFile kept(u.window->ListPath());
      QVERIFY(kept.open(QIODevice::ReadOnly));
      QCOMPARE(kept.readAll(), Cp1251("Исправлены ошибки\r\nНовые картинки\r\n"));
    }
    // The size comes from a request of its own, as "GetUrlSize".
    QVERIFY(server.Agents().contains("GetUrlSize"));
  }

  void CheckFails_data() {
    QTest::addColumn<QByteArray>("list");  // empty: none on the server
    QTest::addColumn<bool>("refused_address");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("list missing") << QByteArray() << false << "Ошибка соединения"
                                  << "Возникла ошибка при проверке на наличие обновлений\n\r"
                                     "Попробуйте повторить запрос еще раз.";
    QTest::newRow("address refused") << QByteArray("2.1\n6\n") << true << "Ошибка соединения"
                                     << "Возникла ошибка при проверке на наличие обновлений\n\r"
                                        "Попробуйте повторить запрос еще раз.";
    QTest::newRow("release not a number") << QByteArray("2.1\nsix\n") << false << ""
                                          << "'six' is not a valid integer value";
  }
  void CheckFails() {
    QFETCH(QByteArray, list);
    QFETCH(bool, refused_address);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    HttpTestServer server;
    if (!list.isEmpty()) server.Serve(kList, list);
    Updater u(server);
    if (refused_address) {
      GameStore store(StoreIn(u.program));
      store.OpenGameStore(false);
      store.WriteText(update::kServerValue, "http://updates.example.net/");
    }
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    QCOMPARE(u.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].caption), caption);
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].text), text);
    QVERIFY(!u.On("SpeedButton1"));
    if (refused_address) QVERIFY(server.Requests().isEmpty());
    if (list.isEmpty() || refused_address) {
      QVERIFY(u.dialogs.boxes[0].icon == BoxIcon::Warning);
      QCOMPARE(u.Label("RxLabel8"), QString());
      QVERIFY(u.On("SpeedButton2"));
    }
  }

  // The package is started only when it arrived whole and its signature,
  // made with the key in the store, holds.
  void Download_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("good") << "good";
    QTest::newRow("tampered package") << "tampered";
    QTest::newRow("signed with another key") << "wrong key";
    QTest::newRow("no signature") << "unsigned";
    QTest::newRow("short transfer") << "short";
    QTest::newRow("dropped connection") << "dropped";
    QTest::newRow("no Content-Length") << "no length";
  }
  void Download() {
    QFETCH(QString, how);
    HttpTestServer server;
    Updater u(server);
    const QString marker = u.program.filePath("started.marker");
    const QByteArray package = Script(marker) + QByteArray(5000, '#');
    const bool good = how == "good";
    server.Serve(kList, "2.1\n6\nnotes\n");
    if (good) {
      // Published the way a release is: with our signing tool.
      QTemporaryDir release;
      const QString secret = release.filePath("release.key");
      QFile key_file(secret);
      QVERIFY(key_file.open(QIODevice::WriteOnly));
      key_file.write(QByteArray::fromStdString(update::SecretKeyFile(u.key.secret_key, "")));
      key_file.close();
      QFile package_file(release.filePath("package"));
      QVERIFY(package_file.open(QIODevice::WriteOnly));
      package_file.write(package);
      package_file.close();
      QProcess tool;
      tool.start(KAP_SIGN_RELEASE,
                 {"sign", "--secret", secret, "--package", package_file.fileName(), "--version",
                  "2.1", "--release", "6", "--out", release.filePath("out")});
      QVERIFY(tool.waitForFinished(10000));
      QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
      for (const QString& path : {kList, kPackage, kSignature}) {
        QFile published(release.filePath("out/" + path));
        QVERIFY(published.open(QIODevice::ReadOnly));
        server.Serve(path, published.readAll());
      }
    } else {
      Route route{package};
      if (how == "short") route.mode = Mode::Short;
      if (how == "dropped") route.mode = Mode::Drop;
      if (how == "no length") route.mode = Mode::NoLength;
      if (how == "tampered") route.body[20] = 'X';
      server.Serve(kPackage, route);
      const KeyPair other = update::GenerateKeyPair();
      if (how != "unsigned")
        server.Serve(kSignature, Sign(how == "wrong key" ? other : u.key, package));
    }
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    QVERIFY(u.On("SpeedButton1"));
    u.Find<QToolButton>("SpeedButton1")->click();

    const QFileInfo downloaded(u.window->PackagePath());
    if (good) {
      QVERIFY(u.dialogs.boxes.empty());
      QVERIFY(!u.On("SpeedButton1"));
      QVERIFY(u.On("SpeedButton3"));
      QCOMPARE(u.Find<QProgressBar>("ProgressCyl1")->text(), QString("Загрузка завершена!"));
      QVERIFY(OwnerOnly(downloaded.filePath()));
      u.Find<QToolButton>("SpeedButton3")->click();
      QVERIFY(!u.On("SpeedButton3"));
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
      // Exit deletes the package.
      u.Find<QToolButton>("SpeedButton5")->click();
      QVERIFY(!downloaded.exists());
      QVERIFY(!u.window->isVisible());
      return;
    }
    QCOMPARE(u.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].caption), QString("Ошибка соединения"));
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].text),
             QString("Возникла ошибка при загрузке обновления! Попробуйте позже."));
    QVERIFY(u.On("SpeedButton1"));
    QVERIFY(!u.On("SpeedButton3"));
    // Never made runnable, and not started even when asked directly.
    QVERIFY(!downloaded.exists() || !downloaded.isExecutable());
    u.window->Button3Click();
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
  }

  // Exit while the package is still arriving: the transfer stops, nothing is
  // reported and the private folder goes with the window.
  void ExitDuringDownload() {
    HttpTestServer server;
    server.Serve(kList, "2.1\n6\n");
    server.Serve(kPackage, Route{QByteArray(100000, 'p'), Mode::Stall});
    Updater u(server);
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    QTimer::singleShot(300, u.window.get(), [&u] { u.Find<QToolButton>("SpeedButton5")->click(); });
    QElapsedTimer clock;
    clock.start();
    u.Find<QToolButton>("SpeedButton1")->click();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!u.window->isVisible());
    QVERIFY(u.dialogs.boxes.empty());
    const QString folder = QFileInfo(u.window->PackagePath()).path();
    u.window.reset();
    QVERIFY(!QFileInfo::exists(folder));
  }

  // The updater opens and reads the store while a game in another process
  // keeps writing it.
  void ReadsWhileTheGameWrites() {
    HttpTestServer server;
    Updater u(server);
    QProcess game;
    game.start(QCoreApplication::applicationFilePath(),
               {"--game-writer", QString::fromStdString(StoreIn(u.program).string())});
    QVERIFY(game.waitForReadyRead(5000));  // it has begun writing
    QElapsedTimer clock;
    clock.start();
    int opened = 0;
    while (clock.elapsed() < 1000) {
      u.Open();
      QCOMPARE(u.Label("RxLabel4"), QString("2.0 Update: 5"));
      ++opened;
    }
    game.closeWriteChannel();
    QVERIFY(game.waitForFinished(5000));
    QCOMPARE(game.exitCode(), 0);
    QVERIFY(opened > 5);
  }
};

// The game's side of the two-process case: the publication tick's kind of
// writes, in transactions, until standard input closes.
static int GameWriter(const char* store_file) {
  GameStore store(store_file);
  store.OpenGameStore(true);
  bool announced = false;
  for (int tick = 0;; ++tick) {
    {
      StoreTransaction transaction(store);
      if (transaction.Active()) {
        store.WriteInt("NAL1", tick);
        store.WriteInt("NAL2", -tick);
        store.WriteText("Version", "2.0");
        store.WriteInt("Release", 5);
        transaction.Commit();
      }
    }
    if (!announced) {
      std::fputs("writing\n", stdout);
      std::fflush(stdout);
      announced = true;
    }
    // Stops when the test closes our input.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(0, &ready);
    timeval none{0, 1000};
    if (select(1, &ready, nullptr, nullptr, &none) > 0) return 0;
  }
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--game-writer") == 0) return GameWriter(argv[2]);
  QApplication app(argc, argv);
  UpdaterTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "updater_test.moc"
