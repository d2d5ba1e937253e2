/*
 * Exercises the slot-writing module in three ways: the name rules and the save-list file are
 * checked directly, and the WriteSlot entry point is driven through its modal dialog. Each dialog
 * test sets up a fresh program folder and game key. It then queues a callback with WhenModalShown
 * that acts on the dialog once it appears, and calls WriteSlot. Values captured inside the
 * callback are read only after WriteSlot returns, together with what reached the store's SaveGame
 * value and the list file.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/slotwriter/save_list.h"
#include "persistence/text_files.h"

// Declared here with C linkage, so the test calls the exported entry point directly by its
// unmangled name instead of going through a module binding.
extern "C" void WriteSlot(uint32_t owner);

namespace kap::saves {
namespace {

using modules::testing::GameKey;
using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

// Saves a picture of the widget only when KAP_GRAB_DIR names a folder. With the variable unset or
// empty the call does nothing, so ordinary runs write no files.
void Grab(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// Types `name` into the dialog's field and presses Enter; reports whether the
// dialog is still open afterwards and what it said.
struct Typed {
  bool still_open = false;
  QString problem;
};
// Sets the text in one step instead of typing it, so non-ASCII names reach the field intact;
// Return then submits the name as a person would.
void TypeAndSave(QWidget* dlg, const QString& name, Typed& out) {
  auto* field = dlg->findChild<QLineEdit*>("name");
  field->setText(name);  // QTest types ASCII only
  QTest::keyClick(field, Qt::Key_Return);
  // Read right after Return: a dialog that accepted the name has already closed, so a visible
  // dialog means the name was refused and the problem label holds the reason.
  out.still_open = dlg->isVisible();
  out.problem = dlg->findChild<QLabel*>("problem")->text();
}

}  // namespace

class SlotWriterTest : public QObject {
  Q_OBJECT
 private slots:
  // Binds only the SlotWriter spec, as a one-element span, against the built program folder, so no
  // other module can affect the result.
  void bindsByOrdinal() {
    const ModuleSpec& spec = SpecOf(ModuleId::SlotWriter);
    const BoundModules bound = BoundModules::Bind(KAP_PROGRAM_DIR, {&spec, 1});
    QVERIFY(bound.IsBound(ModuleId::SlotWriter));
  }

  // In each case NewNameProblem must report a problem exactly when ok is false, so has_value()
  // must differ from ok. Worked rows: 30 digits pass and 31 fail, so the limit is 30 characters. A
  // name already in the list fails unless replacing is allowed. The three-entry list refuses the
  // new name "d" but lets "a" be replaced, because replacing needs no free slot.
  void nameRules() {
    // The first line carries a tab and a time after the name, and "Игра 1" before the tab is what
    // the cases below treat as taken.
    const SaveList two = SaveList::FromLines({"Игра 1\t01.01.2026 10:00", "Вторая"});
    const SaveList three = SaveList::FromLines({"a", "b", "c"});
    const struct {
      const char* name;
      const SaveList* list;
      bool may_replace;
      bool ok;
    } cases[] = {
        {"Партия с Петей", &two, false, true},
        {"", &two, false, false},
        {"../evil", &two, false, false},
        {"a\\b", &two, false, false},
        {"..", &two, false, false},
        {".hidden", &two, false, false},
        {"what?", &two, false, false},
        {"con:1", &two, false, false},
        {"名前", &two, false, false},  // not in Windows-1251
        {"123456789012345678901234567890", &two, false, true},
        {"1234567890123456789012345678901", &two, false, false},
        {"Игра 1", &two, false, false},  // taken
        {"Игра 1", &two, true, true},    // taken, replacing allowed
        {"d", &three, false, false},     // no free slot
        {"a", &three, true, true},       // replacing keeps the count
    };
    for (const auto& c : cases) {
      // The name doubles as the failure message, so a broken row identifies itself.
      QVERIFY2(NewNameProblem(c.name, *c.list, c.may_replace).has_value() != c.ok, c.name);
    }
  }

  // Round-trips the list through its file: Put adds or updates by name, Store writes, Load reads
  // back. Removing every entry and then storing deletes the file instead of leaving an empty one.
  void listFile() {
    ProgramFolder folder;
    SaveList list = SaveList::Load();  // no file: empty
    QVERIFY(list.Entries().empty());
    list.Put({"Иван - Пётр", "12.12.2026 18:40"});
    list.Put({"Вторая", ""});
    list.Put({"Иван - Пётр", "12.12.2026 19:00"});  // the same name: only the time changes
    list.Store();
    // Three Puts with two distinct names leave two lines, which confirms that the third Put
    // updated an entry rather than appending one.
    QCOMPARE(CountPlainLines(SaveListPath()), std::size_t{2});
    // The file is Windows-1251 text with one name per line before a tab.
    const std::string bytes = ReadFileBytes(SaveListPath());
    // Compares raw bytes rather than decoded text, so the encoding, the tab separator and the CRLF
    // ending are all checked; the time is the one from the last Put.
    QVERIFY(bytes.starts_with("\xC8\xE2\xE0\xED - \xCF\xB8\xF2\xF0\t12.12.2026 19:00\r\n"));
    // Load must give back exactly what was stored, order included.
    QCOMPARE(SaveList::Load().Entries(), list.Entries());
    list.Remove("Иван - Пётр");
    list.Remove("Вторая");
    list.Store();
    QVERIFY(!std::filesystem::exists(SaveListPath()));
  }

  // With both player names in the store, the dialog suggests them joined by " - ". Enter accepts
  // the suggestion: SaveGame is overwritten with that name, and the list gains one entry with a
  // non-empty time.
  void savesUnderTypedName() {
    ProgramFolder folder;
    GameKey key;
    key.store.WriteText("Name1", "Иван");
    key.store.WriteText("Name2", "Компьютер");
    // A prior SaveGame value, so the later check proves it was replaced rather than left over.
    key.store.WriteText("SaveGame", "old");
    QString suggested;
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "slotwriter");
      suggested = dlg->findChild<QLineEdit*>("name")->text();
      QTest::keyClick(dlg, Qt::Key_Return);
    });
    WriteSlot(0);
    QCOMPARE(suggested, QStringLiteral("Иван - Компьютер"));
    QCOMPARE(key.store.ReadText("SaveGame"), std::string("Иван - Компьютер"));
    const SaveList list = SaveList::Load();
    QCOMPARE(list.Entries().size(), std::size_t{1});
    QCOMPARE(list.Entries()[0].name, std::string("Иван - Компьютер"));
    QVERIFY(!list.Entries()[0].saved_at.empty());
  }

  // Three refusals in one dialog session, then Escape. Each refused name keeps the dialog open
  // with a reason, and the final cancel empties SaveGame and writes no list file.
  void badNameRefused() {
    ProgramFolder folder;
    GameKey key;
    key.store.WriteText("SaveGame", "old");
    Typed slash, empty, long_name;
    QString long_field;
    WhenModalShown([&](QWidget* dlg) {
      TypeAndSave(dlg, "../../etc/x", slash);
      TypeAndSave(dlg, "   ", empty);
      // Typed key by key: a name longer than allowed is refused, not cut.
      auto* field = dlg->findChild<QLineEdit*>("name");
      field->clear();
      // Types kMaxNameLength + 5 letters one at a time. The later size check shows the field keeps
      // all of them, so the limit is enforced by the refusal on Enter and not by a field maximum.
      QTest::keyClicks(field, QString(kMaxNameLength + 5, QLatin1Char('a')));
      long_field = field->text();
      QTest::keyClick(field, Qt::Key_Return);
      long_name.still_open = dlg->isVisible();
      long_name.problem = dlg->findChild<QLabel*>("problem")->text();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    WriteSlot(0);
    QVERIFY(slash.still_open);
    QVERIFY(slash.problem.contains(QStringLiteral("нельзя")));
    QVERIFY(empty.still_open);
    QVERIFY(empty.problem.contains(QStringLiteral("Введите")));
    QCOMPARE(long_field.size(), kMaxNameLength + 5);
    QVERIFY(long_name.still_open);
    QCOMPARE(long_name.problem, QStringLiteral("Название длиннее 30 знаков."));
    // Cancelled: the game is told there is nothing to save.
    QCOMPARE(key.store.ReadText("SaveGame"), std::string());
    QVERIFY(!std::filesystem::exists(SaveListPath()));
  }

  // Runs twice, each time in a fresh folder. With Resaving off, a name already in the list is
  // refused and SaveGame is left empty after Escape. With it on, the same name is accepted, the
  // list still has two entries, and that entry's time changes.
  void takenNameRefusedUnlessResaving() {
    for (const bool resaving : {false, true}) {
      ProgramFolder folder;
      GameKey key;
      // The flag is written under kUserToolsKey, then OpenGameStore switches back so the SaveGame
      // read below uses the game's store.
      key.store.OpenKey(kUserToolsKey, true);
      key.store.WriteFlag("Resaving", resaving);
      key.store.OpenGameStore(true);
      SaveList list = SaveList::FromLines({"Партия\t01.01.2026 10:00", "Другая"});
      list.Store();
      Typed typed;
      WhenModalShown([&](QWidget* dlg) {
        TypeAndSave(dlg, QStringLiteral("Партия"), typed);
        // Only a refused name leaves the dialog open; Escape then closes it so WriteSlot can
        // return.
        if (typed.still_open) QTest::keyClick(dlg, Qt::Key_Escape);
      });
      WriteSlot(0);
      const SaveList after = SaveList::Load();
      QCOMPARE(after.Entries().size(), std::size_t{2});
      if (resaving) {
        QVERIFY(!typed.still_open);
        QCOMPARE(key.store.ReadText("SaveGame"), std::string("Партия"));
        // The name was updated in place, so its original time must have been replaced by a new
        // one.
        QVERIFY(after.Entries()[0].saved_at != "01.01.2026 10:00");
      } else {
        QVERIFY(typed.still_open);
        QVERIFY(typed.problem.contains(QStringLiteral("уже сохранена")));
        QCOMPARE(key.store.ReadText("SaveGame"), std::string());
      }
    }
  }
};

}  // namespace kap::saves

QTEST_MAIN(kap::saves::SlotWriterTest)
#include "slotwriter_test.moc"
