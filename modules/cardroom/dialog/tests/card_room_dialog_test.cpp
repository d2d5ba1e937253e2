// The card room driven as a person would (clicks, keys) and as the computer
// (no input), with fixed draws and the answers read back from the store.
#include <dlfcn.h>

#include <QLabel>
#include <QMessageBox>
#include <QPainterPath>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "bridge/module_abi.h"
#include "modules/cardroom/dialog/card_room_dialog.h"
#include "modules/common/testing/dialog_actions.h"
#include "modules/common/testing/module_harness.h"
#include "testing/recorders.h"
#include "testing/scripted_randomness.h"

namespace {

using kap::modules::CardRoomOptions;
using kap::modules::RunCardRoom;
using kap::modules::testing::GameKey;

// A private program folder that sees the built pictures.
class ProgramFolder : public kap::modules::testing::ProgramFolder {
 public:
  ProgramFolder() { QFile::link(QStringLiteral(KAP_PROGRAM_DIR "/imgs"), Path() + "/imgs"); }
};

using kap::modules::testing::Find;

// Acts on the module's dialog once `ready` holds for it. The room's pauses
// run local event loops, so acting earlier would act in the middle of the
// house's draws.
void WhenReady(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> act) {
  kap::modules::testing::WhenModalReady(std::move(ready), std::move(act));
}

bool DeckOpen(QWidget* dialog);

// A person acts once the house has opened and the deck deals.
void WhenDealing(std::function<void(QWidget*)> act) {
  WhenReady(DeckOpen, std::move(act));
}

// A card's position in the deck, suit by suit, ace (1) to king (13).
constexpr int Card(int suit, int rank) {
  return suit * 13 + rank - 1;
}
enum Suit { C, D, H, S };

int Read(const char* name) {
  GameKey key;
  return key.store.ReadInt(name);
}

bool Has(const char* name) {
  GameKey key;
  return key.store.HasValue(name);
}

// The inputs as the game and the casino dialog leave them.
void WriteVisit(int gamer, bool computer, int stake, bool music_off, int speed) {
  GameKey key;
  key.store.WriteInt("Gamer", gamer);
  key.store.WriteFlag("Computer", computer);
  key.store.WriteInt("Stavka", stake);
  key.store.WriteInt("ScreenLeftPos", 100);
  key.store.WriteInt("ScreenTopPos", 50);
  key.store.WriteInt("WinIgrok1", 1000);
  key.store.WriteInt("WinIgrok2", 2000);
  key.store.WriteInt("Win", 7);
  if (speed >= 0) key.store.WriteInt("Win21speed", speed);
  key.store.OpenKey(kap::kUserToolsKey, true);
  key.store.WriteFlag("Music", music_off);
}

int Shown(QWidget* dialog, const char* row) {
  int shown = 0;
  for (int place = 1; place <= 7; ++place) {
    if (Find<QLabel>(dialog, QStringLiteral("%1%2").arg(QLatin1String(row)).arg(place))
            ->isVisible()) {
      ++shown;
    }
  }
  return shown;
}

bool DeckOpen(QWidget* dialog) {
  auto* deck = dialog->findChild<QPushButton*>(QStringLiteral("deck"));
  return deck != nullptr && deck->isEnabled();
}

void Grab(QWidget* dialog, const QString& name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) dialog->grab().save(dir + QLatin1Char('/') + name + ".png");
}

int Count(const kap::testing::RecordingSound& sound, const std::string& file) {
  int n = 0;
  for (const auto& played : sound.played) n += played.file == file ? 1 : 0;
  return n;
}

}  // namespace

class CardRoomDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void person_data();
  void person();
  void computer_data();
  void computer();
  void pauseSetting();
  void silence();
  void placement();
  void keyboard();
  void storeError();
  void realEntry();
};

// Columns shared by the person's and the computer's games: the draws in
// order (two house cards, then as played), the stake, the winnings, the
// house's cards at the end and the closing sound.
static void GameColumns() {
  QTest::addColumn<QList<int>>("draws");
  QTest::addColumn<QString>("moves");  // d: the deck, s: the stand button
  QTest::addColumn<int>("stake");
  QTest::addColumn<int>("win");
  QTest::addColumn<int>("house_cards");
  QTest::addColumn<QString>("last_sound");
}

void CardRoomDialogTest::person_data() {
  GameColumns();
  QTest::newRow("twenty-one pays 2.5 times, half to even")
      << QList<int>{Card(C, 2), Card(C, 3), Card(D, 10), Card(H, 12), Card(S, 1)} << "ddd" << 30001
      << 75002 << 2 << "sound/snd20.wav";
  QTest::newRow("twenty-one on 100000")
      << QList<int>{Card(C, 2), Card(C, 3), Card(D, 10), Card(H, 10), Card(S, 1)} << "ddd" << 100000
      << 250000 << 2 << "sound/snd20.wav";
  QTest::newRow("house goes over 21")
      << QList<int>{Card(C, 10), Card(C, 6), Card(D, 10), Card(D, 9), Card(H, 10)} << "dds"
      << 100000 << 200000 << 3 << "sound/snd20.wav";
  QTest::newRow("20 against the house's 20: ties go to the house")
      << QList<int>{Card(C, 10), Card(C, 12), Card(D, 10), Card(D, 13)} << "dds" << 100000 << 0 << 2
      << "sound/oops!.wav";
  QTest::newRow("19 against the house's 20")
      << QList<int>{Card(C, 10), Card(C, 12), Card(D, 10), Card(D, 9)} << "dds" << 100000 << 0 << 2
      << "sound/oops!.wav";
  QTest::newRow("the house draws up to the player")
      << QList<int>{Card(C, 10), Card(C, 5), Card(D, 10), Card(D, 8), Card(H, 3)} << "dds" << 50000
      << 0 << 3 << "sound/oops!.wav";
  QTest::newRow("over 21") << QList<int>{Card(C, 2), Card(C, 3), Card(D, 10), Card(H, 10),
                                         Card(S, 5)}
                           << "ddd" << 100000 << 0 << 2 << "sound/oops!.wav";
  QTest::newRow("seven cards hand over without the stand button")
      << QList<int>{Card(C, 3), Card(D, 3), Card(C, 1), Card(D, 1), Card(H, 1), Card(S, 1),
                    Card(C, 2), Card(D, 2), Card(H, 2), Card(H, 3), Card(S, 3)}
      << "ddddddd" << 100000 << 0 << 4 << "sound/oops!.wav";
  QTest::newRow("seven house cards below the player: no sound")
      << QList<int>{Card(C, 1), Card(D, 1), Card(C, 10), Card(D, 10), Card(H, 1),
                    Card(S, 1), Card(C, 2), Card(D, 2),  Card(H, 2)}
      << "dds" << 100000 << 200000 << 7 << "sound/snd8.wav";
}

void CardRoomDialogTest::person() {
  QFETCH(QList<int>, draws);
  QFETCH(QString, moves);
  QFETCH(int, stake);
  QFETCH(int, win);
  QFETCH(int, house_cards);
  QFETCH(QString, last_sound);
  ProgramFolder folder;
  WriteVisit(1, false, stake, false, 3000);
  kap::testing::ScriptedRandomness random;
  for (int position : draws) random.Queue(position);
  kap::testing::RecordingSound sound;
  WhenDealing([&](QWidget* dialog) {
    auto* deck = Find<QPushButton>(dialog, "deck");
    auto* stand = Find<QPushButton>(dialog, "stand");
    auto* exit = Find<QPushButton>(dialog, "exit");
    QCOMPARE(Shown(dialog, "house"), 2);
    QVERIFY(deck->isEnabled());
    QVERIFY(!stand->isVisible());
    QVERIFY(!exit->isEnabled());
    for (QChar move : moves) {
      QVERIFY(!exit->isEnabled());
      QTest::keyClick(dialog, Qt::Key_Escape);  // no leaving before the end
      QVERIFY(dialog->isVisible());
      QTest::mouseClick(move == 'd' ? deck : stand, Qt::LeftButton);
    }
    const int player_cards = Shown(dialog, "player");
    // Once decided, the deck no longer deals.
    QVERIFY(!deck->isEnabled());
    QTest::mouseClick(deck, Qt::LeftButton);
    QCOMPARE(Shown(dialog, "player"), player_cards);
    QCOMPARE(Shown(dialog, "house"), house_cards);
    auto* banner = Find<QLabel>(dialog, "banner");
    QCOMPARE(banner->isVisible(), win > 0);
    if (win > 0) QCOMPARE(banner->text(), QStringLiteral("\n%1").arg(win));
    // The banner leaves every card in sight.
    for (const char* row : {"player", "house"}) {
      for (int place = 1; place <= 7; ++place) {
        auto* card =
            Find<QLabel>(dialog, QStringLiteral("%1%2").arg(QLatin1String(row)).arg(place));
        QVERIFY2(!banner->geometry().intersects(card->geometry()), row);
      }
    }
    // Who won and why, and each hand's total, in words.
    auto* verdict = Find<QLabel>(dialog, "verdict");
    QVERIFY(verdict->isVisible());
    QVERIFY(verdict->text().contains(win > 0 ? QStringLiteral("Игрок выиграл")
                                             : QStringLiteral("Выиграло казино")) ||
            verdict->text().contains(QStringLiteral("при равенстве выигрывает казино")));
    QVERIFY(
        Find<QLabel>(dialog, "playerTotal")->text().startsWith(QStringLiteral("Игрок\nсумма: ")));
    QVERIFY(
        Find<QLabel>(dialog, "houseTotal")->text().startsWith(QStringLiteral("Казино\nсумма: ")));
    // "Выход" sits inside the table's rounded frame.
    using kap::modules::CardRoomDialog;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(CardRoomDialog::kFrame), CardRoomDialog::kFrameRadius,
                         CardRoomDialog::kFrameRadius);
    QVERIFY(frame.contains(QRectF(exit->geometry())));
    Grab(dialog, QStringLiteral("cardroom-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(exit->isEnabled());
    QTest::mouseClick(exit, Qt::LeftButton);
  });
  RunCardRoom(0, {0.0, &sound, &random});
  QCOMPARE(Read("Win"), win);
  QCOMPARE(Read("WinIgrok1"), 1000 + win);
  QCOMPARE(Read("WinIgrok2"), 2000);
  QCOMPARE(Count(sound, "sound/snd8.wav"), static_cast<int>(draws.size()));
  QCOMPARE(QString::fromStdString(sound.played.back().file), last_sound);
}

// The computer's stand rule, played by the room itself, which closes itself.
void CardRoomDialogTest::computer_data() {
  GameColumns();
  QTest::newRow("18 against 18 draws again")
      << QList<int>{Card(C, 10), Card(C, 8), Card(D, 10), Card(D, 8), Card(D, 2), Card(H, 10)} << ""
      << 10000 << 20000 << 3 << "sound/snd20.wav";
  QTest::newRow("19 against 17 stands")
      << QList<int>{Card(C, 10), Card(C, 7), Card(D, 10), Card(D, 9), Card(H, 5)} << "" << 10000
      << 20000 << 3 << "sound/snd20.wav";
  QTest::newRow("17 draws") << QList<int>{Card(C, 10), Card(C, 9), Card(D, 10), Card(D, 7),
                                          Card(D, 4)}
                            << "" << 10000 << 25000 << 2 << "sound/snd20.wav";
  QTest::newRow("20 against the house's 20 stands and loses")
      << QList<int>{Card(C, 10), Card(C, 5), Card(D, 10), Card(D, 5), Card(H, 5), Card(S, 5)} << ""
      << 10000 << 0 << 3 << "sound/oops!.wav";
}

void CardRoomDialogTest::computer() {
  QFETCH(QList<int>, draws);
  QFETCH(int, stake);
  QFETCH(int, win);
  QFETCH(QString, last_sound);
  ProgramFolder folder;
  WriteVisit(2, true, stake, false, 3000);
  kap::testing::ScriptedRandomness random;
  for (int position : draws) random.Queue(position);
  kap::testing::RecordingSound sound;
  // A person's clicks do not play the computer's hand.
  WhenReady([](QWidget*) { return true; },
            [&](QWidget* dialog) {
              QTest::mouseClick(Find<QPushButton>(dialog, "deck"), Qt::LeftButton);
              QTest::mouseClick(Find<QPushButton>(dialog, "stand"), Qt::LeftButton);
            });
  RunCardRoom(0, {0.0, &sound, &random});
  QCOMPARE(Read("Win"), win);
  QCOMPARE(Read("WinIgrok2"), 2000 + win);
  QCOMPARE(Read("WinIgrok1"), 1000);
  QCOMPARE(Count(sound, "sound/snd8.wav"), static_cast<int>(draws.size()));
  QCOMPARE(QString::fromStdString(sound.played.back().file), last_sound);
}

// "Win21speed": a missing value is created as 3000, a present one is kept.
void CardRoomDialogTest::pauseSetting() {
  for (int speed : {-1, 0, 1200}) {
    ProgramFolder folder;
    WriteVisit(2, true, 10000, true, speed);
    kap::testing::ScriptedRandomness random;
    kap::testing::RecordingSound sound;
    RunCardRoom(0, {0.0, &sound, &random});
    QCOMPARE(Read("Win21speed"), speed < 0 ? 3000 : speed);
  }
}

// With "Music" set the room is silent.
void CardRoomDialogTest::silence() {
  ProgramFolder folder;
  WriteVisit(2, true, 10000, true, 3000);
  kap::testing::ScriptedRandomness random;
  for (int position : {Card(C, 10), Card(C, 9), Card(D, 10), Card(D, 7), Card(D, 4)}) {
    random.Queue(position);
  }
  kap::testing::RecordingSound sound;
  RunCardRoom(0, {0.0, &sound, &random});
  QCOMPARE(Read("Win"), 25000);
  QVERIFY(sound.played.empty());
}

void CardRoomDialogTest::placement() {
  ProgramFolder folder;
  WriteVisit(1, false, 10000, true, 0);
  kap::testing::ScriptedRandomness random;
  for (int position : {Card(C, 2), Card(C, 3), Card(D, 10), Card(H, 10), Card(S, 5)}) {
    random.Queue(position);
  }
  kap::testing::RecordingSound sound;
  WhenDealing([&](QWidget* dialog) {
    QCOMPARE(dialog->pos(), QPoint(180, 156));
    QCOMPARE(dialog->size(), QSize(863, 503));
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* deck = Find<QPushButton>(dialog, "deck");
    auto* stand = Find<QPushButton>(dialog, "stand");
    QTest::mouseClick(deck, Qt::LeftButton);
    QVERIFY(!stand->isVisible());
    QTest::mouseClick(deck, Qt::LeftButton);
    QCOMPARE(Shown(dialog, "player"), 2);
    QVERIFY(stand->isVisible());
    // The stand button lies on the next free place, a hundred pixels on.
    QCOMPARE(stand->geometry().center(), Find<QLabel>(dialog, "player3")->geometry().center());
    QTest::mouseClick(deck, Qt::LeftButton);  // 25: over
    QTest::keyClick(dialog, Qt::Key_Escape);  // "Выход"
  });
  RunCardRoom(0, {0.0, &sound, &random});
  QCOMPARE(Read("Win"), 0);
}

// A game by keys alone: Enter draws, Tab reaches the stand button, and Enter
// leaves once the game of cards is decided.
void CardRoomDialogTest::keyboard() {
  ProgramFolder folder;
  WriteVisit(1, false, 10000, true, 0);
  kap::testing::ScriptedRandomness random;
  for (int position : {Card(C, 10), Card(C, 6), Card(D, 10), Card(D, 9), Card(H, 10)}) {
    random.Queue(position);
  }
  kap::testing::RecordingSound sound;
  WhenDealing([&](QWidget* dialog) {
    QCOMPARE(dialog->focusWidget(), Find<QWidget>(dialog, "deck"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCOMPARE(Shown(dialog, "player"), 2);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialog->focusWidget(), Find<QWidget>(dialog, "stand"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);  // 19 against 16: the house busts
    QCOMPARE(dialog->focusWidget(), Find<QWidget>(dialog, "exit"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
  });
  RunCardRoom(0, {0.0, &sound, &random});
  QCOMPARE(Read("Win"), 20000);
}

// A stake nobody wrote is a store error: its box names the value, the room
// closes and the entry returns with nothing won.
void CardRoomDialogTest::storeError() {
  ProgramFolder folder;
  QVERIFY(QFile::remove(QString::fromUtf8(kap::kStoreFileName)));
  {
    GameKey key;
    key.store.WriteInt("Gamer", 1);
    key.store.WriteFlag("Computer", false);
    key.store.WriteInt("ScreenLeftPos", 0);
    key.store.WriteInt("ScreenTopPos", 0);
    key.store.WriteInt("WinIgrok1", 1000);
    key.store.OpenKey(kap::kUserToolsKey, true);
    key.store.WriteFlag("Music", true);
  }
  kap::testing::ScriptedRandomness random;
  kap::testing::RecordingSound sound;
  QString message;
  WhenReady([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
            [&](QWidget* modal) {
              message = static_cast<QMessageBox*>(modal)->text();
              static_cast<QMessageBox*>(modal)->accept();
            });
  RunCardRoom(0, {0.0, &sound, &random});
  QVERIFY2(message.contains(QStringLiteral("Stavka")), qPrintable(message));
  QCOMPARE(Read("Win"), 0);
  QCOMPARE(Read("WinIgrok1"), 1000);
}

// The built library: exactly the entry and its descriptor, ordinal 2, and the
// computer's game through the entry itself, with the clock's draws and no
// pause.
void CardRoomDialogTest::realEntry() {
  const auto exported = kap::modules::testing::ExportedSymbols(QStringLiteral(KAP_CARDROOM_MODULE));
  QVERIFY(exported);
  QCOMPARE(*exported, (QStringList{"kapitalia_module_descriptor", "poker"}));

  void* library = dlopen(KAP_CARDROOM_MODULE, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(library != nullptr, dlerror());
  const auto* descriptor =
      static_cast<const KapModuleDescriptor*>(dlsym(library, KAP_MODULE_DESCRIPTOR_SYMBOL));
  QVERIFY(descriptor != nullptr);
  QCOMPARE(descriptor->ordinal, 2u);
  QCOMPARE(descriptor->entry_name, "poker");
  QCOMPARE(reinterpret_cast<void*>(descriptor->entry), dlsym(library, "poker"));

  ProgramFolder folder;
  WriteVisit(2, true, 10001, false, 0);  // with sounds, where an output exists
  QElapsedTimer clock;
  clock.start();
  descriptor->entry(0);
  QVERIFY(clock.elapsed() < 10000);
  const int win = Read("Win");
  QVERIFY2(win == 0 || win == 20002 || win == 25002, qPrintable(QString::number(win)));
  QCOMPARE(Read("WinIgrok2"), 2000 + win);
  QCOMPARE(Read("Win21speed"), 0);
  QVERIFY(Has("Stavka"));
}

QTEST_MAIN(CardRoomDialogTest)
#include "card_room_dialog_test.moc"
