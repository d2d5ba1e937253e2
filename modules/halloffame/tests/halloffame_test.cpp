/*
 * Tests the records viewer at two levels: the pure date and newest-row rules on a sample table,
 * and the dialog itself, opened through its exported entry. Each dialog case makes a private
 * program folder, writes the scrambled records file the viewer reads, and registers a callback
 * that inspects and closes the modal dialog. It then calls the entry, which returns once the
 * dialog is closed, and compares the values captured in locals.
 */
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "bridge/module_binding.h"
#include "modules/common/module_skeleton.h"
#include "modules/common/testing/module_harness.h"
#include "modules/halloffame/hall.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"

// The entry is called directly here, not through the binding.
extern "C" void ShowHallOfFame(uint32_t owner);

namespace kap::halloffame {
namespace {

using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

// Ten rows, with the capital falling by 100000 per place and one shared date, except row 4, which
// is the latest, and row 6, which is later than the rest but earlier than row 4. NewestRow is
// expected to pick 4.
RecordsTable SampleTable() {
  RecordsTable t;
  for (int i = 0; i < kRecordCount; ++i) {
    t[static_cast<std::size_t>(i)] = {"Игрок " + std::to_string(i + 1),
                                      std::to_string(3000000 - 100000 * i), "01.02.2026",
                                      "01:00:00", "Kapitalia"};
  }
  t[4].date = "11.12.2026";
  t[6].date = "09.12.2026";
  return t;
}

void Grab(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class HallOfFameTest : public QObject {
  Q_OBJECT
 private slots:
  // Binds the built library from the program folder by the spec's ordinal, as the game binds it.
  void bindsByOrdinal() {
    const ModuleSpec& spec = SpecOf(ModuleId::HallOfFame);
    const BoundModules bound = BoundModules::Bind(KAP_PROGRAM_DIR, {&spec, 1});
    QVERIFY(bound.IsBound(ModuleId::HallOfFame));
  }

  void newestRow() {
    const struct {
      const char* date;
      int key;
    } dates[] = {{"11.12.2026", 20261211}, {"1.12.2026", -1},  {"32.01.2026", -1},
                 {"01.13.2026", -1},       {"aa.bb.cccc", -1}, {"", -1}};
    for (const auto& d : dates) QCOMPARE(DateKey(d.date), d.key);
    RecordsTable t = SampleTable();
    QCOMPARE(NewestRow(t), 4);
    t[8].date = "11.12.2026";  // a tie: the higher place is taken
    QCOMPARE(NewestRow(t), 4);
    // No row parses, so every key is -1, none beats the start value, and the result stays -1.
    for (Record& r : t) r.date = "?";
    QCOMPARE(NewestRow(t), -1);
  }

  void showsTableWithNewestHighlighted() {
    ProgramFolder folder;
    // The viewer reads a relative path, so the file must be written under the temporary folder
    // that is now current.
    std::filesystem::create_directory("saves");
    SaveScrambledLines("saves/records.rec", RecordsToLines(SampleTable()));
    QString name, capital, note;
    // The start values are the opposite of the expected ones, so a callback that never runs fails
    // the checks.
    bool newest_bold = false, other_bold = true;
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "halloffame");
      auto* table = dlg->findChild<QTableWidget*>("records");
      name = table->item(0, 1)->text();
      capital = table->item(0, 2)->text();
      newest_bold = table->item(4, 1)->font().bold();
      other_bold = table->item(3, 1)->font().bold();
      note = dlg->findChild<QLabel*>("note")->text();
      // Return triggers the default close button, which accepts the dialog and lets the entry
      // return.
      QTest::keyClick(dlg, Qt::Key_Return);
    });
    ShowHallOfFame(0);
    QCOMPARE(name, QStringLiteral("Игрок 1"));
    // The locale's group separator may be a no-break space or a plain one; removing both leaves
    // only the digits to compare.
    QCOMPARE(capital.remove(QChar(0xA0)).remove(' '), QStringLiteral("3000000"));
    QVERIFY(newest_bold);
    QVERIFY(!other_bold);
    QVERIFY(note.contains(QStringLiteral("Игрок 5")));
  }

  // Called with the main window's id: the dialog belongs to that window and
  // sits centred over it, wherever and however large it is.
  void ownedAndCentredOverMainWindow() {
    ProgramFolder folder;
    modules::testing::GameKey key;
    key.store.WriteInt("ScreenLeftPos", 100);
    key.store.WriteInt("ScreenTopPos", 40);
    QWidget main_window;
    modules::MarkOwner(&main_window, 7);
    main_window.setGeometry(50, 40, 700, 500);
    main_window.show();
    QWidget* parent = nullptr;
    QPoint at;
    QSize size;
    WhenModalShown([&](QWidget* dlg) {
      parent = dlg->parentWidget();
      at = dlg->pos();
      size = dlg->size();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    ShowHallOfFame(7);
    QCOMPARE(parent, &main_window);
    QRect expected(QPoint(0, 0), size);
    // The expected top-left corner belongs to a rectangle of the dialog's size centred on the
    // centre of the window frame.
    expected.moveCenter(main_window.frameGeometry().center());
    QCOMPARE(at, expected.topLeft());
  }

  void damagedFileReported() {
    const struct {
      const char* what;
      std::vector<std::string> lines;  // empty: no file at all
    } cases[] = {
        {"missing", {}},
        {"short", {"Имя", "100"}},
        {"not a number",
         [] {
           auto lines = RecordsToLines(SampleTable());
           lines[6] = "много";
           return lines;
         }()},
    };
    for (const auto& c : cases) {
      ProgramFolder folder;
      std::filesystem::create_directory("saves");
      // The missing case writes nothing, so the viewer finds no file at all.
      if (!c.lines.empty()) SaveScrambledLines("saves/records.rec", c.lines);
      QString note;
      bool has_table = true;
      WhenModalShown([&](QWidget* dlg) {
        note = dlg->findChild<QLabel*>("note")->text();
        has_table = dlg->findChild<QTableWidget*>("records") != nullptr;
        QTest::keyClick(dlg, Qt::Key_Escape);
      });
      ShowHallOfFame(0);
      QVERIFY2(note.contains(QStringLiteral("не удалось прочитать")), c.what);
      // In every case no table may exist, so the error note is all the dialog shows.
      QVERIFY2(!has_table, c.what);
    }
  }
};

}  // namespace kap::halloffame

QTEST_MAIN(kap::halloffame::HallOfFameTest)
#include "halloffame_test.moc"
