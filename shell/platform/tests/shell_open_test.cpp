// What the desktop is handed: web addresses, documents, programs; the
// multiplayer launcher's check; Qt's Russian texts.
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/platform/shell_open.h"
#include "shell/platform/translations.h"

namespace kap::platform {

// Stands in for the desktop's browser and file opener.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  // Called by QDesktopServices through the registered slot name "open"; it records the URL instead
  // of launching anything.
  void open(const QUrl& url) { opened.append(url); }

 public:
  QList<QUrl> opened;
};

// Uses a fresh current folder per test and catches https and file URLs.
class ShellOpenTest : public QObject {
  Q_OBJECT

 private:
  // Made the working folder in init, so the relative names the tests create land inside it.
  QTemporaryDir folder_;
  UrlCatcher catcher_;

  // A program that writes how many arguments it got into `marker`, whole.
  void WriteProgram(const QString& name, const QString& marker) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The shell writes $# (the argument count) to a .part file and renames it. The marker appears
    // only when complete, and 0 proves that no parameters were passed.
    file.write(
        QStringLiteral("#!/bin/sh\necho $# > %1.part && mv %1.part %1\n").arg(marker).toUtf8());
    file.close();
    // Without the owner execute bit, isExecutable fails and the file counts as a document.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
  }

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    QVERIFY(QDir::setCurrent(folder_.path()));
    catcher_.opened.clear();
    // With these handlers, openUrl for https and file URLs reaches the catcher and no real browser
    // starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher_, "open");
  }
  // Unset after each test so the handlers never outlive a test's expectations.
  void cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

  void webAddressGoesToTheBrowser() {
    QVERIFY(OpenWithShell(QLatin1String(kProjectAddress)));
    QCOMPARE(catcher_.opened, QList<QUrl>{QUrl(QLatin1String(kProjectAddress))});
  }

  // The .html suffix makes the page a document despite its execute bit, so it reaches the file
  // handler as an absolute file URL.
  void helpPageOfTheProgramFolderGoesToTheBrowser() {
    QVERIFY(QDir().mkpath(QStringLiteral("help")));
    QFile page{QLatin1String(kHelpFile)};
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // Even with its executable bit set, a page is a document.
    QVERIFY(page.setPermissions(page.permissions() | QFileDevice::ExeOwner));

    QCOMPARE(HelpFile(), QLatin1String(kHelpFile));
    QVERIFY(OpenWithShell(HelpFile()));
    QCOMPARE(catcher_.opened,
             QList<QUrl>{QUrl::fromLocalFile(QDir::current().filePath(QLatin1String(kHelpFile)))});
  }

  // What cannot be handed over is reported, with what to open by hand.
  void whatCannotBeOpenedIsSaid() {
    // A missing file is refused before the desktop is asked, and its text names the whole path.
    QVERIFY(!OpenWithShell(QStringLiteral("help/missing.html")));
    QVERIFY(catcher_.opened.isEmpty());
    QVERIFY(CannotOpenText(QStringLiteral("help/missing.html"))
                .contains(QDir::current().filePath(QStringLiteral("help/missing.html"))));
    // No browser: the offscreen desktop has none once our stand-in is gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // With the https handler gone, openUrl fails, and the text for an address ends with that
    // address.
    QVERIFY(!OpenWithShell(QLatin1String(kProjectAddress)));
    QVERIFY(
        CannotOpenText(QLatin1String(kProjectAddress)).endsWith(QLatin1String(kProjectAddress)));
    // A page that is there but finds no browser still names its whole path.
    QFile page(QStringLiteral("page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    // The page exists, so the text takes the no-viewer branch and still ends with the whole path.
    QVERIFY(CannotOpenText(QStringLiteral("page.html"))
                .endsWith(QDir::current().filePath(QStringLiteral("page.html"))));
  }

  void programIsStartedWithoutParameters() {
    WriteProgram(QStringLiteral("tool"), QStringLiteral("tool.out"));
    // The result is not checked; the program's marker file shows that it started.
    OpenWithShell(QStringLiteral("tool"));
    // QTRY polls the condition for up to 5000 ms while the detached program runs.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("tool.out")), 5000);
    QFile out(QStringLiteral("tool.out"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("0\n"));
    QVERIFY(catcher_.opened.isEmpty());
  }

  // Only the "program" row is executable and regular. An empty file, a folder and nothing at all
  // must not be found.
  void multiplayerProgramIsLookedForInTheProgramFolder_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("found");
    QTest::newRow("missing") << "" << false;
    QTest::newRow("not executable") << "file" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a program") << "program" << true;
  }
  void multiplayerProgramIsLookedForInTheProgramFolder() {
    QFETCH(QString, setup);
    QFETCH(bool, found);
    QTemporaryDir program_folder;
    // Each row gets its own folder, so the default "." of the calls below sees only this row's
    // setup.
    QVERIFY(QDir::setCurrent(program_folder.path()));
    const QString name = QLatin1String(kMultiplayerProgram);
    if (setup == QLatin1String("file")) {
      // Only created and left empty, without the execute bit that WriteProgram adds.
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("folder")) {
      QVERIFY(QDir().mkdir(name));
    } else if (setup == QLatin1String("program")) {
      WriteProgram(name, QStringLiteral("multi.out"));
    }
    QCOMPARE(!FindMultiplayerProgram().isEmpty(), found);
    // Launching must agree with the lookup, so false in the missing cases comes from the check and
    // not from a failed start.
    QCOMPARE(LaunchMultiplayer(), found);
    if (found) QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("multi.out")), 5000);
    // Restores the shared folder so later tests create their files there.
    QVERIFY(QDir::setCurrent(folder_.path()));
  }

  void multiplayerTextEndsWithTheProjectAddress() {
    QVERIFY(MultiplayerInfoText().startsWith(QStringLiteral("Данный включатель")));
    QVERIFY(MultiplayerInfoText().endsWith(QStringLiteral("Адрес сайта программы: ") +
                                           QLatin1String(kProjectAddress)));
  }

  void standardButtonsReadInRussian() {
    // Needs the QApplication that QTEST_MAIN creates; the Cancel button's text shows that the
    // translation took effect.
    QVERIFY(InstallRussianTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
  }
};

}  // namespace kap::platform

// Q_OBJECT classes in a .cpp file need the generated moc file included at the end.
QTEST_MAIN(kap::platform::ShellOpenTest)
#include "shell_open_test.moc"
