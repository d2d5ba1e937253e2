/*
 * Tests the surprise module: line-break conversion, a person closing the dialog with Enter or Esc,
 * the computer's self-closing countdown, and a call through the built library bound by module id.
 * Each test writes its draw into a test folder's store and reads the dialog's widgets from a
 * callback that runs while the dialog is shown.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/luckybox/surprise_dialog.h"

using namespace kap;
using namespace kap::luckybox;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

void Draw(int gamer, bool computer, const std::string& text) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteText("SurpriseText", text);
}

const char* kText =
    "Недавно Вами была заключена очень выгодная сделка. Так вот, она принесла Вам прибыль в "
    "размере \r40000\rМожно только позавидовать!!!";

}  // namespace

class LuckyBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void TextBreaksWhereTheGameBreaksIt() {
    QCOMPARE(ShownText("a\rb\r\rc"), QStringLiteral("a\nb\n\nc"));
    QCOMPARE(ShownText("a\r\nb"), QStringLiteral("a\nb"));
    QCOMPARE(ShownText(""), QStringLiteral("Сюрприз!"));
  }

  void PersonReadsAndClosesWithEnterOrEsc() {
    TestFolder folder;
    // Player 1 with the computer flag set is still treated as a person, so no countdown runs.
    Draw(1, true, kText);
    for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
      QString shown;
      bool wraps = false;
      WhenModalShown([&, key](QWidget* d) {
        auto* text = d->findChild<QLabel*>("text");
        shown = text->text();
        wraps = text->wordWrap();
        Snapshot(d, "luckybox");
        QTest::keyClick(d, key);
      });
      QElapsedTimer clock;
      clock.start();
      Run(0);
      // Closing well under three seconds shows the key closed it.
      QVERIFY(clock.elapsed() < 3000);
      QVERIFY(wraps);
      QVERIFY(shown.contains(QStringLiteral("размере \n40000\nМожно")));
    }
    GameKey key;
    // The dialog only reads the store.
    QCOMPARE(key.store.ReadText("SurpriseText"), std::string(kText));  // nothing written
  }

  void ComputerSurpriseClosesByItself() {
    TestFolder folder;
    Draw(2, true, kText);
    QString button;
    WhenModalShown([&](QWidget* d) { button = d->findChild<QPushButton*>("ok")->text(); });
    QElapsedTimer clock;
    clock.start();
    Run(0);
    QVERIFY(button.contains(QString::number(SurpriseDialog::kComputerSeconds)));
    // The countdown must take at least three seconds and under six.
    QVERIFY(clock.elapsed() >= (SurpriseDialog::kComputerSeconds - 1) * 1000);
    QVERIFY(clock.elapsed() < (SurpriseDialog::kComputerSeconds + 2) * 1000);
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    Draw(1, false, kText);
    QString shown;
    WhenModalShown([&shown](QWidget* d) {
      shown = d->findChild<QLabel*>("text")->text();
      QTest::keyClick(d, Qt::Key_Return);
    });
    BindModule(ModuleId::LuckyBox, KAP_MODULES_DIR).Call(ModuleId::LuckyBox, 0);
    QVERIFY(shown.startsWith(QStringLiteral("Недавно")));
  }
};

QTEST_MAIN(LuckyBoxTest)
#include "luckybox_tests.moc"
