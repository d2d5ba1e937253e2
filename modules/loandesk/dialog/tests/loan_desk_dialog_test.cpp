// The loan desk driven as a person would (clicks, keys) and as the computer
// (no input), with the answers read back from the store.
#include <dlfcn.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <initializer_list>
#include <utility>

#include "bridge/module_abi.h"
#include "modules/common/testing/dialog_actions.h"
#include "modules/common/testing/module_harness.h"
#include "modules/loandesk/dialog/loan_desk_dialog.h"
#include "testing/recorders.h"

namespace {

using kap::GameStore;
using kap::modules::LoanDeskOptions;
using kap::modules::RunLoanDesk;
using kap::modules::testing::GameKey;
using kap::modules::testing::ProgramFolder;

using kap::modules::testing::Find;

// Acts on the module's dialog; a failed check inside closes it, so the
// entry returns and the failure is reported.
void WhenModalShown(std::function<void(QWidget*)> act) {
  kap::modules::testing::WhenDialogShown(std::move(act));
}
using Values = std::initializer_list<std::pair<const char*, int>>;

// Each helper opens its own GameKey and works through its store, one call at a time.
void Write(Values values) {
  GameKey key;
  for (const auto& [name, value] : values) key.store.WriteInt(name, value);
}

int Read(const char* name) {
  GameKey key;
  return key.store.ReadInt(name);
}

bool Has(const char* name) {
  GameKey key;
  return key.store.HasValue(name);
}

// A visit's inputs as the game writes them; the acting player's values.
void WriteVisit(int gamer, bool computer, bool repayment, Values player) {
  // Values every visit needs: the acting player, the computer and repayment flags, a screen origin
  // of 100,50, and zeros for the unsuffixed repaid amount and the computer's plan and mode values.
  Write({{"Gamer", gamer},
         {"Computer", computer ? 1 : 0},
         {"VozvrKredit", repayment ? 1 : 0},
         {"ScreenLeftPos", 100},
         {"ScreenTopPos", 50},
         {"vozvr", 0},
         {"kreditakeit", 0},
         {"sumtakeit", 0},
         {"partofcompkredit", 0}});
  GameKey key;
  const std::string p = std::to_string(gamer);
  // Player values are stored under a stem plus the player number, so gamer 2 zeroes NAL2, kred2,
  // krug2, vozvr2 and ostatok2.
  for (const char* stem : {"NAL", "kred", "krug", "vozvr", "ostatok"}) {
    key.store.WriteInt(stem + p, 0);
  }
  // The rate defaults to 20; the loop below runs afterwards, so a row's own proc replaces it.
  key.store.WriteInt("proc" + p, 20);
  // The names in player are stems, so {"NAL", 40000} for gamer 1 writes NAL1.
  for (const auto& [name, value] : player) key.store.WriteInt(name + p, value);
}

// Lets the dialog finish showing before acting on it.
void Settle() {
  // qWait keeps processing events for 20 ms, so visibility and label checks see the finished
  // dialog.
  QTest::qWait(20);
}

// Saves a screenshot named after the case only when KAP_GRAB_DIR is set and not empty; otherwise
// it does nothing.
void Grab(QWidget* dialog, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) dialog->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + ".png");
}

// Passes the recording sound so tests can count what the desk played; the computer's size test
// passes 0.01 in place of 0.0.
LoanDeskOptions Fast(kap::testing::RecordingSound& sound) {
  return {0.0, &sound};
}

}  // namespace

class LoanDeskDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void offer_data();
  void offer();
  void repayment_data();
  void repayment();
  void partRules_data();
  void partRules();
  void placement_data();
  void placement();
  void owner();
  void computerChoosesSize_data();
  void computerChoosesSize();
  void computerRepays_data();
  void computerRepays();
  void realEntry();
};

// Keys in the list and the confirm button's caption; Enter confirms, Esc
// does nothing where there is no "Выход".
void LoanDeskDialogTest::offer_data() {
  // refused and taken are the Otkaz and kred values expected after the visit.
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<bool>("click");
  QTest::addColumn<int>("refused");
  QTest::addColumn<int>("taken");
  // The list opens on item 1, which is 50000. In the next row, Right goes from item 1 to item 7
  // (110000) and Down goes on to item 8 (120000).
  QTest::newRow("opens on 50000, Enter") << QList<int>{} << false << 0 << 50000;
  // Six sizes a column: Right moves one column on.
  QTest::newRow("right, down") << QList<int>{Qt::Key_Right, Qt::Key_Down} << false << 0 << 120000;
  // Up from item 1 reaches item 0, the refusal, so kred is written as 0.
  QTest::newRow("up to Отказ, Enter") << QList<int>{Qt::Key_Up} << false << 1 << 0;
  QTest::newRow("up to Отказ, click") << QList<int>{Qt::Key_Up} << true << 1 << 0;
  // End reaches item 23, the largest size.
  QTest::newRow("last size, click") << QList<int>{Qt::Key_End} << true << 0 << 500000;
}

void LoanDeskDialogTest::offer() {
  QFETCH(QList<int>, keys);
  QFETCH(bool, click);
  QFETCH(int, refused);
  QFETCH(int, taken);
  ProgramFolder folder;
  // Player 1, a person, is offered a loan with 40000 cash and a rate of 25 in place of the default
  // 20.
  WriteVisit(1, false, false, {{"NAL", 40000}, {"proc", 25}});
  // Both values start at 7, so the checks below prove that the desk wrote them.
  Write({{"Otkaz", 7}, {"kred", 7}});
  kap::testing::RecordingSound sound;
  QString caption_on_refusal;
  WhenModalShown([&](QWidget* dialog) {
    Settle();
    QCOMPARE(Find<QLabel>(dialog, "rate")->text(), QStringLiteral("25"));
    QCOMPARE(Find<QLabel>(dialog, "cash")->text(), QStringLiteral("40000"));
    QVERIFY(!Find<QWidget>(dialog, "repayment")->isVisible());
    auto* list = Find<QListWidget>(dialog, "sizes");
    auto* confirm = Find<QPushButton>(dialog, "confirm");
    // The agreeing caption, since the list opens on a size rather than on the refusal.
    QCOMPARE(confirm->text(), QStringLiteral("С процентной ставкой согласен. Возврат гарантирую."));
    Grab(dialog, "loandesk-offer");
    // Esc must not close the offer.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    for (int key : keys) QTest::keyClick(list, static_cast<Qt::Key>(key));
    // Read after the keys reach the refusal and before confirming, since confirming closes the
    // dialog.
    if (refused == 1) caption_on_refusal = confirm->text();
    if (click) {
      QTest::mouseClick(confirm, Qt::LeftButton);
    } else {
      QTest::keyClick(list, Qt::Key_Return);
    }
  });
  // Blocks until the dialog closes; the callback above acts on it while it is shown.
  RunLoanDesk(0, Fast(sound));
  QCOMPARE(Read("Otkaz"), refused);
  QCOMPARE(Read("kred"), taken);
  if (refused == 1) QCOMPARE(caption_on_refusal, QStringLiteral("Я отказываюсь от кредита"));
  // The value comes from ostatok1, which WriteVisit set to zero.
  QCOMPARE(Read("ostatok"), 0);  // written when the dialog showed
  // A person's choice plays no sound; only the computer's stepping clicks.
  QVERIFY(sound.played.empty());
}

// A person's repayment: everything, a part (accepted or refused), leaving.
void LoanDeskDialogTest::repayment_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("pay all") << "all"
                           << "" << true;
  // 30000 lies between the 10000 minimum and the 60000 owed, so it is accepted.
  QTest::newRow("part, Enter") << "part"
                               << "30000" << true;
  QTest::newRow("part, the minimum") << "part"
                                     << "10000" << true;
  // One below the minimum, which is 20 percent of the 50000 principal.
  QTest::newRow("part below the minimum") << "part"
                                          << "9999" << false;
  // A part equal to the full owed amount is refused.
  QTest::newRow("part equal to the owed") << "part"
                                          << "60000" << false;
  QTest::newRow("part above the owed") << "part"
                                       << "70000" << false;
  QTest::newRow("part, no number") << "part"
                                   << "" << false;
  // Exit and Esc both cancel the repayment.
  QTest::newRow("exit") << "exit"
                        << "" << false;
  QTest::newRow("Esc") << "esc"
                       << "" << false;
}

void LoanDeskDialogTest::repayment() {
  QFETCH(QString, action);
  QFETCH(QString, amount);
  QFETCH(bool, accepted);
  ProgramFolder folder;
  // Player 2, a person: principal 50000, owed 60000 after two laps.
  WriteVisit(2, false, true,
             {{"NAL", 80000}, {"kred", 50000}, {"krug", 2}, {"vozvr", 5000}, {"ostatok", 60000}});
  // PartCred starts at 7, so the refused and exit cases can show it untouched.
  Write({{"PartCred", 7}, {"CancelKredit", 0}});
  kap::testing::RecordingSound sound;
  QString field_after_refusal;
  WhenModalShown([&](QWidget* dialog) {
    Settle();
    QVERIFY(Find<QWidget>(dialog, "repayment")->isVisible());
    QVERIFY(!Find<QWidget>(dialog, "rateLine")->isVisible());
    QCOMPARE(Find<QLabel>(dialog, "principal")->text(), QStringLiteral("50000"));
    QCOMPARE(Find<QLabel>(dialog, "laps")->text(), QStringLiteral("2"));
    QCOMPARE(Find<QLabel>(dialog, "repaid")->text(), QStringLiteral("5000"));
    QCOMPARE(Find<QLabel>(dialog, "owed")->text(), QStringLiteral("60000"));
    // 20 percent of the 50000 principal.
    QCOMPARE(Find<QLabel>(dialog, "minimum")->text(), QStringLiteral("10000"));
    QVERIFY(!Find<QWidget>(dialog, "partArea")->isVisible());
    if (action == "all") {
      QTest::mouseClick(Find<QPushButton>(dialog, "payAll"), Qt::LeftButton);
    } else if (action == "exit") {
      QTest::mouseClick(Find<QPushButton>(dialog, "exit"), Qt::LeftButton);
    } else if (action == "esc") {
      // Esc on the repayment panel acts as the exit and writes CancelKredit.
      QTest::keyClick(Find<QPushButton>(dialog, "payAll"), Qt::Key_Escape);
    } else {
      QTest::mouseClick(Find<QPushButton>(dialog, "payPart"), Qt::LeftButton);
      QVERIFY(Find<QWidget>(dialog, "partArea")->isVisible());
      // Choosing a part hides both repayment choices.
      QVERIFY(!Find<QPushButton>(dialog, "payAll")->isVisible());
      QVERIFY(!Find<QPushButton>(dialog, "payPart")->isVisible());
      auto* field = Find<QLineEdit>(dialog, "amount");
      // The field starts at the minimum, raised from its default of 1000.
      QCOMPARE(field->text(), QStringLiteral("10000"));
      field->clear();
      QTest::keyClicks(field, amount);
      Grab(dialog, "loandesk-part");
      QTest::keyClick(field, Qt::Key_Return);
      if (!accepted) {
        // A refused amount leaves the dialog open with the field reset to the minimum.
        QVERIFY(dialog->isVisible());
        field_after_refusal = field->text();
        QTest::keyClick(field, Qt::Key_Escape);  // then the person leaves
      }
    }
  });
  RunLoanDesk(0, Fast(sound));
  const bool part = action == "part";
  if (action == "all") {
    // Paying all clears PartCred and vozvr2; no part amount was set, so closing writes nothing
    // more.
    QCOMPARE(Read("PartCred"), 0);
    QCOMPARE(Read("vozvr2"), 0);
    QCOMPARE(Read("CancelKredit"), 0);
    QCOMPARE(Read("ostatok2"), 60000);  // the game settles the loan itself
  } else if (part && accepted) {
    // An accepted part of 30000 writes vozvr as 30000 and leaves 30000 owed in both ostatok and
    // ostatok2.
    QCOMPARE(Read("PartCred"), 1);
    QCOMPARE(Read("vozvr"), amount.toInt());
    QCOMPARE(Read("ostatok2"), 60000 - amount.toInt());
    QCOMPARE(Read("ostatok"), 60000 - amount.toInt());
    QCOMPARE(Read("NAL2"), 80000);   // the cash read at entry
    QCOMPARE(Read("vozvr2"), 5000);  // the repaid amount read at entry
    QCOMPARE(Read("CancelKredit"), 0);
  } else {
    // A refused part and leaving both write CancelKredit and leave the player's values as they
    // were.
    if (part) QCOMPARE(field_after_refusal, QStringLiteral("10000"));
    QCOMPARE(Read("CancelKredit"), 1);
    QCOMPARE(Read("PartCred"), 7);
    QCOMPARE(Read("ostatok2"), 60000);
    QCOMPARE(Read("vozvr2"), 5000);
    QCOMPARE(Read("ostatok"), 60000);
  }
}

// The minimum and when "Подтверждаю" and "Вернуть часть" can be pressed.
void LoanDeskDialogTest::partRules_data() {
  QTest::addColumn<int>("principal");
  QTest::addColumn<int>("owed");
  QTest::addColumn<int>("cash");
  QTest::addColumn<QString>("minimum");
  QTest::addColumn<bool>("pay_all");
  QTest::addColumn<bool>("part");
  // 20 percent of 50000 is 10000, which is below the 60000 owed, and 100000 cash covers both, so
  // both buttons work.
  QTest::newRow("50000 borrowed") << 50000 << 60000 << 100000 << "10000" << true << true;
  // 20 percent of 4000 is 800, raised to the 1000 floor.
  QTest::newRow("4000 borrowed") << 4000 << 4800 << 100000 << "1000" << true << true;
  // Cash of 1000 is below the 1200 owed, which disables payAll, but it meets the 1000 minimum.
  QTest::newRow("1000 borrowed, 1200 owed") << 1000 << 1200 << 1000 << "1000" << false << true;
  // Less than 1000 owed disables the part payment.
  QTest::newRow("owed below 1000") << 1000 << 900 << 5000 << "1000" << true << false;
  // 20 percent, 10000, is not below the 10000 owed, so no part is allowed.
  QTest::newRow("20 percent not below owed") << 50000 << 10000 << 50000 << "10000" << true << false;
  // Cash of 9999 is below both the 60000 owed and the 10000 minimum.
  QTest::newRow("cash below the minimum") << 50000 << 60000 << 9999 << "10000" << false << false;
}

void LoanDeskDialogTest::partRules() {
  QFETCH(int, principal);
  QFETCH(int, owed);
  QFETCH(int, cash);
  QFETCH(QString, minimum);
  QFETCH(bool, pay_all);
  QFETCH(bool, part);
  ProgramFolder folder;
  WriteVisit(1, false, true, {{"NAL", cash}, {"kred", principal}, {"ostatok", owed}});
  kap::testing::RecordingSound sound;
  WhenModalShown([&](QWidget* dialog) {
    Settle();
    QCOMPARE(Find<QLabel>(dialog, "minimum")->text(), minimum);
    QCOMPARE(Find<QPushButton>(dialog, "payAll")->isEnabled(), pay_all);
    QCOMPARE(Find<QPushButton>(dialog, "payPart")->isEnabled(), part);
    Grab(dialog, "loandesk-repayment");
    QTest::mouseClick(Find<QPushButton>(dialog, "exit"), Qt::LeftButton);
  });
  RunLoanDesk(0, Fast(sound));
  // Leaving through exit cancels the repayment.
  QCOMPARE(Read("CancelKredit"), 1);
}

void LoanDeskDialogTest::placement_data() {
  QTest::addColumn<int>("gamer");
  QTest::addColumn<QPoint>("at");
  // ScreenLeftPos 100 plus 79 for player 1 or 513 for player 2; ScreenTopPos 50 plus 107.
  QTest::newRow("player 1") << 1 << QPoint(179, 157);
  QTest::newRow("player 2") << 2 << QPoint(613, 157);
}

void LoanDeskDialogTest::placement() {
  QFETCH(int, gamer);
  QFETCH(QPoint, at);
  ProgramFolder folder;
  WriteVisit(gamer, false, false, {});
  kap::testing::RecordingSound sound;
  WhenModalShown([&](QWidget* dialog) {
    QCOMPARE(dialog->pos(), at);
    QCOMPARE(dialog->size(), QSize(429, 501));
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog->isModal());
    // Enter confirms the opening size, so kred becomes 50000.
    QTest::keyClick(Find<QListWidget>(dialog, "sizes"), Qt::Key_Enter);
  });
  RunLoanDesk(0, Fast(sound));
  QCOMPARE(Read("kred"), 50000);
}

// The game's main window, marked with its id, owns the dialog; an unknown
// id leaves it without owner.
void LoanDeskDialogTest::owner() {
  ProgramFolder folder;
  QWidget main_window;
  // Marks the window with id 41, the id the first pass hands to RunLoanDesk.
  kap::modules::MarkOwner(&main_window, 41);
  main_window.show();
  kap::testing::RecordingSound sound;
  // Id 41 must give the marked window as parent, and id 42 no parent.
  for (const auto& [id, expected] : {std::pair<quint32, QWidget*>{41, &main_window},
                                     std::pair<quint32, QWidget*>{42, nullptr}}) {
    WriteVisit(1, false, false, {});
    // Preset to a non-null value, so a null result shows the dialog really had no parent.
    QWidget* parent = &main_window;
    WhenModalShown([&](QWidget* dialog) {
      parent = dialog->parentWidget();
      QTest::keyClick(Find<QListWidget>(dialog, "sizes"), Qt::Key_Return);
    });
    RunLoanDesk(id, Fast(sound));
    QCOMPARE(parent, expected);
  }
}

// The computer picks the first size that lifts its cash above the target,
// stepping through the list with a click each.
void LoanDeskDialogTest::computerChoosesSize_data() {
  QTest::addColumn<int>("cash");
  QTest::addColumn<int>("asks");
  QTest::addColumn<int>("thousands");
  QTest::addColumn<int>("taken");
  QTest::addColumn<int>("steps");
  // The target is 30000 plus 120 thousand, 150000. The first size that lifts 30000 cash above it
  // is 130000, item 9, reached after nine clicks.
  QTest::newRow("plan of 120 thousand") << 30000 << 1 << 120 << 130000 << 9;
  // Without a plan the target is 50000. From -30000 cash that needs more than 80000, so the desk
  // takes 90000 at item 5.
  QTest::newRow("no plan, in debt") << -30000 << 0 << 0 << 90000 << 5;
  // 10000 plus the first size, 50000, already exceeds the 50000 target.
  QTest::newRow("no plan, enough cash") << 10000 << 0 << 0 << 50000 << 1;
  // 600 thousand is capped at cash plus 500000. No size exceeds 500000, so all 23 sizes are
  // stepped and the last is taken.
  QTest::newRow("asks above the cap") << 0 << 1 << 600 << 500000 << 23;
}

void LoanDeskDialogTest::computerChoosesSize() {
  QFETCH(int, cash);
  QFETCH(int, asks);
  QFETCH(int, thousands);
  QFETCH(int, taken);
  QFETCH(int, steps);
  ProgramFolder folder;
  WriteVisit(2, true, false, {{"NAL", cash}});
  // With kreditakeit at 1 the target is the cash plus sumtakeit thousands; Otkaz starts at 7 to
  // prove it is written.
  Write({{"kreditakeit", asks}, {"sumtakeit", thousands}, {"Otkaz", 7}});
  kap::testing::RecordingSound sound;
  // A person's keys do nothing while the computer chooses: Up and Enter would
  // refuse the loan.
  WhenModalShown([&](QWidget* dialog) {
    auto* list = Find<QListWidget>(dialog, "sizes");
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
  });
  RunLoanDesk(0, {0.01, &sound});
  QCOMPARE(Read("Otkaz"), 0);
  QCOMPARE(Read("kred"), taken);
  // The plan flag is cleared once used.
  QCOMPARE(Read("kreditakeit"), 0);
  QCOMPARE(static_cast<int>(sound.played.size()), steps);
  // Each step plays the same click sound.
  for (const auto& played : sound.played) QCOMPARE(played.file, std::string("sound/snd16.wav"));
}

// The computer's repayment modes, without any input.
void LoanDeskDialogTest::computerRepays_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("cash");
  QTest::addColumn<int>("part_cred");
  QTest::addColumn<int>("paid");
  // Player 2 owes 120000 on a 100000 principal; mode 0 pays everything, which leaves PartCred at
  // 0.
  QTest::newRow("mode 0 pays all") << 0 << 200000 << 0 << 0;
  // In mode 1, cash below the owed amount but at least the principal pays half the principal.
  QTest::newRow("mode 1, cash between") << 1 << 110000 << 1 << 50000;
  // Any other cash in mode 1 pays the full principal.
  QTest::newRow("mode 1, cash above owed") << 1 << 130000 << 1 << 100000;
  QTest::newRow("mode 1, cash below principal") << 1 << 80000 << 1 << 100000;
  QTest::newRow("mode 2 pays the principal") << 2 << 80000 << 1 << 100000;
  // Half of the 120000 owed.
  QTest::newRow("mode 3 pays half the owed") << 3 << 80000 << 1 << 60000;
}

void LoanDeskDialogTest::computerRepays() {
  QFETCH(int, mode);
  QFETCH(int, cash);
  QFETCH(int, part_cred);
  QFETCH(int, paid);
  ProgramFolder folder;
  WriteVisit(2, true, true, {{"NAL", cash}, {"kred", 100000}, {"ostatok", 120000}, {"krug", 1}});
  Write({{"partofcompkredit", mode}, {"PartCred", 7}, {"CancelKredit", 0}});
  kap::testing::RecordingSound sound;
  // No callback: the computer repays and closes the dialog by itself.
  RunLoanDesk(0, Fast(sound));
  QCOMPARE(Read("PartCred"), part_cred);
  QCOMPARE(Read("CancelKredit"), 0);
  if (part_cred == 1) {
    QCOMPARE(Read("vozvr"), paid);
    QCOMPARE(Read("ostatok2"), 120000 - paid);
    // The cash read at entry is written back unchanged.
    QCOMPARE(Read("NAL2"), cash);
  } else {
    QCOMPARE(Read("vozvr2"), 0);
  }
}

// The built library: exactly the entry and its descriptor, ordinal 26, and a
// visit through the entry itself.
void LoanDeskDialogTest::realEntry() {
  // The library must export these two symbols and no others.
  const auto exported = kap::modules::testing::ExportedSymbols(QStringLiteral(KAP_LOANDESK_MODULE));
  QVERIFY(exported);
  QCOMPARE(*exported, (QStringList{"OpenLoanDesk", "kapitalia_module_descriptor"}));

  // RTLD_NOW resolves every symbol at load, so an unresolved symbol makes dlopen fail here.
  void* library = dlopen(KAP_LOANDESK_MODULE, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(library != nullptr, dlerror());
  const auto* descriptor =
      static_cast<const KapModuleDescriptor*>(dlsym(library, KAP_MODULE_DESCRIPTOR_SYMBOL));
  QVERIFY(descriptor != nullptr);
  QCOMPARE(descriptor->ordinal, 26u);
  QCOMPARE(descriptor->entry_name, "OpenLoanDesk");
  // The descriptor's entry must be the exported function itself.
  QCOMPARE(reinterpret_cast<void*>(descriptor->entry), dlsym(library, "OpenLoanDesk"));

  ProgramFolder folder;
  WriteVisit(1, false, false, {{"NAL", 1000}});
  WhenModalShown([](QWidget* dialog) {
    Settle();
    auto* list = Find<QListWidget>(dialog, "sizes");
    // Up moves to the refusal, so the visit writes Otkaz as 1 and kred as 0.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
  });
  descriptor->entry(0);
  QCOMPARE(Read("Otkaz"), 1);
  QCOMPARE(Read("kred"), 0);
  // ostatok is written when the dialog shows, even when the loan is refused.
  QVERIFY(Has("ostatok"));
}

QTEST_MAIN(LoanDeskDialogTest)
#include "loan_desk_dialog_test.moc"
