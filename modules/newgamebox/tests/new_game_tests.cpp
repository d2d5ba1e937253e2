/*
 * Qt Test suite for the new-game module. The first two cases call CheckName, Refusal and
 * LastChoice directly. The other cases run the real dialog through CallModal with a FixedToss,
 * drive its widgets by object name, and read the four answers back from a fresh GameKey. Cases
 * that touch the store create a TestFolder first. The last case goes through the built library and
 * its binding instead of calling Run.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bridge/module_binding.h"
#include "modules/common/testing/module_harness.h"
#include "modules/newgamebox/new_game_dialog.h"

using namespace kap;
using namespace kap::newgamebox;
using modules::testing::GameKey;
using TestFolder = modules::testing::ProgramFolder;  // kap::ProgramFolder is the real one
using modules::testing::BindModule;
using modules::testing::CallModal;
using modules::testing::Snapshot;
using modules::testing::WhenModalShown;

namespace {

// Returns its fixed face whatever the bounds, so a face of 1 always gives player 2 the first move.
class FixedToss : public Randomness {
 public:
  explicit FixedToss(int face) : face_(face) {}
  int Uniform(int, int) override { return face_; }
  void Reseed() override {}

 private:
  int face_;
};

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  // qFatal stops the run and names the missing object, so a renamed widget does not surface as a
  // null dereference.
  T* child = dialog->findChild<T*>(name);
  if (child == nullptr) qFatal("no child %s", name);
  return child;
}

void SetText(QWidget* dialog, const char* name, const QString& text) {
  auto* edit = Child<QLineEdit>(dialog, name);
  // The event's text replaces the selection; an empty text inserts nothing, so del() removes the
  // selection instead.
  edit->selectAll();
  // Typed as one key event: QTest's key clicks know only ASCII.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(edit, &press);
  if (text.isEmpty()) edit->del();
}

// KAP_GRAB_DIR=<folder> saves a picture of the dialog, to look at it.
// On its indicator: a radio button takes clicks on its indicator and text only.
void ClickRadio(QRadioButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Runs the module's call with `act` on its dialog; a dialog left open is
// closed after a while so a failing case cannot hang.
void Call(std::function<void(QWidget*)> act, int toss = 0) {
  // The FixedToss is built inside the call, so it outlives the dialog as Run's reference capture
  // requires; the default toss of 0 keeps player 1 first.
  CallModal(
      [toss] {
        FixedToss fixed(toss);
        Run(0, fixed);
      },
      std::move(act));
}

struct Answers {
  bool computer;
  std::string mon1, mon2;
  int dice;
};

Answers Read() {
  // A key opened after the dialog has closed sees what WriteLastAnswers stored.
  GameKey key;
  return {key.store.ReadFlag("Computer"), key.store.ReadText("Mon1"), key.store.ReadText("Mon2"),
          key.store.ReadInt("Dice")};
}

}  // namespace

class NewGameBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void NamesAreTrimmedAndChecked() {
    // Seventeen Cyrillic letters take 34 bytes, so the length check must count characters. The tab
    // sits inside the name, where Trim does not reach. The CJK characters fail the Windows-1251
    // round trip.
    const struct {
      const char* typed;
      const char* name;
      NameProblem problem;
    } cases[] = {
        {"  Иван  ", "Иван", NameProblem::None},
        {"Анна-Мария Ёж", "Анна-Мария Ёж", NameProblem::None},
        {"   ", "", NameProblem::Empty},
        {"Абвгдежзийклмнопр", "Абвгдежзийклмнопр", NameProblem::TooLong},  // 17
        {"Абвгдежзийклмноп", "Абвгдежзийклмноп", NameProblem::None},       // 16
        {"Ив\tан", "Ив\tан", NameProblem::BadCharacter},
        {"Игрок 世界", "Игрок 世界", NameProblem::BadCharacter},
        {"Компьютер", "Компьютер", NameProblem::Reserved},
    };
    for (const auto& c : cases) {
      const CheckedName checked = CheckName(c.typed);
      QCOMPARE(checked.name, std::string(c.name));
      QVERIFY2(checked.problem == c.problem, c.typed);
    }
    // Equal names are refused between people; an empty name2 passes only against the computer.
    QVERIFY(!Refusal("Петя", "Петя", false).empty());
    QVERIFY(Refusal("Петя", "", true).empty());  // the computer has its own name
    QVERIFY(!Refusal("Петя", "", false).empty());
  }

  void LastChoiceComesFromTheLastGame() {
    TestFolder folder;
    GameKey key;
    // With nothing stored Mon2 is empty, so the defaults come back with the computer as the
    // opponent.
    Choice none = LastChoice(key.store);
    QCOMPARE(none.name1, std::string("Игрок 1"));
    QVERIFY(none.vs_computer);  // a first game is against the computer

    key.store.WriteText("Mon1", "Вера");
    key.store.WriteText("Mon2", "Компьютер");
    QVERIFY(LastChoice(key.store).vs_computer);
    key.store.WriteText("Mon2", "Олег");
    const Choice people = LastChoice(key.store);
    QVERIFY(!people.vs_computer);
    QCOMPARE(people.name2, std::string("Олег"));
    // Control bytes fail CheckName, so player 1 falls back to the default name.
    key.store.WriteText("Mon1", "\x01\x02");  // damaged: the default instead
    QCOMPARE(LastChoice(key.store).name1, std::string("Игрок 1"));
  }

  void PersonAgainstPersonWithPlayerTwoFirst() {
    TestFolder folder;
    Call([](QWidget* d) {
      // The leading and trailing spaces are dropped before writing.
      SetText(d, "name1", QStringLiteral("  Маша "));
      ClickRadio(Child<QRadioButton>(d, "person"));
      QVERIFY(Child<QLineEdit>(d, "name2")->isEnabled());
      SetText(d, "name2", QStringLiteral("Саша"));
      Child<QRadioButton>(d, "first2")->setChecked(true);
      // Return in a line edit presses the default Start button.
      QTest::keyClick(Child<QLineEdit>(d, "name2"), Qt::Key_Return);
    });
    const Answers a = Read();
    QVERIFY(!a.computer);
    QCOMPARE(a.mon1, std::string("Маша"));
    QCOMPARE(a.mon2, std::string("Саша"));
    QCOMPARE(a.dice, 1);
  }

  void BadNamesAreRefusedInTheDialog() {
    TestFolder folder;
    Call([](QWidget* d) {
      // Player 2 becomes editable only once a person is the opponent.
      ClickRadio(Child<QRadioButton>(d, "person"));
      SetText(d, "name1", QStringLiteral("Лена"));
      SetText(d, "name2", QStringLiteral("Лена"));
      QTest::keyClick(Child<QLineEdit>(d, "name1"), Qt::Key_Return);
      QVERIFY(d->isVisible());
      QVERIFY(Child<QLabel>(d, "message")->text().contains(QStringLiteral("разные")));
      Snapshot(d, "newgamebox_refused");
      SetText(d, "name2", QStringLiteral("   "));
      QTest::keyClick(Child<QLineEdit>(d, "name1"), Qt::Key_Return);
      QVERIFY(d->isVisible());
      QVERIFY(Child<QLabel>(d, "message")->text().contains(QStringLiteral("пустым")));
      // Typed as a person's name, the computer's name is Reserved and keeps the dialog open.
      SetText(d, "name2", QStringLiteral("Компьютер"));
      QTest::keyClick(Child<QLineEdit>(d, "name1"), Qt::Key_Return);
      QVERIFY(d->isVisible());
      SetText(d, "name2", QStringLiteral("Гена"));
      QTest::keyClick(Child<QLineEdit>(d, "name1"), Qt::Key_Return);
    });
    const Answers a = Read();
    QCOMPARE(a.mon2, std::string("Гена"));
    QVERIFY(!a.computer);
  }

  void ComputerOpponentShowsTheLevelAndTakesItsName() {
    TestFolder folder;
    {
      GameKey key;
      // The level is written under UserTools in its own scope, before the dialog opens.
      key.store.OpenKey("UserTools", true);
      key.store.WriteInt("CompLevel", 3);
    }
    Call([](QWidget* d) {
      auto* computer = Child<QRadioButton>(d, "computer");
      QVERIFY(computer->text().contains(QStringLiteral("сильный")));
      QVERIFY(computer->isChecked());  // a first game: against the computer
      ClickRadio(Child<QRadioButton>(d, "person"));
      // Leaving the computer puts back the remembered player 2 name, here the default.
      QCOMPARE(Child<QLineEdit>(d, "name2")->text(), QStringLiteral("Игрок 2"));
      // setChecked emits toggled just as a click would, so name2 is disabled again.
      computer->setChecked(true);
      QVERIFY(!Child<QLineEdit>(d, "name2")->isEnabled());
      SetText(d, "name1", QStringLiteral("Дима"));
      // Keypad Enter presses the default button like Return; the first move stays with player 1,
      // hence dice 0.
      QTest::keyClick(Child<QLineEdit>(d, "name1"), Qt::Key_Enter);
    });
    const Answers a = Read();
    QVERIFY(a.computer);
    QCOMPARE(a.mon1, std::string("Дима"));
    QCOMPARE(a.mon2, std::string("Компьютер"));
    QCOMPARE(a.dice, 0);
  }

  void TossDecidesAndIsShown() {
    TestFolder folder;
    QString shown;
    Call(
        [&shown](QWidget* d) {
          Child<QRadioButton>(d, "computer")->setChecked(true);
          SetText(d, "name1", QStringLiteral("Юля"));
          Child<QRadioButton>(d, "toss")->setChecked(true);
          QTest::mouseClick(Child<QPushButton>(d, "start"), Qt::LeftButton);
          QVERIFY(d->isVisible());  // stays a moment to show the toss
          auto* message = Child<QLabel>(d, "message");
          // qWaitFor runs the event loop until the flips are over and the result text appears.
          QVERIFY(QTest::qWaitFor([message] { return message->text().contains("брошен"); }));
          shown = message->text();
          Snapshot(d, "newgamebox_toss");
        },
        /*toss=*/1);
    // Face 1 makes player 2, here the computer, move first.
    QVERIFY(shown.contains(QStringLiteral("Компьютер")));
    QCOMPARE(Read().dice, 1);
  }

  void CancellingKeepsTheLastPlayers() {
    TestFolder folder;
    {
      GameKey key;
      key.store.WriteText("Mon1", "Вера");
      key.store.WriteText("Mon2", "Олег");
      key.store.WriteInt("Dice", 1);
      key.store.WriteFlag("Computer", false);  // as the game writes before the call
    }
    Call([](QWidget* d) {
      QCOMPARE(Child<QLineEdit>(d, "name1")->text(), QStringLiteral("Вера"));
      QCOMPARE(Child<QLineEdit>(d, "name2")->text(), QStringLiteral("Олег"));
      SetText(d, "name1", QStringLiteral("Другое"));  // typed, then cancelled
      // The typed name is discarded: cancelling writes last_ with dice 0, even though 1 was stored
      // before.
      QTest::keyClick(d, Qt::Key_Escape);
    });
    Answers a = Read();
    QCOMPARE(a.mon1, std::string("Вера"));
    QCOMPARE(a.mon2, std::string("Олег"));
    QVERIFY(!a.computer);
    QCOMPARE(a.dice, 0);

    {
      GameKey key;
      key.store.WriteText("Mon2", "Компьютер");
    }
    // Closing the window counts as cancelling, and the opponent is worked out again from Mon2.
    Call([](QWidget* d) { d->close(); });
    a = Read();
    QVERIFY(a.computer);
    QCOMPARE(a.mon2, std::string("Компьютер"));
  }

  void ThroughTheLibraryAsTheGameBindsIt() {
    TestFolder folder;
    // The handler is registered before the blocking call so it can press Escape on the module's
    // dialog.
    WhenModalShown([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    BindModule(ModuleId::NewGameBox, KAP_MODULES_DIR).Call(ModuleId::NewGameBox, 0);
    const Answers a = Read();
    QVERIFY(a.computer);  // a first game, cancelled: against the computer
    QCOMPARE(a.mon1, std::string("Игрок 1"));
    QCOMPARE(a.mon2, std::string("Компьютер"));
  }
};

// The moc output included below is needed because NewGameBoxTest is a Q_OBJECT class defined in
// this source.
QTEST_MAIN(NewGameBoxTest)
#include "new_game_tests.moc"
