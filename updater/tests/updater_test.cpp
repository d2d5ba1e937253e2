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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bridge/installation.h"
#include "persistence/cp1251.h"
#include "shell/update/release_statement.h"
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

// The three paths under the server's base where the updater fetches the list, the package and its
// detached signature; each test serves bodies at exactly these paths on the local HTTP server.
const QString kList = "data/Update/ListUpdate.txt";
const QString kPackage = "data/Update/KapitaliaNEW_Update.exe";
const QString kSignature = "data/Update/KapitaliaNEW_Update.exe.minisig";

// Turns a UTF-8 literal into the game's code page, so list bodies served here are the same bytes
// the game would publish, and the list file the updater keeps can be compared byte for byte.
QByteArray Cp1251(const char* utf8) {
  return QByteArray::fromStdString(Utf8ToCp1251(utf8));
}

// The store sits directly in the fake program folder; the fixture and the window's services both
// use this one path, so whatever is written before Open is what the window reads.
std::filesystem::path StoreIn(const QTemporaryDir& dir) {
  return std::filesystem::path(dir.path().toStdString()) / kStoreFileName;
}

// A program folder (store with "Version" 2.0 and the given release, or none),
// a temporary root for the updater's private folder, a key pair whose public
// half the window trusts in place of the built-in one, and the window.
struct Updater {
  // Fills the store before any window exists: version text, the release only when one is given (a
  // missing release must show as 0), and the server address set to this test server's base URL.
  // Closing it here leaves the window to open it on its own.
  Updater(const HttpTestServer& server, std::optional<int> release = 5) {
    GameStore store(StoreIn(program));
    store.OpenGameStore(true);
    store.WriteText("Version", "2.0");
    if (release) store.WriteInt("Release", *release);
    store.WriteText(update::kServerValue, server.Base().toString().toStdString());
    store.CloseGameStore();
  }
  // Services are built from the fixture's fields at the moment of the call, so a test sets
  // trust_test_key, limits or start_package between construction and Open. Calling Open again
  // builds a fresh window; the previous one is destroyed once the pointer is reassigned.
  void Open() {
    UpdaterServices services;
    services.dialogs = &dialogs;
    // URLs are only recorded, never opened, so StartUp can compare which pages the button and the
    // image asked for and in what order.
    services.open_url = [this](const QUrl& url) { opened << url.toString(); };
    services.store_file = StoreIn(program);
    services.temp_root = temp.path();
    // When trust_test_key is false the field keeps the default of UpdaterServices, so a signature
    // made with the test key is no longer trusted.
    if (trust_test_key) services.release_keys = {key.public_key};
    services.limits = limits;
    services.start_package = start_package;
    window = std::make_unique<UpdaterWindow>(services);
  }
  // Looks a control up by object name; a missing name stops the whole run with qFatal, since every
  // caller would otherwise dereference a null pointer.
  template <typename T>
  T* Find(const char* name) {
    T* found = window->findChild<T*>(name);
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  QString Label(const char* name) { return Find<QLabel>(name)->text(); }
  // A button counts as on when it is enabled; the tests read the updater's state from these
  // enabled flags.
  bool On(const char* name) { return Find<QToolButton>(name)->isEnabled(); }

  bool trust_test_key = true;  // else the built-in key, as installed
  DownloadLimits limits;
  std::function<bool(const QString&)> start_package;
  QTemporaryDir program;
  QTemporaryDir temp;
  // Each fixture generates its own key pair, so a signature made with u.key verifies only in the
  // window that this fixture opened with trust_test_key set.
  KeyPair key = update::GenerateKeyPair();
  kap::testing::RecordingDialogs dialogs;
  QStringList opened;
  // Held by pointer so a test can destroy the window on purpose and then check that its private
  // folder went with it.
  std::unique_ptr<UpdaterWindow> window;
};

// rwx for the owner, nothing for anyone else.
bool OwnerOnly(const QString& path) {
  namespace fs = std::filesystem;
  // Compares the whole permission set with owner_all (0700): any group or other bit, or a missing
  // owner bit, makes it false, for folders and for the downloaded package alike.
  return fs::status(path.toStdString()).permissions() == fs::perms::owner_all;
}

// A package that leaves a marker when it runs.
QByteArray Script(const QString& marker) {
  // The tests never run the package themselves; the marker file existing afterwards is their only
  // evidence that the updater started it.
  return "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
}

// What a signature made for release 2.1 (6) of this package says.
update::ReleaseStatement StatementFor(const QByteArray& data) {
  // Matches the list served as "2.1\n6": same version and release, the package's file name and its
  // exact byte count. DownloadRefused alters one field at a time so that exactly one thing
  // disagrees with the download.
  update::ReleaseStatement statement;
  statement.product = "kapitalia";
  statement.file = "KapitaliaNEW_Update.exe";
  statement.version = "2.1";
  statement.release = 6;
  statement.size = static_cast<std::uint64_t>(data.size());
  statement.timestamp = 1765600000;
  return statement;
}

// Signs the whole package bytes; the trusted comment passed in is what the updater must accept or
// refuse.
QByteArray Sign(const KeyPair& pair, const QByteArray& data, const std::string& comment) {
  return QByteArray::fromStdString(
      update::SignDetached(pair.secret_key, data.toStdString(), comment));
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // An unreadable or missing file yields an empty array, so a comparison with non-empty expected
  // data fails instead of aborting.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves the file rwx for the owner only; also used for the control file, which the caller loosens
// afterwards, and for the secret key.
void WriteExecutable(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(text);
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Stdout and stderr are merged and captured even on failure, so QVERIFY2 can print why a tool
// failed; success needs a finish within 60 s, a normal exit and exit code 0.
bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  if (output != nullptr) *output = QString::fromLocal8Bit(process.readAll());
  return ok;
}

}  // namespace

class UpdaterTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUp_data() {
    QTest::addColumn<bool>("with_release");
    QTest::addColumn<QString>("installed");
    // Each row gives whether the store holds release 5 and the installed line the window must then
    // show.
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
    // Window size and the control names below are fixed expectations; renaming a control breaks
    // Find with a fatal stop.
    QCOMPARE(u.window->size(), QSize(495, 577));
    QCOMPARE(u.Label("RxLabel4"), installed);
    QCOMPARE(u.Label("RxLabel6"), QString("нет данных"));
    const char* buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                             "SpeedButton5"};
    // At start only checking, the site button and exit are enabled; download and install wait for
    // a check and a download.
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
    // The list file's path is the package path with a suffix appended, so both live in the same
    // private folder.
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
    // -1 leaves the package unserved, so the size request finds nothing; the row still expects an
    // offer with 0 shown.
    QTest::addColumn<int>("package_size");  // -1: no package on the server
    QTest::addColumn<QString>("server_label");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("offered");
    const QByteArray notes = Cp1251("Исправлены ошибки\r\nНовые картинки\r\n");
    QTest::newRow("up to date") << "2.0\r\n5\r\n" + notes << 5 << 1536 << "2.0 Update: 5"
                                << "Обновление не требуется" << false;
    // 1536 bytes is 1.5 KiB and the 2560 row is 2.5 KiB; both must show 2, which pins the rounding
    // rule for halves. This row uses CRLF and the next LF only, so the list is read with either
    // line ending.
    QTest::newRow("newer: 1536 bytes show 2")
        << "2.1\r\n6\r\n" + notes << 5 << 1536 << "2.1 Update: 6"
        << "2 Кб" << true;
    QTest::newRow("newer: 2560 bytes show 2") << "2.1\n6\n" + notes << 5 << 2560 << "2.1 Update: 6"
                                              << "2 Кб" << true;
    // An older release would be refused once downloaded: not offered.
    QTest::newRow("older on the server") << "1.9\n4\n" + notes << 5 << 3000 << "1.9 Update: 4"
                                         << "Обновление не требуется" << false;
    // The server's words are shown as text, never as markup.
    QTest::newRow("markup in the version")
        << "<img src=x><b>2.1</b>\n6\n" + notes << 5 << 1536 << "<img src=x><b>2.1</b> Update: 6"
        << "2 Кб" << true;
    // A missing size does not block the offer: the status shows 0 and the download button is still
    // enabled.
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

    // A successful check, offered or not, raises no message box.
    QVERIFY(u.dialogs.boxes.empty());
    QCOMPARE(u.Label("RxLabel6"), server_label);
    // The server label must be plain text, since it shows the server's version string as received,
    // markup included.
    QCOMPARE(u.Find<QLabel>("RxLabel6")->textFormat(), Qt::PlainText);
    QCOMPARE(u.Label("RxLabel8"), status);
    QCOMPARE(u.Find<QPlainTextEdit>("Memo1")->toPlainText(),
             QString("Исправлены ошибки\nНовые картинки"));
    QCOMPARE(u.On("SpeedButton1"), offered);
    QVERIFY(!u.On("SpeedButton2"));
    QVERIFY(!u.On("SpeedButton3"));
    // The status text is set at 14 points exactly when no download is offered.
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
    // The expected text breaks its line with LF then CR, kept exactly as the dialog receives it;
    // RecordingDialogs stores the raw text.
    QTest::newRow("list missing") << QByteArray() << false << "Ошибка соединения"
                                  << "Возникла ошибка при проверке на наличие обновлений\n\r"
                                     "Попробуйте повторить запрос еще раз.";
    QTest::newRow("address refused") << QByteArray("2.1\n6\n") << true << "Ошибка соединения"
                                     << "Возникла ошибка при проверке на наличие обновлений\n\r"
                                        "Попробуйте повторить запрос еще раз.";
    // A release that is not a whole number raises a box with an empty caption and the conversion
    // error as its text, unlike the connection rows.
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
    // After construction the store's server address is replaced by a host that cannot be reached;
    // OpenGameStore(false) opens the existing store, and the local server must then see no
    // request.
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
    // Only for the connection failures: a warning icon, an empty status and the check button
    // enabled again so the user can retry.
    if (list.isEmpty() || refused_address) {
      QVERIFY(u.dialogs.boxes[0].icon == BoxIcon::Warning);
      QCOMPARE(u.Label("RxLabel8"), QString());
      QVERIFY(u.On("SpeedButton2"));
    }
  }

  // The package is started only when it arrived whole, within its limits,
  // signed with the built-in key for this very file and release.
  void DownloadRefused_data() {
    // Each row names one way the download or its signature goes wrong; every one must end in the
    // same single error box and no start.
    QTest::addColumn<QString>("how");
    QTest::newRow("tampered package") << "tampered";
    QTest::newRow("signed with another key") << "wrong key";
    QTest::newRow("key written into the store") << "store key";
    QTest::newRow("no signature") << "unsigned";
    QTest::newRow("signed for another product") << "product";
    QTest::newRow("signed for another file") << "file";
    QTest::newRow("older release announced as newer") << "older";
    QTest::newRow("signed for another size") << "size";
    QTest::newRow("minisign's own comment") << "plain comment";
    QTest::newRow("short transfer") << "short";
    QTest::newRow("dropped connection") << "dropped";
    QTest::newRow("no Content-Length") << "no length";
    QTest::newRow("larger than a package may be") << "too large";
    QTest::newRow("dripping past the deadline") << "drip";
  }
  void DownloadRefused() {
    QFETCH(QString, how);
    HttpTestServer server;
    Updater u(server);
    const QString marker = u.program.filePath("started.marker");
    // The package is a script followed by 5000 filler bytes, so it is larger than the 4096-byte
    // limit used by the "too large" row.
    const QByteArray package = Script(marker) + QByteArray(5000, '#');
    server.Serve(kList, "2.1\n6\nnotes\n");
    Route route{package};
    if (how == "short") route.mode = Mode::Short;
    if (how == "dropped") route.mode = Mode::Drop;
    if (how == "no length") route.mode = Mode::NoLength;
    if (how == "drip") route = Route{package, Mode::Drip, 200, {}, -1, 50};
    // Only the served body is altered; the signature below is still made over the original
    // package, so the bytes no longer match it.
    if (how == "tampered") route.body[20] = 'X';
    if (how == "too large") u.limits.package_bytes = 4096;
    // The drip route is set to take longer than this 1000 ms deadline, so the transfer must be cut
    // off by the limit.
    if (how == "drip") u.limits.package_deadline_ms = 1000;
    server.Serve(kPackage, route);
    update::ReleaseStatement statement = StatementFor(package);
    if (how == "product") statement.product = "otherapp";
    if (how == "file") statement.file = "helper.sh";
    if (how == "older") statement.release = 4;
    if (how == "size") statement.size += 1;
    std::string comment = update::FormatStatement(statement);
    // A trusted comment that names a file and a timestamp but is not in the statement format must
    // also be refused.
    if (how == "plain comment")
      comment = "timestamp:1765600000\tfile:KapitaliaNEW_Update.exe\thashed";
    KeyPair signer = u.key;
    if (how == "wrong key" || how == "store key") signer = update::GenerateKeyPair();
    // The signer's public key is written into the store and the test key dropped from trust, so
    // the only key matching the signature is the one from the store.
    if (how == "store key") {
      // Another program points the store at its own key: it counts for nothing.
      GameStore store(StoreIn(u.program));
      store.OpenGameStore(false);
      store.WriteText("UpdateKey", update::PublicKeyLine(signer.public_key));
      u.trust_test_key = false;
    }
    if (how != "unsigned") server.Serve(kSignature, Sign(signer, package, comment));
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    // The check must still offer the download; refusal may only come from the download itself.
    QVERIFY(u.On("SpeedButton1"));
    QElapsedTimer clock;
    clock.start();
    u.Find<QToolButton>("SpeedButton1")->click();
    // The click returns only when the download has ended, and every refusal, the drip deadline
    // included, must come within 10 s.
    QVERIFY(clock.elapsed() < 10000);

    QCOMPARE(u.dialogs.boxes.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].caption), QString("Ошибка соединения"));
    QCOMPARE(QString::fromStdString(u.dialogs.boxes[0].text),
             QString("Возникла ошибка при загрузке обновления! Попробуйте позже."));
    QVERIFY(u.On("SpeedButton1"));
    QVERIFY(!u.On("SpeedButton3"));
    // Never made runnable, and not started even when asked directly.
    const QFileInfo downloaded(u.window->PackagePath());
    QVERIFY(!downloaded.exists() || !downloaded.isExecutable());
    // Calls the install slot directly, past the disabled button, to show that a refused package is
    // never started.
    u.window->Button3Click();
    // Gives a wrongly started package 300 ms to write its marker before the absence is checked.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
  }

  // A release as the project publishes it: a real .deb of several MiB,
  // wrapped by the release script, signed by kap-sign-release, fetched,
  // checked and started by the updater, and installed by the package itself
  // into a throwaway root (apt-get stands in as dpkg --root there; the
  // administrator's step is a plain exec).
  void RealReleaseInstallsEndToEnd() {
    QTemporaryDir work;
    const QString tree = work.filePath("tree");
    QVERIFY(QDir().mkpath(tree + "/DEBIAN") && QDir().mkpath(tree + "/usr/share/kapitalia"));
    WriteExecutable(tree + "/DEBIAN/control",
                    "Package: kapitalia\nVersion: 2.1\nArchitecture: all\n"
                    "Maintainer: Kapitalia <m@example.org>\nDescription: test release\n");
    // Loosened from WriteExecutable's owner-only mode to readable by everyone, as a package
    // control file.
    QFile(tree + "/DEBIAN/control")
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // 6 MiB of pseudo-random words from a fixed seed: the same on every run, and hard to compress,
    // so the wrapped script stays above 6 MiB. 6<<20 is a multiple of 4, so fillRange covers every
    // byte.
    QByteArray data(6 << 20, '\0');
    QRandomGenerator(23).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    WriteExecutable(tree + "/usr/share/kapitalia/data.bin", data);
    const QString deb = work.filePath("kapitalia_2.1_all.deb");
    const QString script = work.filePath("kapitalia-update.sh");
    QString output;
    QVERIFY2(Run("dpkg-deb", {"-Zgzip", "--root-owner-group", "--build", tree, deb}, &output),
             qPrintable(output));
    // KAP_MAKE_UPDATE_PACKAGE and KAP_SIGN_RELEASE are paths defined at build time; the real tools
    // are run here, not copies.
    QVERIFY2(Run(KAP_MAKE_UPDATE_PACKAGE, {deb, script}, &output), qPrintable(output));
    QVERIFY(QFileInfo(script).size() > (6 << 20));

    HttpTestServer server;
    Updater u(server);
    const QString secret = work.filePath("release.key");
    // Written with an empty password, which the signing tool's usage text treats as unencrypted,
    // so it does not try to read a password.
    WriteExecutable(secret, QByteArray::fromStdString(update::SecretKeyFile(u.key.secret_key, "")));
    QVERIFY2(Run(KAP_SIGN_RELEASE,
                 {"sign", "--secret", secret, "--package", script, "--version", "2.1", "--release",
                  "6", "--out", work.filePath("out")},
                 &output),
             qPrintable(output));
    // The signing tool writes under out/ with the same relative paths the updater requests, so its
    // three outputs are served unchanged.
    for (const QString& path : {kList, kPackage, kSignature}) {
      server.Serve(path, ReadAll(work.filePath("out/" + path)));
    }

    // A throwaway dpkg root holding an empty status database, so installing touches nothing
    // outside the work folder.
    const QString root = work.filePath("root");
    const QString bin = work.filePath("bin");
    QVERIFY(QDir().mkpath(root + "/var/lib/dpkg/info") &&
            QDir().mkpath(root + "/var/lib/dpkg/updates") && QDir().mkpath(bin) &&
            QDir().mkpath(work.filePath("tmp")));
    WriteExecutable(root + "/var/lib/dpkg/status", "");
    // The fake apt-get keeps only its last argument, the package file, and installs it with dpkg
    // into the throwaway root.
    WriteExecutable(bin + "/apt-get",
                    "#!/bin/sh\nfor a; do last=$a; done\nexec dpkg --root='" + root.toUtf8() +
                        "' --force-not-root --force-bad-path --log=/dev/null -i \"$last\"\n");
    // Points dpkg-query at the same root, for the package's own use and for the version check
    // after install.
    WriteExecutable(bin + "/dpkg-query",
                    "#!/bin/sh\nexec /usr/bin/dpkg-query --root='" + root.toUtf8() + "' \"$@\"\n");
    int installer_exit = -1;
    // Replaces the detached start with a blocking run, so the installer's exit code and output can
    // be checked right after the install click. PATH puts the wrapper folder first so the fake
    // tools shadow the system ones.
    u.start_package = [&](const QString& package) {
      QProcess process;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("PATH", bin + ":" + env.value("PATH"));
      env.insert("TMPDIR", work.filePath("tmp"));
      env.insert("KAP_UPDATE_PRIVILEGE", "env");
      process.setProcessEnvironment(env);
      process.setProcessChannelMode(QProcess::MergedChannels);
      process.start(package, {});
      // False only on timeout; a failing installer still returns true, and its exit code is
      // checked separately.
      if (!process.waitForFinished(60000)) return false;
      output = QString::fromLocal8Bit(process.readAll());
      installer_exit = process.exitCode();
      return true;
    };
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    QVERIFY(u.On("SpeedButton1"));
    u.Find<QToolButton>("SpeedButton1")->click();
    QVERIFY(u.dialogs.boxes.empty());
    QVERIFY(!u.On("SpeedButton1"));
    // After a verified download only install is enabled, and the progress bar shows the completion
    // text.
    QVERIFY(u.On("SpeedButton3"));
    QCOMPARE(u.Find<QProgressBar>("ProgressCyl1")->text(), QString("Загрузка завершена!"));
    const QFileInfo downloaded(u.window->PackagePath());
    QVERIFY(OwnerOnly(downloaded.filePath()));
    u.Find<QToolButton>("SpeedButton3")->click();
    QVERIFY(!u.On("SpeedButton3"));
    QVERIFY2(installer_exit == 0, qPrintable(output));
    // The installed file must equal the random data byte for byte, proving the 6 MiB arrived
    // whole.
    QVERIFY(ReadAll(root + "/usr/share/kapitalia/data.bin") == data);
    QVERIFY2(Run(bin + "/dpkg-query", {"-W", "-f=${Version}", "kapitalia"}, &output),
             qPrintable(output));
    QCOMPARE(output, QString("2.1"));
    // Exit deletes the package.
    u.Find<QToolButton>("SpeedButton5")->click();
    QVERIFY(!downloaded.exists());
    QVERIFY(!u.window->isVisible());
  }

  // "Выход" ends the program even from inside a download that never ends.
  void ExitEndsTheProgram() {
    HttpTestServer server;
    // The list is served in the drip mode; the test relies on it not finishing before the exit
    // click.
    server.Serve(kList, Route{QByteArray(1000, 'n'), Mode::Drip});
    Updater u(server);
    u.Open();
    u.window->show();
    bool hung = false;
    // Both clicks are queued so they run inside the event loop started below; the second comes 500
    // ms later, while the check is still waiting.
    QTimer::singleShot(0, u.window.get(), [&u] { u.Find<QToolButton>("SpeedButton2")->click(); });
    QTimer::singleShot(500, u.window.get(), [&u] {
      // The window still takes clicks while the list arrives.
      u.Find<QToolButton>("SpeedButton5")->click();
    });
    // If exit does not end the loop within 10 s, the watchdog ends it with code 1 and marks the
    // test as hung.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
      hung = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(10000);
    QCoreApplication::exec();
    QVERIFY(!hung);
    QVERIFY(!u.window->isVisible());
    QVERIFY(u.dialogs.boxes.empty());
  }

  // Exit while the package is still arriving: the transfer stops, nothing is
  // reported and the private folder goes with the window.
  void ExitDuringDownload() {
    HttpTestServer server;
    server.Serve(kList, "2.1\n6\n");
    // The package route stalls, so the download click below would not return without the exit.
    server.Serve(kPackage, Route{QByteArray(100000, 'p'), Mode::Stall});
    Updater u(server);
    u.Open();
    u.Find<QToolButton>("SpeedButton2")->click();
    // Scheduled before the blocking click: it fires during the download's wait, so that wait must
    // keep handling events.
    QTimer::singleShot(300, u.window.get(), [&u] { u.Find<QToolButton>("SpeedButton5")->click(); });
    QElapsedTimer clock;
    clock.start();
    u.Find<QToolButton>("SpeedButton1")->click();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!u.window->isVisible());
    QVERIFY(u.dialogs.boxes.empty());
    // The window is hidden but still exists; its folder must disappear only once it is destroyed.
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
    // Runs this same test binary as the game writer; main checks for that mode before creating the
    // application.
    game.start(QCoreApplication::applicationFilePath(),
               {"--game-writer", QString::fromStdString(StoreIn(u.program).string())});
    // Waits for the writer's first line, so the reads below overlap real writes.
    QVERIFY(game.waitForReadyRead(5000));  // it has begun writing
    QElapsedTimer clock;
    clock.start();
    int opened = 0;
    // Reopens the window for one second, and each open must read the whole version and release;
    // more than five opens shows real contention.
    while (clock.elapsed() < 1000) {
      u.Open();
      QCOMPARE(u.Label("RxLabel4"), QString("2.0 Update: 5"));
      ++opened;
    }
    // Closing the writer's input makes its select report stdin readable, which is its signal to
    // stop and exit with 0.
    game.closeWriteChannel();
    QVERIFY(game.waitForFinished(5000));
    QCOMPARE(game.exitCode(), 0);
    QVERIFY(opened > 5);
  }
};

// The game's side of the two-process case: the publication tick's kind of
// writes, in transactions, until standard input closes.
static int GameWriter(const char* store_file) {
  // Opens the store with true, as the fixture does when it creates it, then writes in a tight loop
  // until told to stop.
  GameStore store(store_file);
  store.OpenGameStore(true);
  bool announced = false;
  for (int tick = 0;; ++tick) {
    {
      // Writes happen only inside an active transaction and are committed together; a tick whose
      // transaction is not active writes nothing and the loop goes on.
      StoreTransaction transaction(store);
      if (transaction.Active()) {
        store.WriteInt("NAL1", tick);
        store.WriteInt("NAL2", -tick);
        store.WriteText("Version", "2.0");
        store.WriteInt("Release", 5);
        transaction.Commit();
      }
    }
    // Prints one line after the first tick, which the test waits for before it starts reading.
    if (!announced) {
      std::fputs("writing\n", stdout);
      std::fflush(stdout);
      announced = true;
    }
    // Stops when the test closes our input.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(0, &ready);
    // select waits at most 1 ms on stdin; end of file makes stdin readable, so closing the pipe
    // ends the loop, and any data sent would end it too.
    timeval none{0, 1000};
    if (select(1, &ready, nullptr, nullptr, &none) > 0) return 0;
  }
}

int main(int argc, char** argv) {
  // The writer mode is dispatched before QApplication is built, so the child process never starts
  // a GUI.
  if (argc == 3 && std::strcmp(argv[1], "--game-writer") == 0) return GameWriter(argv[2]);
  QApplication app(argc, argv);
  UpdaterTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "updater_test.moc"
