// The about box: placement, version, year, links and closing, through the
// dialog and through the built library's entry.
#include <dlfcn.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QtTest>

#include "bridge/module_abi.h"
#include "bridge/module_binding.h"
#include "modules/common/testing/dialog_actions.h"
#include "modules/common/testing/module_harness.h"
#include "modules/infopane/about_box.h"

namespace {

using kap::modules::AboutBox;
using kap::modules::AboutBoxOptions;
using kap::modules::RunAboutBox;
using kap::modules::testing::GameKey;

// A private program folder that sees the built pictures.
class ProgramFolder : public kap::modules::testing::ProgramFolder {
 public:
  ProgramFolder() { QFile::link(QStringLiteral(KAP_PROGRAM_DIR "/imgs"), Path() + "/imgs"); }
};

using kap::modules::testing::Find;

// Acts on the box; a failed check inside closes it, so the entry returns.
void WhenModalShown(std::function<void(QWidget*)> act) {
  kap::modules::testing::WhenDialogShown(std::move(act));
}

void WritePosition(int left, int top) {
  GameKey key;
  key.store.WriteInt("ScreenLeftPos", left);
  key.store.WriteInt("ScreenTopPos", top);
}

AboutBoxOptions FixedDay(int year, QList<QUrl>* opened = nullptr) {
  return {[opened](const QUrl& url) {
            if (opened != nullptr) opened->append(url);
          },
          [year] { return QDate(year, 3, 1); }};
}

}  // namespace

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void box_data();
  void box();
  void links();
  void linkWithoutBrowser();
  void closing_data();
  void closing();
  void missingPosition();
  void realEntry();
  void gameBindsAll();
};

// Placement at the main window's position plus (220, 150), the version from
// the store (empty when missing) and the year of the day the box opens.
void AboutBoxTest::box_data() {
  QTest::addColumn<QPoint>("window");
  QTest::addColumn<QString>("version");
  QTest::addColumn<bool>("has_version");
  QTest::addColumn<int>("year");
  QTest::newRow("window at (100, 50)") << QPoint(100, 50) << "2.0.0.0" << true << 2026;
  QTest::newRow("another year, no version") << QPoint(0, 0) << "" << false << 2031;
}

void AboutBoxTest::box() {
  QFETCH(QPoint, window);
  QFETCH(QString, version);
  QFETCH(bool, has_version);
  QFETCH(int, year);
  ProgramFolder folder;
  // A store nobody installed has no "Version".
  if (!has_version) QVERIFY(QFile::remove(QString::fromUtf8(kap::kStoreFileName)));
  WritePosition(window.x(), window.y());
  if (has_version) {
    GameKey key;
    key.store.WriteText("Version", version.toStdString());
  }
  WhenModalShown([&](QWidget* dialog) {
    QCOMPARE(dialog->pos(), window + QPoint(220, 150));
    QCOMPARE(dialog->size(), QSize(501, 400));
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(qRound(dialog->windowOpacity() * 255), 235);
    QCOMPARE(Find<QLabel>(dialog, "version")->text(), version);
    QCOMPARE(Find<QLabel>(dialog, "year")->text(), QString::number(year));
    auto* licence = Find<QTextEdit>(dialog, "licence");
    QVERIFY(licence->isReadOnly());
    QVERIFY(licence->toPlainText().startsWith(QStringLiteral("ЛИЦЕНЗИОННОЕ СОГЛАШЕНИЕ")));
    const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
    if (!dir.isEmpty()) dialog->grab().save(dir + "/infopane.png");
    QTest::mouseClick(Find<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  RunAboutBox(0, FixedDay(year));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Each link label opens its address; the mail link carries the subject and
// the body, encoded so that the body arrives whole.
void AboutBoxTest::links() {
  ProgramFolder folder;
  WritePosition(10, 10);
  QList<QUrl> opened;
  WhenModalShown([&](QWidget* dialog) {
    for (const char* link : {"site", "mail", "hosting"}) {
      QTest::mouseClick(Find<QLabel>(dialog, link), Qt::LeftButton);
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  RunAboutBox(0, FixedDay(2026, &opened));
  QCOMPARE(opened.size(), 3);
  QCOMPARE(opened[0], AboutBox::SiteUrl());
  QCOMPARE(opened[0].scheme(), QStringLiteral("https"));
  QCOMPARE(opened[2], AboutBox::HostingUrl());
  const QUrl mail = opened[1];
  QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
  QCOMPARE(mail.path(), QStringLiteral("support@kapitalia.example.org"));
  const QUrlQuery query(mail);
  QCOMPARE(query.queryItemValue("subject"), QStringLiteral("KapitaliaNEW_Version_2.0"));
  const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
  QVERIFY(body.startsWith(QStringLiteral("В тексте Вашего сообщения")));
  QVERIFY(body.contains(QStringLiteral("ошибки (баги)")));
  QVERIFY(body.endsWith(QStringLiteral("Заранее Вам благодарен.")));
  // What the mail program is handed is plain ASCII, spaces encoded.
  const QByteArray encoded = mail.toEncoded();
  QVERIFY(!encoded.contains(' '));
  for (char c : encoded) QVERIFY(static_cast<unsigned char>(c) < 0x80);
}

// With no program to take a link (the offscreen desktop has none), the box
// says so and shows the address.
void AboutBoxTest::linkWithoutBrowser() {
  ProgramFolder folder;
  WritePosition(10, 10);
  QStringList said;
  WhenModalShown([&](QWidget* dialog) {
    for (const char* link : {"site", "mail"}) {
      QTimer::singleShot(0, dialog, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          said.append(box->text());
          box->accept();
        }
      });
      QTest::mouseClick(Find<QLabel>(dialog, link), Qt::LeftButton);
    }
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  RunAboutBox(0, {nullptr, [] { return QDate(2026, 3, 1); }});
  QCOMPARE(said.size(), 2);
  QVERIFY(said[0].endsWith(AboutBox::SiteUrl().toString()));
  QVERIFY(said[1].endsWith(QStringLiteral("support@kapitalia.example.org")));
}

// "ОК", Enter and Esc close the box; a close from the window system too.
void AboutBoxTest::closing_data() {
  QTest::addColumn<int>("how");
  QTest::newRow("ОК") << 0;
  QTest::newRow("Enter") << 1;
  QTest::newRow("Esc") << 2;
  QTest::newRow("window close") << 3;
}

void AboutBoxTest::closing() {
  QFETCH(int, how);
  ProgramFolder folder;
  WritePosition(0, 0);
  QWidget main_window;
  kap::modules::MarkOwner(&main_window, 5);
  main_window.show();
  QWidget* parent = nullptr;
  WhenModalShown([&](QWidget* dialog) {
    parent = dialog->parentWidget();
    switch (how) {
      case 0:
        QTest::mouseClick(Find<QPushButton>(dialog, "ok"), Qt::LeftButton);
        break;
      case 1:
        QTest::keyClick(dialog, Qt::Key_Enter);
        break;
      case 2:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
      default:
        dialog->close();
    }
  });
  RunAboutBox(5, FixedDay(2026));
  QCOMPARE(parent, &main_window);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Without the main window's position the read fails with the store's error
// box and no box opens.
void AboutBoxTest::missingPosition() {
  ProgramFolder folder;
  QString message;
  int boxes = 0;
  kap::modules::testing::WhenModalShown([&](QWidget* modal) {
    ++boxes;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
    static_cast<QDialog*>(modal)->done(QDialog::Accepted);
  });
  RunAboutBox(0, FixedDay(2026));
  QCOMPARE(boxes, 1);
  QVERIFY2(message.contains(QStringLiteral("ScreenLeftPos")), qPrintable(message));
}

// The built library: exactly the entry and its descriptor, ordinal 15, and
// the box through the entry itself.
void AboutBoxTest::realEntry() {
  const auto exported = kap::modules::testing::ExportedSymbols(QStringLiteral(KAP_INFOPANE_MODULE));
  QVERIFY(exported);
  QCOMPARE(*exported, (QStringList{"aboutKpl", "kapitalia_module_descriptor"}));

  void* library = dlopen(KAP_INFOPANE_MODULE, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(library != nullptr, dlerror());
  const auto* descriptor =
      static_cast<const KapModuleDescriptor*>(dlsym(library, KAP_MODULE_DESCRIPTOR_SYMBOL));
  QVERIFY(descriptor != nullptr);
  QCOMPARE(descriptor->ordinal, 15u);
  QCOMPARE(descriptor->entry_name, "aboutKpl");
  QCOMPARE(reinterpret_cast<void*>(descriptor->entry), dlsym(library, "aboutKpl"));

  ProgramFolder folder;
  WritePosition(100, 50);
  QPoint at;
  QString year;
  WhenModalShown([&](QWidget* dialog) {
    at = dialog->pos();
    year = Find<QLabel>(dialog, "year")->text();
    QTest::mouseClick(Find<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  descriptor->entry(0);
  QCOMPARE(at, QPoint(320, 200));
  QCOMPARE(year, QString::number(QDate::currentDate().year()));
}

// The game's own binding takes the three delivered libraries from the program
// folder and calls them by ordinal.
void AboutBoxTest::gameBindsAll() {
  const std::span<const kap::ModuleSpec> delivered(kap::kModules.data(), 3);
  for (const kap::ModuleSpec& spec : delivered) QVERIFY(spec.delivered);
  kap::BoundModules modules = kap::BoundModules::Bind(KAP_PROGRAM_DIR, delivered);
  for (const kap::ModuleSpec& spec : delivered) QVERIFY(modules.IsBound(spec.id));

  ProgramFolder folder;
  WritePosition(100, 50);
  QString box;
  WhenModalShown([&](QWidget* dialog) {
    box = dialog->objectName();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  modules.Call(kap::ModuleId::InfoPane, 0);
  QCOMPARE(box, QStringLiteral("AboutBox"));
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
