/*
 * Drives the load dialog through its exported entry point, with the save dialog bound beside it,
 * the same way the game loads both module libraries. Each test lays out slot files and list lines
 * and sets "LoadDel" in the store. It then registers a WhenModalShown callback that presses keys
 * inside the modal dialog, calls PickSlot, and checks the store's answers and the files left on
 * disk. The helpers below write slot files and list lines, and record what the dialog shows right
 * after a key.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <array>
#include <filesystem>
#include <fstream>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/slotwriter/save_list.h"
#include "persistence/scrambler.h"
#include "persistence/slot_file.h"

namespace kap::saves {
namespace {

namespace fs = std::filesystem;
using modules::testing::GameKey;
using modules::testing::ProgramFolder;
using modules::testing::WhenModalShown;

// Both dialogs are bound as the game binds them: each module library exports
// the same descriptor name, so two of them cannot be linked into one program.
BoundModules& Modules() {
  // A function-local static, so binding happens on first use and every test shares it.
  static BoundModules bound = BoundModules::Bind(
      KAP_PROGRAM_DIR, std::array{SpecOf(ModuleId::SlotWriter), SpecOf(ModuleId::SlotPicker)});
  return bound;
}
void PickSlot(uint32_t owner) {
  Modules().Call(ModuleId::SlotPicker, owner);
}
void WriteSlot(uint32_t owner) {
  Modules().Call(ModuleId::SlotWriter, owner);
}

// A slot file the game would accept, as the game writes it.
void WriteSlotFile(const std::string& name, const std::string& player1, int position = 1) {
  SlotFile slot;
  slot.SetText(slot::kNames, player1);
  slot.SetText(slot::kNames + 1, "Компьютер");
  // The default position of 1 keeps the file loadable; damagedGameRefused passes 99 to make the
  // game's check fail.
  slot.SetNumber(slot::kPositions, position);
  slot.SetNumber(slot::kPositions + 1, 1);
  slot.SetNumber(slot::kFinalBarMaximum, 3600);
  // Clock cells 1, 5 and 9 are what loadsChosenGame expects to see printed as "01:05:09".
  slot.SetNumber(slot::kClock, 1);
  slot.SetNumber(slot::kClock + 1, 5);
  slot.SetNumber(slot::kClock + 2, 9);
  fs::create_directories("saves");
  // Written scrambled into a relative "saves" folder, the same path the deletion test later checks
  // as "saves/Первая.sav".
  SaveScrambledLines(fs::path("saves") / (name + ".sav"), slot.Lines());
}

void WriteList(const std::vector<std::string>& lines) {
  SaveList::FromLines(lines).Store();
}

struct Seen {
  bool still_open = false;
  QString status;
};
// The key goes to the list widget itself, and the dialog's visibility and status text are read
// right after it, before any later key.
void Press(QWidget* dlg, Qt::Key key, Seen& out) {
  QTest::keyClick(dlg->findChild<QListWidget*>("games"), key);
  out.still_open = dlg->isVisible();
  out.status = dlg->findChild<QLabel*>("status")->text();
}

void Grab(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  // Screenshots are saved only when KAP_GRAB_DIR is set, so normal runs write nothing.
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class SlotPickerTest : public QObject {
  Q_OBJECT
 private slots:
  void bindsByOrdinal() {
    // Both dialogs must resolve through the binding before the other tests rely on calling them.
    QVERIFY(Modules().IsBound(ModuleId::SlotPicker));
    QVERIFY(Modules().IsBound(ModuleId::SlotWriter));
  }

  void loadsChosenGame() {
    ProgramFolder folder;
    GameKey key;
    WriteSlotFile("Первая", "Иван");
    WriteSlotFile("Вторая", "Пётр");
    WriteList({"Первая\t10.12.2026 20:00", "Вторая\t11.12.2026 21:30"});
    key.store.WriteText("LoadDel", "load");
    QString second_row;
    WhenModalShown([&](QWidget* dlg) {
      Grab(dlg, "slotpicker");
      auto* games = dlg->findChild<QListWidget*>("games");
      second_row = games->item(1)->text();
      // Row 0 is current on opening, so Down moves to "Вторая" and Return presses the default
      // button.
      QTest::keyClick(games, Qt::Key_Down);
      QTest::keyClick(games, Qt::Key_Return);
      if (dlg->isVisible()) dlg->close();  // a refusal must not hang the test
    });
    PickSlot(0);
    QVERIFY(second_row.contains(QStringLiteral("Пётр — Компьютер, время игры 01:05:09")));
    QVERIFY(second_row.contains(QStringLiteral("11.12.2026 21:30")));
    QCOMPARE(key.store.ReadText("LoadGame"), std::string("Вторая.sav"));
  }

  void cancelLoadsNothing() {
    ProgramFolder folder;
    GameKey key;
    WriteSlotFile("Первая", "Иван");
    WriteList({"Первая"});
    key.store.WriteText("LoadDel", "load");
    key.store.WriteText("LoadGame", "Первая.sav");
    // Escape rejects the dialog, yet the earlier "Первая.sav" must still be overwritten with an
    // empty answer.
    WhenModalShown([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    PickSlot(0);
    QCOMPARE(key.store.ReadText("LoadGame"), std::string());
  }

  void nothingToPickEnterCloses() {
    const struct {
      const char* mode;
      const char* status;
    } cases[] = {{"load", "Сохранённых игр нет."}, {"grab", "Неизвестная команда"}};
    for (const auto& c : cases) {
      ProgramFolder folder;
      GameKey key;
      WriteSlotFile("Первая", "Иван");
      // For "load" the slot file is removed and no list is written, so the list reads as empty;
      // the other case uses an unknown mode, whose list is never read.
      if (std::string(c.mode) == "load")
        fs::remove("saves/Первая.sav");
      else
        WriteList({"Первая"});
      key.store.WriteText("LoadDel", c.mode);
      key.store.WriteText("LoadGame", "Первая.sav");
      QString status;
      bool closed = false;
      WhenModalShown([&](QWidget* dlg) {
        status = dlg->findChild<QLabel*>("status")->text();
        QTest::keyClick(dlg, Qt::Key_Return);
        closed = !dlg->isVisible();
        if (!closed) dlg->close();
      });
      PickSlot(0);
      QVERIFY2(status.startsWith(QString::fromUtf8(c.status)), c.mode);
      QVERIFY2(closed, c.mode);
      QCOMPARE(key.store.ReadText("LoadGame"), std::string());
    }
  }

  void damagedGameRefused() {
    ProgramFolder folder;
    GameKey key;
    WriteSlotFile("Плохая", "Иван", 99);  // a position off the board
    // One row per kind of refusal: a line with no slot file, a slot file that fails the game's
    // check, and a name reaching outside the saves folder; each must leave the dialog open.
    WriteList({"Пропавшая", "Плохая", "../../x"});
    key.store.WriteText("LoadDel", "load");
    Seen rows[3];
    WhenModalShown([&](QWidget* dlg) {
      auto* games = dlg->findChild<QListWidget*>("games");
      for (int row = 0; row < 3; ++row) {
        games->setCurrentRow(row);
        Press(dlg, Qt::Key_Return, rows[row]);
      }
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    PickSlot(0);
    for (const Seen& s : rows) {
      QVERIFY(s.still_open);
      QVERIFY(s.status.contains(QStringLiteral("нельзя загрузить")));
    }
    QCOMPARE(key.store.ReadText("LoadGame"), std::string());
  }

  void deleteAsksThenRemoves() {
    ProgramFolder folder;
    GameKey key;
    WriteSlotFile("Первая", "Иван");
    WriteSlotFile("Вторая", "Пётр");
    // A foreign line must not delete a file outside "saves/".
    fs::create_directories("other");
    std::ofstream("other/x.sav") << "keep";
    WriteList({"Первая", "../other/x", "Вторая"});
    key.store.WriteText("LoadDel", "del");
    key.store.WriteText("LoadGame", "untouched");
    Seen asked, done;
    bool first_kept_while_asking = false;
    WhenModalShown([&](QWidget* dlg) {
      // Return order: ask about "Первая", then delete it; Reload selects row 0 again, so the four
      // presses below ask about and drop the foreign line (its file stays), then ask about and
      // delete "Вторая".
      Press(dlg, Qt::Key_Return, asked);
      first_kept_while_asking = fs::exists("saves/Первая.sav");
      Press(dlg, Qt::Key_Return, done);
      for (int i = 0; i < 4; ++i) {  // the rest: the foreign line, then "Вторая"
        Seen s;
        Press(dlg, Qt::Key_Return, s);
      }
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    PickSlot(0);
    QVERIFY(asked.status.contains(QStringLiteral("безвозвратно")));
    QVERIFY(first_kept_while_asking);
    QVERIFY(done.still_open);
    QVERIFY(done.status.contains(QStringLiteral("удалена")));
    QVERIFY(!fs::exists("saves/Первая.sav"));
    QVERIFY(!fs::exists("saves/Вторая.sav"));
    QVERIFY(fs::exists("other/x.sav"));
    QVERIFY(!fs::exists(SaveListPath()));  // the last line took the file with it
    // Delete mode must not touch the LoadGame answer.
    QCOMPARE(key.store.ReadText("LoadGame"), std::string("untouched"));
  }

  // The three dialogs together, with the game's own part (writing the slot
  // file under "SaveGame") done by hand between them.
  void saveLoadDeleteTrio() {
    ProgramFolder folder;
    GameKey key;
    for (const char* name : {"Раз", "Два"}) {
      WhenModalShown([name](QWidget* dlg) {
        dlg->findChild<QLineEdit*>("name")->setText(QString::fromUtf8(name));
        QTest::keyClick(dlg, Qt::Key_Return);
      });
      // The save dialog answers the chosen name under "SaveGame"; the game's own part, writing
      // that slot file, is done here by WriteSlotFile.
      WriteSlot(0);
      WriteSlotFile(key.store.ReadText("SaveGame"), name);
    }
    QCOMPARE(SaveList::Load().Entries().size(), std::size_t{2});

    key.store.WriteText("LoadDel", "load");
    // Put appends, so "Раз" is row 0, current on opening, and a single Enter loads it.
    WhenModalShown([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
    PickSlot(0);
    QCOMPARE(key.store.ReadText("LoadGame"), std::string("Раз.sav"));

    key.store.WriteText("LoadDel", "del");
    WhenModalShown([](QWidget* dlg) {
      // The first Enter asks, the second deletes "Раз", and Escape then closes the dialog.
      QTest::keyClick(dlg, Qt::Key_Return);
      QTest::keyClick(dlg, Qt::Key_Return);
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    PickSlot(0);
    const SaveList left = SaveList::Load();
    QCOMPARE(left.Entries().size(), std::size_t{1});
    QCOMPARE(left.Entries()[0].name, std::string("Два"));
    QVERIFY(!fs::exists("saves/Раз.sav"));
    QVERIFY(fs::exists("saves/Два.sav"));
  }
};

}  // namespace kap::saves

QTEST_MAIN(kap::saves::SlotPickerTest)
#include "slotpicker_test.moc"
