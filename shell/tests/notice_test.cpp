// The window's notice after saving, over a headless game (offscreen platform).
#include <QLabel>
#include <QTest>

#include "shell/tests/window_fixture.h"

namespace kap::shell::testing {

// Each slot builds its own WindowFixture, so a notice shown or hidden by one test never carries
// over into the next.
class NoticeTest : public QObject {
  Q_OBJECT
 private slots:
  void SavingSaysWhereForAMoment() {
    WindowFixture f;
    f.StartTwoPeople();
    // The notice is looked up by its object name, so renaming the label makes this lookup return
    // null and the check below fail first.
    auto* notice = f.Window().findChild<QLabel*>(QStringLiteral("notice"));
    QVERIFY(notice != nullptr);
    QVERIFY(!notice->isVisible());

    // Cancelled: nothing was saved, nothing is said.
    f.game->modules->QueueAnswer(ModuleId::SlotWriter, {{"SaveGame", std::string()}});
    // An empty name from the slot writer means the save was cancelled, and the notice must stay
    // hidden.
    f.Window().RunCommand(Command::Save);
    QVERIFY(!notice->isVisible());

    // The second round proves that a notice is shown again after the first has hidden itself,
    // rather than being suppressed as a repeat.
    for (int time = 0; time < 2; ++time) {  // the same name twice is said twice
      f.game->modules->QueueAnswer(ModuleId::SlotWriter,
                                   {{"SaveGame", std::string("Вечерняя партия")}});
      f.Window().RunCommand(Command::Save);
      QVERIFY(notice->isVisible());
      QCOMPARE(notice->text(), QStringLiteral("Игра сохранена: «Вечерняя партия»"));
      QVERIFY(f.Window().rect().contains(notice->geometry()));
      if (const QString folder = qEnvironmentVariable("KAP_SCREENSHOTS"); !folder.isEmpty()) {
        f.Window().grab().save(folder + QStringLiteral("/saved-notice.png"));
      }
      // The wait allows the notice's own display time plus two seconds of slack, so the label has
      // to hide by its own timer.
      QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), NoticeLabel::kShownMs + 2000);
    }
  }

  void ALongNameStaysInTheWindow() {
    WindowFixture f;
    f.StartTwoPeople();
    auto* notice = f.Window().findChild<QLabel*>(QStringLiteral("notice"));
    // Thirty wide capital letters make a long, broad name that must still fit inside the window.
    f.game->modules->QueueAnswer(ModuleId::SlotWriter, {{"SaveGame", std::string(30, 'W')}});
    f.Window().RunCommand(Command::Save);
    QVERIFY(notice->isVisible());
    QVERIFY(f.Window().rect().contains(notice->geometry()));
  }
};

}  // namespace kap::shell::testing

QTEST_MAIN(kap::shell::testing::NoticeTest)
#include "notice_test.moc"
