#include <sqlite3.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/setupbox/preferences.h"

extern "C" void ShowSetupBox(uint32_t owner);

namespace kap::setup {
namespace {

using modules::testing::GameKey;
using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

void Grab(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// The user tools as the game's start-up leaves them, with a few set.
void WriteUserTools(GameStore& s) {
  s.OpenKey(kUserToolsKey, true);
  for (const char* flag : {"Rating", "Speed", "Resaving", "Animation", "Screen"}) {
    s.WriteFlag(flag, false);
  }
  s.WriteFlag("Music", true);
  s.WriteInt("Variant", 3);
  s.WriteInt("CompLevel", 1);
  s.OpenGameStore(true);
  s.WriteText("UpdatePeriod", "everyweek");
  s.WriteInt("PeriodDate", 3);
  s.WriteText("UpdateServer", "https://updates.example.org/");
  s.WriteInt("UpdateNow", 0);
}

int UserToolsInt(GameStore& s, const char* name) {
  s.OpenKey(kUserToolsKey, false);
  const int value = s.ReadInt(name);
  s.OpenGameStore(true);
  return value;
}

}  // namespace

class SetupBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void bindsByOrdinal() {
    const ModuleSpec& spec = SpecOf(ModuleId::SetupBox);
    const BoundModules bound = BoundModules::Bind(KAP_PROGRAM_DIR, {&spec, 1});
    QVERIFY(bound.IsBound(ModuleId::SetupBox));
  }

  void addressRules() {
    const struct {
      const char* url;
      bool ok;
    } cases[] = {
        {"https://updates.example.org/", true},
        {"https://updates.example.org:8443/records", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/x", true},
        {"http://[::1]:9000", true},
        {"http://updates.example.org/", false},  // plain HTTP off this machine
        {"ftp://example.org/", false},
        {"https://", false},
        {"https://user:secret@example.org/", false},
        {"https://exa mple.org/", false},
        {"https://example.org:99999/", false},
        {"https://example..org/", false},
        {"https://example.org/\n", false},
        {"example.org", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases) QVERIFY2(AddressProblem(c.url).has_value() != c.ok, c.url);
  }

  void preferenceRules() {
    Preferences ok;
    QVERIFY(!PreferencesProblem(ok, false));
    QVERIFY(PreferencesProblem(ok, true));  // a stored update server may not be cleared
    Preferences p = ok;
    p.update_period = "everyweek";
    p.period_date = 8;
    QVERIFY(PreferencesProblem(p, false));
    p.update_period = "everymonth";
    QVERIFY(!PreferencesProblem(p, false));
    p.period_date = 32;
    QVERIFY(PreferencesProblem(p, false));
    p = ok;
    p.records_server = "http://records.example.org";
    QVERIFY(PreferencesProblem(p, false));
    p = ok;
    p.comp_level = 3;
    p.music = true;
    const auto notes = LaterEffects(ok, p);
    QCOMPARE(notes.size(), std::size_t{2});
    QVERIFY(notes[1].find("новой игры") != std::string::npos);
  }

  void showsAndSavesEverything() {
    ProgramFolder folder;
    GameKey key;
    WriteUserTools(key.store);
    bool music = false;
    int variant = 0, level = 0, weekday = -1;
    QString later;
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "setupbox");
      if (auto* tabs = dlg->findChild<QTabWidget*>()) {
        tabs->setCurrentIndex(2);
        Grab(dlg, "setupbox-network");
        tabs->setCurrentIndex(0);
      }
      music = dlg->findChild<QCheckBox*>("Music")->isChecked();
      variant = dlg->findChild<QComboBox*>("Variant")->currentIndex() + 1;
      level = dlg->findChild<QComboBox*>("CompLevel")->currentIndex() + 1;
      weekday = dlg->findChild<QComboBox*>("weekday")->currentIndex() + 1;
      dlg->findChild<QCheckBox*>("Rating")->setChecked(true);
      dlg->findChild<QComboBox*>("CompLevel")->setCurrentIndex(2);
      dlg->findChild<QComboBox*>("UpdatePeriod")->setCurrentIndex(2);
      dlg->findChild<QSpinBox*>("monthday")->setValue(15);
      dlg->findChild<QLineEdit*>("RecordsServer")->setText("  https://records.example.org/api ");
      later = dlg->findChild<QLabel*>("later")->text();
      QTest::keyClick(dlg, Qt::Key_Return);
    });
    ShowSetupBox(0);
    QVERIFY(music);
    QCOMPARE(variant, 3);
    QCOMPARE(level, 1);
    QCOMPARE(weekday, 3);
    QVERIFY(later.contains(QStringLiteral("шкалы рейтинга — после перезапуска")));
    QVERIFY(later.contains(QStringLiteral("со следующей новой игры")));
    QCOMPARE(UserToolsInt(key.store, "Rating"), 1);
    QCOMPARE(UserToolsInt(key.store, "Music"), 1);
    QCOMPARE(UserToolsInt(key.store, "CompLevel"), 3);
    QCOMPARE(UserToolsInt(key.store, "Variant"), 3);
    QCOMPARE(key.store.ReadText("UpdatePeriod"), std::string("everymonth"));
    QCOMPARE(key.store.ReadInt("PeriodDate"), 15);
    QCOMPARE(key.store.ReadText("RecordsServer"), std::string("https://records.example.org/api"));
    QCOMPARE(key.store.ReadText("UpdateServer"), std::string("https://updates.example.org/"));
    QCOMPARE(key.store.ReadInt("UpdateNow"), 0);
  }

  // The card room's pause: offered from 0.5 to 3 s, 3 s when none is stored;
  // a stored value outside the range stays unless another is chosen.
  void cardPauseRange() {
    for (const int ms : {499, 3001, -1}) {
      Preferences p;
      p.card_pause_ms = ms;
      QVERIFY(PreferencesProblem(p, false));
    }
    for (const int ms : {500, 3000}) {
      Preferences p;
      p.card_pause_ms = ms;
      QVERIFY(!PreferencesProblem(p, false));
    }
    const struct {
      int stored;     // -1: none
      double chosen;  // 0: left alone
      double shown;
      int written;  // -1: still none (the card room makes its 3000)
    } cases[] = {
        {-1, 0, 3.0, -1}, {1200, 0, 1.2, 1200}, {-1, 1.5, 3.0, 1500},
        {0, 0, 0.5, 0},   {0, 2.0, 0.5, 2000},  {9000, 0.5, 3.0, 500},
    };
    for (const auto& c : cases) {
      ProgramFolder folder;
      GameKey key;
      WriteUserTools(key.store);
      if (c.stored >= 0) key.store.WriteInt(kCardPauseValue, c.stored);
      double shown = -1, lowest = -1, highest = -1;
      WhenModalShown([&](QWidget* dlg) {
        auto* pause = dlg->findChild<QDoubleSpinBox*>("CardPause");
        shown = pause->value();
        lowest = pause->minimum();
        highest = pause->maximum();
        if (c.chosen > 0) pause->setValue(c.chosen);
        dlg->findChild<QPushButton*>("save")->click();
      });
      ShowSetupBox(0);
      QCOMPARE(lowest, 0.5);
      QCOMPARE(highest, 3.0);
      QCOMPARE(shown, c.shown);
      if (c.written < 0) {
        QVERIFY(!key.store.HasValue(kCardPauseValue));
      } else {
        QCOMPARE(key.store.ReadInt(kCardPauseValue), c.written);
      }
    }
  }

  void cancelKeepsSettings() {
    ProgramFolder folder;
    GameKey key;
    WriteUserTools(key.store);
    WhenModalShown([](QWidget* dlg) {
      dlg->findChild<QCheckBox*>("Rating")->setChecked(true);
      dlg->findChild<QComboBox*>("Variant")->setCurrentIndex(0);
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    ShowSetupBox(0);
    QCOMPARE(UserToolsInt(key.store, "Rating"), 0);
    QCOMPARE(UserToolsInt(key.store, "Variant"), 3);
    QCOMPARE(key.store.ReadInt("UpdateNow"), 0);
  }

  void checkNowWritesUpdateNow() {
    ProgramFolder folder;
    GameKey key;
    WriteUserTools(key.store);
    QString note;
    WhenModalShown([&](QWidget* dlg) {
      QTest::mouseClick(dlg->findChild<QPushButton*>("checkNow"), Qt::LeftButton);
      note = dlg->findChild<QLabel*>("checkNote")->text();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    ShowSetupBox(0);
    QVERIFY(note.contains(QStringLiteral("окно закроется")));
    QCOMPARE(key.store.ReadInt("UpdateNow"), 1);
  }

  void aStoreErrorWhileSavingShowsTheBoxAndCloses() {
    ProgramFolder folder;
    GameKey key;
    WriteUserTools(key.store);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(kStoreFileName, &other), SQLITE_OK);
    QString error;
    WhenModalShown([&](QWidget* dlg) {
      // Another program holds the store while the settings are written.
      QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
      dlg->findChild<QCheckBox*>("Rating")->setChecked(true);
      WhenModalShown([&](QWidget* box) {
        error = box->findChild<QLabel*>("qt_msgbox_label")->text();
        QTest::keyClick(box, Qt::Key_Escape);
      });
      QTest::keyClick(dlg, Qt::Key_Return);
    });
    ShowSetupBox(0);  // returns: no exception went through the event loop
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QVERIFY2(error.contains(QStringLiteral("занято")), qPrintable(error));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void badAddressRefused() {
    ProgramFolder folder;
    GameKey key;
    WriteUserTools(key.store);
    QString update_problem, records_problem;
    bool open_after_first = false;
    WhenModalShown([&](QWidget* dlg) {
      auto* problem = dlg->findChild<QLabel*>("problem");
      dlg->findChild<QLineEdit*>("UpdateServer")->setText("http://updates.example.org/");
      QTest::keyClick(dlg, Qt::Key_Return);
      open_after_first = dlg->isVisible();
      update_problem = problem->text();
      dlg->findChild<QLineEdit*>("UpdateServer")->setText("https://updates.example.org/");
      dlg->findChild<QLineEdit*>("RecordsServer")->setText("ftp://records.example.org/");
      QTest::keyClick(dlg, Qt::Key_Return);
      records_problem = problem->text();
      if (dlg->isVisible()) QTest::keyClick(dlg, Qt::Key_Escape);
    });
    ShowSetupBox(0);
    QVERIFY(open_after_first);
    QVERIFY(update_problem.startsWith(QStringLiteral("Сервер обновлений")));
    QVERIFY(records_problem.startsWith(QStringLiteral("Сервер рекордов")));
    QCOMPARE(key.store.ReadText("RecordsServer"), std::string());
  }
};

}  // namespace kap::setup

QTEST_MAIN(kap::setup::SetupBoxTest)
#include "setupbox_test.moc"
