// Widget tests of the game window, headless (offscreen platform). Each test
// class runs as its own CTest test: shell_tests <class> [QTest options].
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <map>

#include "modules/common/dialog_placement.h"
#include "modules/common/module_skeleton.h"
#include "persistence/settings.h"
#include "shell/board_marks.h"
#include "shell/journal_view.h"
#include "shell/program.h"
#include "shell/region_from_picture.h"
#include "shell/splash.h"
#include "shell/tests/game_change_tests.h"
#include "shell/tests/window_fixture.h"
#include "testing/scripted_modules.h"

namespace kap::shell::testing {

namespace {

// QColor built from a QRgb drops the alpha channel, so every pixel comparison in these tests looks
// at red, green and blue only, and a failing QCOMPARE prints readable colours.
QColor Pixel(const QImage& image, int x, int y) {
  return QColor(image.pixel(x, y));
}

// A point of a firm frame that nothing else covers.
QPoint FramePoint(int cell) {
  // Two pixels right of and thirty-five down from the frame's top-left corner; the point has to
  // stay off both the logo and the tokens, or the colour checks would read them instead of the
  // frame.
  const Point corner = CellFrame(cell);
  return {corner.x + 2, corner.y + 35};  // the strip left of the logo
}

// Answers the next modal box with OK and hands back its text.
void AnswerNextBox(QString* text, QString* caption = nullptr) {
  // The zero-delay timer runs once the modal box's own event loop is spinning. If no modal widget
  // is up yet, the lambda posts itself again, so it keeps polling on each event loop pass until a
  // box appears.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      // The pointers are captured by value, so the strings they point at must outlive the box;
      // every caller keeps them on its own stack until the call that opens the box has returned.
      AnswerNextBox(text, caption);
      return;
    }
    *text = box->text();
    // The caption is optional: callers that pass nothing only get the text.
    if (caption != nullptr) *caption = box->windowTitle();
    // Accepting closes the box as OK, so its exec returns and the code under test carries on.
    box->accept();
  });
}

}  // namespace

// Tests for turning a picture into a window shape: which pixels count as solid, and the splash
// window that takes its mask from a logo.
class RegionTest : public QObject {
  Q_OBJECT
 private slots:
  void NonWhitePixelsMakeTheShape() {
    // A ring: white outside, black ring, white hole, with a red dot inside
    // the hole and a half-transparent pixel laid on white.
    QImage picture(9, 7, QImage::Format_ARGB32);
    // The picture is a 9 x 7 white canvas; the loops below draw a black rectangle outline with
    // corners at (1,1) and (7,5), leaving a white hole at (2..6, 2..4).
    picture.fill(Qt::white);
    for (int y = 1; y <= 5; ++y) {
      for (int x = 1; x <= 7; ++x) {
        const bool edge = y == 1 || y == 5 || x == 1 || x == 7;
        if (edge) picture.setPixel(x, y, qRgb(0, 0, 0));
      }
    }
    // The red dot sits in the middle of the hole, so a solid pixel inside a transparent area must
    // still count.
    picture.setPixel(4, 3, qRgb(255, 0, 0));
    // This pixel lies outside the ring. Its colour bits are black, but with alpha 0 it must stay
    // out of the region.
    picture.setPixel(0, 6, qRgba(0, 0, 0, 0));  // fully transparent: white on white
    // White is passed as the colour to treat as transparent.
    const QRegion region = RegionFromPicture(picture, qRgb(255, 255, 255));
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        // The expected rule, checked at every pixel: solid means a non-zero alpha and a colour
        // other than white. For example, (4,3) is red and counts, (3,3) is white and does not, and
        // (0,6) has black colour bits but alpha 0 and does not.
        const bool solid = qAlpha(pixel) != 0 && (pixel & 0xFFFFFF) != 0xFFFFFF;
        QCOMPARE(region.contains(QPoint(x, y)), solid);
      }
    }
    // The ring spans x 1 to 7 and y 1 to 5, so its bounding rectangle starts at (1,1) and measures
    // 7 x 5.
    QCOMPARE(region.boundingRect(), QRect(1, 1, 7, 5));
  }
  void AllWhiteGivesNoRegion() {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // With only the transparent colour present, nothing is left for the shape.
    QVERIFY(RegionFromPicture(picture, qRgb(255, 255, 255)).isEmpty());
    // Another transparent colour: the white pixels are the shape then.
    QCOMPARE(RegionFromPicture(picture, qRgb(0, 0, 0)).boundingRect(), QRect(0, 0, 20, 10));
  }
  void SplashTakesTheShape() {
    // A 600 x 200 white logo with a blue block from (100,50) to (300,150) is the only solid part.
    QPixmap logo(600, 200);
    logo.fill(Qt::white);
    {
      QPainter p(&logo);
      p.fillRect(100, 50, 200, 100, Qt::blue);
    }
    bool done = false;
    // The callback sets done, which the end of the test waits for.
    LogoType splash(
        logo, [&] { done = true; }, 10);
    // The splash's size is pinned to the value LogoType gives for this logo; it is not the
    // pixmap's 600 x 200.
    QCOMPARE(splash.size(), QSize(592, 199));
    QVERIFY(!splash.mask().isEmpty());
    // (150,90) lies inside the blue block and (10,10) in the white corner, so the mask must
    // contain the first and not the second.
    QVERIFY(splash.mask().contains(QPoint(150, 90)));
    QVERIFY(!splash.mask().contains(QPoint(10, 10)));
    // QTRY_VERIFY polls with its default timeout until the splash reports that it has finished.
    QTRY_VERIFY(done);
  }
};

// Board drawing and input checked against the game's model: frame colours, tokens, action images,
// hints and the winner and scrolling panels.
class BoardTest : public QObject {
  Q_OBJECT
 private slots:
  void FrameColoursFollowPurchasesAndSales() {
    WindowFixture f;
    f.StartTwoPeople();
    // Both players start on cell 1, so a throw of one takes player 1 to cell 2 and a throw of two
    // takes player 2 to cell 3.
    f.Throw(1, 1);  // player 1 onto cell 2
    f.Throw(2, 2);  // player 2 onto cell 3
    QCOMPARE(f.GetGame().State().Position[1], 2);
    // Before anyone buys, the cell's frame shows the free colour.
    QCOMPARE(Pixel(f.GrabBoard(), FramePoint(2).x(), FramePoint(2).y()), FrameColour(kColourFree));
    QTest::mouseClick(f.Window().Board()->Image(1, Action::Buy), Qt::LeftButton);
    QTest::mouseClick(f.Window().Board()->Image(2, Action::Buy), Qt::LeftButton);
    QImage board = f.GrabBoard();
    // After both purchases, player 1's firm is framed green and player 2's red, while the
    // untouched cell 4 stays free.
    QCOMPARE(Pixel(board, FramePoint(2).x(), FramePoint(2).y()), QColor(0, 255, 0));
    QCOMPARE(Pixel(board, FramePoint(3).x(), FramePoint(3).y()), QColor(255, 0, 0));
    QCOMPARE(Pixel(board, FramePoint(4).x(), FramePoint(4).y()), FrameColour(kColourFree));
    // Selling returns the cell to state 0 and its frame to the free colour; the other player's red
    // frame is left alone.
    QTest::mouseClick(f.Window().Board()->Image(1, Action::Sell), Qt::LeftButton);
    board = f.GrabBoard();
    QCOMPARE(f.GetGame().State().CellState[2], 0);
    QCOMPARE(Pixel(board, FramePoint(2).x(), FramePoint(2).y()), FrameColour(kColourFree));
    QCOMPARE(Pixel(board, FramePoint(3).x(), FramePoint(3).y()), QColor(255, 0, 0));
  }
  void TokensSitWhereTheModelSays() {
    WindowFixture f;
    f.StartTwoPeople();
    // A throw of five takes player 1 from cell 1 to cell 6, whose token place is compared on x
    // below.
    f.Throw(1, 5);
    const Point token1 = f.GetGame().Display().players[1].token;
    const Point token2 = f.GetGame().Display().players[2].token;
    QCOMPARE(token1.x, TokenPlace(1, 6).x);
    QImage board = f.GrabBoard();
    // On a firm the token is drawn in the price row, clear of the firm's name.
    const QRect drawn1 = layout::TokenDrawRect(1, token1);
    // One pixel in from two opposite corners must be token colour, and two pixels left of the
    // rectangle must not be, so the token is drawn exactly in its rectangle.
    QCOMPARE(Pixel(board, drawn1.left() + 1, drawn1.top() + 1), kToken1);
    QCOMPARE(Pixel(board, drawn1.right() - 1, drawn1.bottom() - 1), kToken1);
    QVERIFY(Pixel(board, drawn1.left() - 2, drawn1.center().y()) != kToken1);
    // Elsewhere (START) where it stands.
    QCOMPARE(Pixel(board, token2.x + 15, token2.y + 15), kToken2);

    // Both on one firm: both seen, and the logo's name band is left alone.
    f.Throw(2, 5);
    board = f.GrabBoard();
    const Point corner = CellFrame(6);
    bool seen[2] = {false, false};
    // Every pixel of cell 6's frame is scanned: both token colours must appear somewhere, and none
    // may fall in the band from the logo's top to the token row's top.
    for (int y = 0; y < layout::kFrameSize; ++y) {
      for (int x = 0; x < layout::kFrameSize; ++x) {
        const QColor c = Pixel(board, corner.x + x, corner.y + y);
        const bool token = c == kToken1 || c == kToken2;
        seen[0] = seen[0] || c == kToken1;
        seen[1] = seen[1] || c == kToken2;
        if (token && y >= layout::kFirmLogo.top() && y < layout::kFirmTokenRow.top()) {
          QFAIL(qPrintable(QStringLiteral("a token covers the logo at %1,%2").arg(x).arg(y)));
        }
      }
    }
    QVERIFY(seen[0] && seen[1]);
  }
  void ActionImagesFollowThePanel() {
    WindowFixture f;
    // The lambda compares each action image with the model for both players. The picture file must
    // match, the image is enabled only when both its action and the whole player panel are
    // enabled, and the hand cursor is set even on disabled images.
    auto check = [&] {
      const DisplayModel& m = f.GetGame().Display();
      for (int player = 1; player <= 2; ++player) {
        for (const auto& spec : kActionImages) {
          const ImageView& view = m.players[player].actions[static_cast<int>(spec.action)];
          ActionImage* image = f.Window().Board()->Image(player, spec.action);
          QCOMPARE(image->PictureFile(), QString::fromStdString(view.file));
          QCOMPARE(image->isEnabled(), view.enabled && m.player_panel_enabled);
          QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);
        }
      }
    };
    f.StartTwoPeople();
    check();
    // At the start, player 1 has the turn, so its throw image is green and player 2's is the
    // disabled picture.
    QCOMPARE(f.Window().Board()->Image(1, Action::Throw)->PictureFile(),
             QStringLiteral("imgs/roll_green.png"));
    QVERIFY(f.Window().Board()->Image(1, Action::Throw)->isEnabled());
    QCOMPARE(f.Window().Board()->Image(2, Action::Throw)->PictureFile(),
             QStringLiteral("imgs/roll_dis.png"));
    f.Throw(1, 1);
    check();
    // After player 1's throw, player 2's throw image switches to the red picture.
    QCOMPARE(f.Window().Board()->Image(2, Action::Throw)->PictureFile(),
             QStringLiteral("imgs/roll_red.png"));
    // The picture drawn is the model's.
    const QImage image = f.Window().Board()->Image(2, Action::Throw)->grab().toImage();
    QCOMPARE(Pixel(image, image.width() / 2, image.height() / 2), kRedImage);
  }
  void FirmCellsCarryTheirFourLineHint() {
    WindowFixture f;
    f.StartTwoPeople();
    // A point inside cell 37's frame, below its top edge, where the board shows that firm's hint.
    const Point corner = CellFrame(37);
    const QPoint at(corner.x + 35, corner.y + 60);
    // A ToolTip help event is sent straight to the board rather than hovering, and QToolTip::text
    // then reads the tip that was shown.
    QHelpEvent help(QEvent::ToolTip, at, f.Window().Board()->mapToGlobal(at));
    QApplication::sendEvent(f.Window().Board(), &help);
    const QString hint = QToolTip::text();
    QVERIFY2(hint.contains(QStringLiteral("GB AIRWAYS")), qPrintable(hint));
    QVERIFY(hint.contains(QStringLiteral("Стоимость 1 авиакассы:")));
    // Three line breaks mean exactly four lines of hint.
    QCOMPARE(hint.count(QLatin1Char('\n')), 3);
  }
  void GreyImagesIgnoreClicks() {
    WindowFixture f;
    f.StartTwoPeople();
    const GameState before = f.GetGame().State();
    // The count of sounds played so far; any handled click would add to it.
    const std::size_t sounds = f.game->sound.played.size();
    // These images are expected to be disabled at the start, so clicks on them must change neither
    // the game state nor the sounds played.
    for (Action action : {Action::Throw, Action::Buy, Action::TakeLoan}) {
      QTest::mouseClick(f.Window().Board()->Image(2, action), Qt::LeftButton);
    }
    QTest::mouseClick(f.Window().Board()->Image(1, Action::Repay), Qt::LeftButton);
    QVERIFY(f.GetGame().State() == before);
    QCOMPARE(f.game->sound.played.size(), sounds);
  }
  void TheWinnerPanelCoversTheBoardAndAClickFinishes() {
    WindowFixture f;
    f.StartTwoPeople();
    // The engine is driven directly: player 2 goes bankrupt inside an Entry call, which ends the
    // game.
    Engine& engine = GameDriver(f.GetGame()).GetEngine();
    engine.Entry([&] { engine.Bankruptcy(2); });
    // Changes made through the engine do not reach the window by themselves, so Refresh is needed
    // before checking the widgets.
    f.Window().Refresh();
    const DisplayModel& m = f.GetGame().Display();
    QVERIFY(m.winner_panel.visible);
    QVERIFY(!f.Window().Board()->Image(1, Action::Throw)->isVisible());
    // The cursor is still the arrow until the mouse moves; moving onto the panel turns it into the
    // hand that marks the panel as clickable.
    QCOMPARE(f.Window().Board()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(f.Window().Board(), QPoint(500, 300));
    QCOMPARE(f.Window().Board()->cursor().shape(), Qt::PointingHandCursor);
    // A click on the winner panel finishes the game: the intro comes back and Start is offered
    // again.
    QTest::mouseClick(f.Window().Board(), Qt::LeftButton, {}, QPoint(500, 300));
    QVERIFY(!m.winner_panel.visible);
    QVERIFY(m.intro_panel_visible);
    QVERIFY(f.Window().Bar()->Button(layout::BarItem::Start)->isEnabled());
  }
  void TheWinnerPanelShowsTheResultPictureRunningOrStill() {
    // The result animation decodes its frames as it plays: its first frame
    // must be drawn whether the panel animates or shows it still.
    for (const bool animating : {true, false}) {
      // The animation flag is overridden on the model after the game has ended, so both branches
      // draw from the same finished game.
      WindowFixture f(true);
      f.StartTwoPeople();
      Engine& engine = GameDriver(f.GetGame()).GetEngine();
      engine.Entry([&] { engine.Bankruptcy(2); });
      engine.Display().winner_panel.animating = animating;
      f.Window().Refresh();
      // The first frame of the result picture is read independently of the panel, as the reference
      // for the comparison.
      const QImage first = QImageReader(QString::fromUtf8(kResultFile)).read();
      QVERIFY(!first.isNull());
      const QImage board = f.GrabBoard();
      int same = 0;
      // The picture is sampled every thirty pixels. A point matches when the summed red, green and
      // blue differences stay under 12; for example, differences of 3, 4 and 4 sum to 11 and
      // match, while 4, 4 and 4 sum to 12 and do not. At least 90 points must match.
      for (int y = 0; y < first.height(); y += 30) {
        for (int x = 0; x < first.width(); x += 30) {
          const QColor want(first.pixel(x, y));
          const QColor got(board.pixel(layout::kWinnerPicture.topLeft() + QPoint(x, y)));
          same += std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                      std::abs(want.blue() - got.blue()) <
                  12;
        }
      }
      QVERIFY2(
          same >= 90,
          qPrintable(
              QStringLiteral("animating %1: %2 of 100 points match").arg(animating).arg(same)));
    }
  }
  void TheScrollingLineScrollsOnceThenHides() {
    WindowFixture f;
    f.StartTwoPeople();
    // The scroll speed is set so that the single pass ends within QTRY's default wait.
    f.Window().Board()->SetScrollSpeed(0.02);
    // The scrolling panel is switched on directly in the engine's model, with a line of text to
    // scroll.
    GameDriver(f.GetGame()).GetEngine().Display().scrolling_panel = {true, "Извини, дружище!"};
    f.Window().Refresh();
    // Its end reaches the game, which hides it; the board is drawn without it.
    QTRY_VERIFY(!f.GetGame().Display().scrolling_panel.visible);
    const QRect line = layout::kScrollingLine.translated(layout::kPlayerPanel.topLeft());
    // Once the line has hidden, its left end must not show the colour the scrolling band is drawn
    // in.
    QVERIFY(Pixel(f.GrabBoard(), line.x() + 5, line.center().y()) != QColor(20, 20, 60));
  }
  void KeysPlayForTheActivePlayer() {
    WindowFixture f;
    f.StartTwoPeople();
    // Key clicks go to the active window, so the test waits until the window really is active.
    f.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
    f.game->dice.QueueFace(DieId::Player1, 3);
    QTest::keyClick(&f.Window(), Qt::Key_Space);
    // From cell 1, a queued face of three takes player 1 to cell 4.
    QCOMPARE(f.GetGame().State().Position[1], 4);
    // The keys act for whoever has the turn: now player 2 throws.
    f.game->dice.QueueFace(DieId::Player2, 1);
    // The 1 key also throws, and it acts for player 2 because the turn has passed; a face of one
    // takes player 2 from cell 1 to cell 2.
    QTest::keyClick(&f.Window(), Qt::Key_1);
    QCOMPARE(f.GetGame().State().Position[2], 2);
  }
};

// What a person needs to follow the game: the journal on the board and in a
// window of its own, and images that look clickable only when they are.
class FollowTest : public QObject {
  Q_OBJECT
 private slots:
  void TheJournalShowsItsLastLinesAndTheWholeListOnAClickOrKey() {
    WindowFixture f;
    JournalStrip* strip = f.Window().Board()->JournalLines();
    // The strip is hidden while the intro panel covers the board.
    QVERIFY(!strip->isVisible());  // the intro covers the board
    f.StartTwoPeople();
    QVERIFY(strip->isVisible());
    f.Throw(1, 3);
    // The strip lies on the player panel, between the dice.
    const QRect place = layout::kJournalLines.translated(layout::kPlayerPanel.topLeft());
    // The strip's geometry is the journal rectangle shifted by the player panel's top-left corner.
    QCOMPARE(strip->geometry(), place);
    QTest::mouseClick(strip, Qt::LeftButton);
    JournalWindow* list = strip->ListWindow();
    QVERIFY(list != nullptr && list->isVisible());
    // Each journal entry is one line, oldest first.
    QCOMPARE(list->Text(), QStringLiteral("Новая игра: Анна против Борис\n"
                                          "Первым ходит Анна\n"
                                          "Анна: выпало 3, фишка на «Ritter Sport»"));
    // An open list follows the game.
    f.Throw(2, 1);
    // The open list is updated as the game goes on, and the newest entry is its last line.
    QVERIFY(list->Text().endsWith(QStringLiteral("\nБорис: выпало 1, фишка на «SNICKERS»")));
    // Closed, the key opens it again, in either layout.
    list->close();
    f.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
    // Ctrl+J shows the same list window again, rather than a new one.
    QTest::keyClick(&f.Window(), Qt::Key_J, Qt::ControlModifier);
    QVERIFY(list->isVisible());
    // A Russian-layout key code with no scan code must still map to the journal command.
    QCOMPARE(MatchKey(0x041E, Qt::ControlModifier, 0).command, Command::Journal);
  }
  void AnOfferedImageWaitsGreyUntilThePanelIsEnabled() {
    WindowFixture f;
    {
      // The computer level is written to the store inside a scope, so the store is closed before
      // the game starts and reads it.
      GameStore settings;
      settings.OpenGameStore(false);
      settings.OpenKey(kUserToolsKey, true);
      settings.WriteInt("CompLevel", 1);
    }
    // Computer 1 starts a game against the computer, with only one name given.
    f.game->modules->QueueAnswer(ModuleId::NewGameBox,
                                 {{"Computer", 1}, {"Mon1", std::string("Анна")}, {"Dice", 0}});
    f.Window().RunCommand(Command::Start);
    f.game->dice.QueueFace(DieId::Player2, 2);
    // The computer's die is queued before the click, because the computer plays its whole turn
    // synchronously within player 1's throw.
    f.Throw(1, 1);  // the computer's whole turn runs inside this click
    const DisplayModel& m = f.GetGame().Display();
    QCOMPARE(f.GetGame().State().ActivePlayer, 1);
    // The turn is back with player 1, but the panel stays disabled until the next clock tick.
    QVERIFY(!m.player_panel_enabled);  // until the next clock tick
    ActionImage* roll = f.Window().Board()->Image(1, Action::Throw);
    QVERIFY(m.players[1].actions[static_cast<int>(Action::Throw)].enabled);
    // In that second the offered image is drawn waiting, and a click on it
    // does nothing at all.
    QCOMPARE(roll->PictureFile(), QStringLiteral("imgs/roll_dis.png"));
    // An action the model offers is still shown grey and disabled while the panel is off.
    QVERIFY(!roll->isEnabled());
    const QImage waiting = roll->grab().toImage();
    QCOMPARE(Pixel(waiting, waiting.width() / 2, waiting.height() / 2), kGreyImage);
    const GameState before = f.GetGame().State();
    f.game->dice.QueueFace(DieId::Player1, 1);
    QTest::mouseClick(roll, Qt::LeftButton);
    f.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Window()));
    // Both the click and the space key must be ignored, leaving the state exactly as it was.
    QTest::keyClick(&f.Window(), Qt::Key_Space);
    QVERIFY(f.GetGame().State() == before);
    // The tick enables the panel: green again, and the click plays.
    f.game->clock.PumpingDelay(1000);
    f.Window().Refresh();
    QVERIFY(m.player_panel_enabled);
    QCOMPARE(roll->PictureFile(), QStringLiteral("imgs/roll_green.png"));
    QVERIFY(roll->isEnabled());
    QTest::mouseClick(roll, Qt::LeftButton);
    // With the panel on, the click throws the queued one, taking player 1 from cell 2 to cell 3.
    QCOMPARE(f.GetGame().State().Position[1], 3);
  }
};

// The window and its dialogs on the screen the test runs on (CTest runs this
// class on 1024 x 768 and 1920 x 1080 screens at pixel ratios 1 and 2).
class FitTest : public QObject {
  Q_OBJECT
 private slots:
  // The screen size in device pixels is its logical size times the pixel ratio; for example, a
  // 1024 x 768 screen at ratio 2 gives 2048 x 1536.
  void TheWindowAndItsDialogsFitTheScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    const QRect free = screen->availableGeometry();
    const double ratio = screen->devicePixelRatio();
    const QSize device = (QSizeF(screen->geometry().size()) * ratio).toSize();
    // Each pass starts from a fresh temporary folder, once in a window and once taking the screen
    // over.
    for (const bool take_over : {false, true}) {
      kap::testing::TempDir dir;
      CopyShippedSaves();
      {
        GameStore settings;
        settings.OpenGameStore(true);
        settings.OpenKey(kUserToolsKey, true);
        settings.WriteFlag("Screen", !take_over);  // false: the game takes the screen over
      }
      WriteStandInPictures(Pictures::WindowFiles());
      kap::testing::ScriptedModules modules(kStoreFileName);
      // The fake display mode records each size applied to it; the raw pointer is kept to read
      // that record after the Program has taken ownership.
      auto desktop = std::make_unique<kap::testing::FakeDisplayMode>(
          ScreenSize{device.width(), device.height()});
      kap::testing::FakeDisplayMode* mode = desktop.get();
      Program program(modules, {}, std::move(desktop));
      WindowServices services;
      services.exit_process = [](int) {};
      QVERIFY(program.CreateMainWindow(services));
      MainWindow* window = program.Window();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      const QString where = QStringLiteral("screen %1x%2 at ratio %3, take-over %4")
                                .arg(device.width())
                                .arg(device.height())
                                .arg(ratio)
                                .arg(take_over);
      // The switch to 1024 x 768 is made only where the window fits in it.
      const bool switched = !mode->applied.empty() && mode->applied.back() == ScreenSize{1024, 768};
      // A switch to 1024 x 768 is expected only when taking over at ratio 1 or below on a screen
      // neither 1024 wide nor 768 high. For example, 1920 x 1080 at ratio 1 switches, while the
      // same screen at ratio 2 does not.
      const bool may_switch =
          take_over && ratio <= 1 && device.width() != 1024 && device.height() != 768;
      QVERIFY2(switched == may_switch, qPrintable(where));
      QVERIFY2(free.contains(window->frameGeometry()), qPrintable(where));
      // The drawn client area keeps its proportions, scaled down where needed.
      const QRect client = window->ClientRect();
      // The client area must keep the 1015:707 proportion within one and a half pixels; a width of
      // 1015 allows heights from 705.5 to 708.5.
      QVERIFY2(std::abs(client.width() * 707.0 / 1015.0 - client.height()) <= 1.5,
               qPrintable(where));
      // In a window on a screen with room for it, the client area keeps its natural size without
      // scaling.
      if (!take_over && free.width() >= 1015 && free.height() >= 707) {
        QCOMPARE(client.size(), layout::kClient);
      }

      // Dialogs: the modules' sizes, placed as the module skeleton places
      // them, and the journal's list; centred on the window and whole on the
      // screen wherever the screen has room for them.
      const QSize module_sizes[] = {{440, 380}, {429, 501}, {863, 503}, {640, 470},
                                    {600, 440}, {540, 420}, {400, 230}};
      // Each dialog is placed by the same helper the modules use.
      for (const QSize& size : module_sizes) {
        QDialog dialog(window);
        dialog.setFixedSize(size);
        kap::modules::PlaceDialog(dialog, window);
        const QRect place(dialog.pos(), size);
        const QString what =
            where + QStringLiteral(", dialog %1x%2").arg(size.width()).arg(size.height());
        // A dialog that fits the free area must lie wholly on the screen with its centre within
        // one pixel of the window frame's centre.
        if (size.width() <= free.width() && size.height() <= free.height()) {
          QVERIFY2(free.contains(place), qPrintable(what));
          const QPoint off = place.center() - window->frameGeometry().center();
          QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1, qPrintable(what));
        } else {
          // Larger than the screen: its title bar and left edge stay on it.
          QVERIFY2(free.contains(place.topLeft()), qPrintable(what));
        }
      }
      modules.QueueAnswer(ModuleId::NewGameBox, {{"Computer", 0},
                                                 {"Mon1", std::string("Анна")},
                                                 {"Mon2", std::string("Борис")},
                                                 {"Dice", 0}});
      // A game is started so the journal has entries, then the full list window must also fit on
      // the screen.
      program.GetGame().ClickStart();
      window->Refresh();
      window->Board()->JournalLines()->ShowWholeList();
      JournalWindow* list = window->Board()->JournalLines()->ListWindow();
      QVERIFY(list != nullptr);
      QVERIFY2(free.contains(list->frameGeometry()), qPrintable(where));
      list->close();
    }
  }
};

class ScaleTest : public QObject {
  Q_OBJECT
 private slots:
  void ALargerWindowDrawsTheBoardScaledWithItsProportions() {
    WindowFixture f;
    f.StartTwoPeople();
    f.Throw(1, 5);
    // Twice as wide, three times as high: scale 2, centred vertically.
    f.Window().setFixedSize(2030, 2121);
    QCOMPARE(f.Window().ClientRect(), QRect(0, (2121 - 1414) / 2, 2030, 1414));
    const QImage board = f.Window().Board()->grab().toImage();
    QCOMPARE(board.size(), QSize(2030, 1306));
    const QRect token = layout::TokenDrawRect(1, f.GetGame().Display().players[1].token);
    // Token corners are doubled and moved three pixels inward to stay inside the scaled token.
    QCOMPARE(Pixel(board, 2 * token.left() + 3, 2 * token.top() + 3), kToken1);
    QCOMPARE(Pixel(board, 2 * token.right() - 3, 2 * token.bottom() - 3), kToken1);
    // The images follow: a click at the scaled place of player 2's throw.
    ActionImage* image = f.Window().Board()->Image(2, Action::Throw);
    const QRect place = layout::ActionImageOnBoard(Action::Throw, 2);
    // Each action image's geometry is its layout rectangle with every coordinate doubled, so
    // clicks land at the scaled place.
    QCOMPARE(image->geometry(),
             QRect(place.x() * 2, place.y() * 2, place.width() * 2, place.height() * 2));
  }
};

class IntroTest : public QObject {
  Q_OBJECT
 private slots:
  void ZonesAndHelpOpenTheirPages() {
    WindowFixture f;
    // Clicking intro zone 3 opens its web page, while a click at (5,5), outside every zone, must
    // record nothing.
    QTest::mouseClick(f.Window().Board(), Qt::LeftButton, {}, layout::kIntroZones[3].center());
    QTest::mouseClick(f.Window().Board(), Qt::LeftButton, {}, QPoint(5, 5));  // outside every zone
    f.Window().Bar()->Button(layout::BarItem::Help)->click();
    const std::vector<std::string> expected{"open https://site.example", "open help/index.html"};
    // Only two events are expected, the zone's page and then the help page, in that order.
    QCOMPARE(f.events, expected);
  }
};

class KeysTest : public QObject {
  Q_OBJECT
 private slots:
  void ShortcutsMatchInEitherLayout() {
    // Each case gives a key, its modifiers, a native scan code (0 when none) and the expected
    // command; an empty command means no shortcut. Commands that are not player actions carry
    // Action::Throw in the action field.
    const struct {
      int key;
      Qt::KeyboardModifiers modifiers;
      quint32 scan;
      KeyCommand expected;
    } cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 0, {Command::PlayerAction, Action::Throw}},
        {Qt::Key_2, Qt::NoModifier, 0, {Command::PlayerAction, Action::Buy}},
        {Qt::Key_0, Qt::KeypadModifier, 0, {Command::PlayerAction, Action::BuyTime}},
        {Qt::Key_S, Qt::ControlModifier, 39, {Command::Save, Action::Throw}},
        {0x042B, Qt::ControlModifier, 39, {Command::Save, Action::Throw}},  // Ы, Russian layout
        {0x042B,
         Qt::ControlModifier,
         0,
         {Command::Save, Action::Throw}},  // no scan code (offscreen)
        {0x0100,
         Qt::ControlModifier,
         32,
         {Command::Load, Action::Throw}},     // an unknown letter on O's key
        {Qt::Key_S, Qt::NoModifier, 39, {}},  // S alone is no shortcut
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 39, {}},
        {Qt::Key_F1, Qt::NoModifier, 67, {Command::Help, Action::Throw}},
        {Qt::Key_2, Qt::ControlModifier, 11, {}},
    };
    // Ctrl with a letter from another layout still matches by scan code, as the Ы and
    // unknown-letter cases show; shortcuts with extra or missing modifiers do not match.
    for (const auto& c : cases) {
      QCOMPARE(MatchKey(c.key, c.modifiers, c.scan), c.expected);
    }
    // The hint text gains the command's shortcut in parentheses.
    QCOMPARE(HintWithShortcut(QStringLiteral("Сохранить игру"), Command::Save),
             QStringLiteral("Сохранить игру (Ctrl+S)"));
    // The shortcut text of a player action lists both of its keys.
    QCOMPARE(ShortcutText(Command::PlayerAction, Action::Throw), QStringLiteral("Пробел или 1"));
  }
};

class TrayTest : public QObject {
  Q_OBJECT
 private slots:
  void HidesInTheTrayAndComesBack() {
    WindowFixture f;
    f.StartTwoPeople();
    // The game clock runs once a game is under way; hiding to the tray must stop it and restoring
    // must start it again.
    QVERIFY(f.game->clock.TimerRunning(TimerId::GameClock));
    // The music is switched on first, so the music events of the hide and the restore show up in
    // the event list.
    f.Window().Bar()->MusicSwitch()->click();
    f.Window().Bar()->Button(layout::BarItem::Tray)->click();
    QVERIFY(!f.Window().isVisible());
    QVERIFY(f.Window().Tray()->isVisible());
    QCOMPARE(f.Window().Tray()->toolTip(), QStringLiteral("Kapitalia NEW ver.2.0"));
    QVERIFY(!f.game->clock.TimerRunning(TimerId::GameClock));
    const QList<QAction*> items = f.Window().TrayMenu()->actions();
    // The tray menu has a restore item, a separator and a close item, in that order.
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QStringLiteral("Восстановить"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("Закрыть"));
    items[0]->trigger();
    QVERIFY(f.Window().isVisible());
    QVERIFY(!f.Window().Tray()->isVisible());
    QVERIFY(f.game->clock.TimerRunning(TimerId::GameClock));
    const std::vector<std::string> music{"music on", "music hide", "music restore"};
    QCOMPARE(f.events, music);
  }
  void WithoutATrayTheButtonMinimises() {
    WindowFixture f;
    // The tray flag is cleared before the window is built by StartTwoPeople.
    f.tray_available = false;
    f.StartTwoPeople();
    f.Window().Bar()->Button(layout::BarItem::Tray)->click();
    // A hidden window could not be brought back without a tray.
    QVERIFY(f.Window().isVisible());
    QVERIFY(f.Window().isMinimized());
    QVERIFY(!f.Window().Tray()->isVisible());
  }
};

class QuitTest : public QObject {
  Q_OBJECT
 private slots:
  void ClosingQuitsWithCodeFourAfterTheDesktop() {
    WindowFixture f;
    f.StartTwoPeople();
    // A precondition: the display was changed, so closing must restore it before the exit.
    QVERIFY(f.GetGame().CurrentSettings().DisplayChanged != 0);
    f.Window().close();
    // The desktop is restored first, then the program exits with code 4.
    const std::vector<std::string> expected{"restore", "exit 4"};
    QCOMPARE(f.events, expected);
    // "Закрыть" from the tray menu does the same.
    f.events.clear();
    // The last item of the tray menu is the close item, which takes the same path.
    f.Window().TrayMenu()->actions().back()->trigger();
    QCOMPARE(f.events, expected);
  }
  void MultiplayerSwitchTurnsOffWhenTheProgramIsMissing() {
    WindowFixture f;
    QString text;
    // The message box about the missing program is answered with OK; its text is not checked here.
    AnswerNextBox(&text);
    f.Window().Bar()->MultiplayerSwitch()->click();
    // The switch falls back to off, and nothing is launched or recorded.
    QVERIFY(!f.Window().Bar()->MultiplayerSwitch()->isChecked());
    QVERIFY(f.events.empty());
  }
};

class StartTest : public QObject {
  Q_OBJECT
 private slots:
  void AMissingPictureStopsTheStartNamingIt() {
    kap::testing::TempDir dir;
    QStringList files = Pictures::WindowFiles();
    files.removeAll(QStringLiteral("imgs/img1.jpg"));
    // Every window picture except the one removed is written, so only that picture is missing.
    WriteStandInPictures(files);
    kap::testing::ScriptedModules modules(kStoreFileName);
    Program program(modules, {}, nullptr);
    QString text;
    QString caption;
    AnswerNextBox(&text, &caption);
    // With the picture missing, window creation fails, the error box names the file, and no window
    // is left behind.
    QVERIFY(!program.CreateMainWindow({}));
    QVERIFY2(text.contains(QStringLiteral("imgs/img1.jpg")), qPrintable(text));
    QCOMPARE(caption, QStringLiteral("Kapitalia New"));
    QCOMPARE(program.Window(), nullptr);
  }
  void ADamagedStoreStopsTheStartNamingIt() {
    kap::testing::TempDir dir;
    WriteStandInPictures(Pictures::WindowFiles());
    {
      QFile store(QString::fromUtf8(kStoreFileName));
      QVERIFY(store.open(QIODevice::WriteOnly));
      // A 4096-byte file of filler takes the store's place.
      store.write(QByteArray(4096, 'x'));
    }
    QString message;
    // A damaged store may be reported either by a box during window creation or by an exception
    // from the constructors; both paths must name the store file.
    try {
      kap::testing::ScriptedModules modules(kStoreFileName);
      Program program(modules, {}, nullptr);
      QString text;
      AnswerNextBox(&text);
      QVERIFY(!program.CreateMainWindow({}));
      message = text;
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());  // main shows this in the same box
    }
    QVERIFY2(message.contains(QString::fromUtf8(kStoreFileName)), qPrintable(message));
    // The damaged file keeps its 4096 bytes, so the start did not overwrite it.
    QCOMPARE(QFileInfo(QString::fromUtf8(kStoreFileName)).size(), 4096);
  }
  void TheWindowStartsOnTheIntroPanel() {
    kap::testing::TempDir dir;
    CopyShippedSaves();
    WriteStandInPictures(Pictures::WindowFiles());
    kap::testing::ScriptedModules modules(kStoreFileName);
    Program program(modules, {}, nullptr);
    WindowServices services;
    services.exit_process = [](int) {};
    QVERIFY(program.CreateMainWindow(services));
    MainWindow* window = program.Window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kapitalia NEW ver. 2.0"));
    // Fresh settings take the screen over: the window fills it, whatever its size.
    QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(program.GetGame().Display().intro_panel_visible);
    // The main window is registered as the owner for the modules' dialogs.
    QCOMPARE(kap::modules::FindOwner(kMainWindowId), window);
    // The start zone of the intro opens the new-game dialog.
    modules.QueueAnswer(ModuleId::NewGameBox,
                        {{"Computer", 1}, {"Mon1", std::string("Анна")}, {"Dice", 0}});
    // The zone is mapped from layout to widget coordinates, because the board is scaled to fill
    // the screen.
    const QPoint zone =
        window->Board()->ToWidget(QRectF(layout::kIntroZones[0])).center().toPoint();
    QTest::mouseClick(window->Board(), Qt::LeftButton, {}, zone);
    QVERIFY(!program.GetGame().Display().intro_panel_visible);
    // The new-game dialog is opened exactly once, owned by the main window.
    QCOMPARE(modules.calls.size(), std::size_t{1});
    QCOMPARE(modules.calls[0].owner, kMainWindowId);
  }
};

// Screenshots of the window with the program's own pictures, for people to
// look at (written to the folder given by KAP_SCREENSHOTS, else skipped).
class ScreenshotTest : public QObject {
  Q_OBJECT
 private slots:
  void IntroAndAGameInProgress() {
    const QByteArray out = qgetenv("KAP_SCREENSHOTS");
    // Screenshots are taken only when a folder is given and the program's real pictures are on
    // disk.
    if (out.isEmpty() || !QFileInfo::exists(QStringLiteral(KAP_PROGRAM_FOLDER "/imgs/img1.jpg"))) {
      QSKIP("no KAP_SCREENSHOTS folder or no pictures");
    }
    const QString folder = QString::fromLocal8Bit(out);
    QDir().mkpath(folder);
    // The fixture is built with true here, as in the result-picture test above.
    WindowFixture f(true);
    QVERIFY(f.Window().grab().save(folder + QStringLiteral("/intro.png")));
    f.StartTwoPeople();
    f.Throw(1, 1);
    f.Throw(2, 2);
    QTest::mouseClick(f.Window().Board()->Image(1, Action::Buy), Qt::LeftButton);
    QTest::mouseClick(f.Window().Board()->Image(2, Action::Buy), Qt::LeftButton);
    f.Throw(1, 4);
    QVERIFY(f.Window().grab().save(folder + QStringLiteral("/game.png")));
    JournalStrip* strip = f.Window().Board()->JournalLines();
    strip->ShowWholeList();
    QVERIFY(strip->ListWindow()->grab().save(folder + QStringLiteral("/journal.png")));
    strip->ListWindow()->close();
    // The mark the computer's cell carries while it holds still before acting.
    DisplayModel& shown = GameDriver(f.GetGame()).GetEngine().Display();
    // The acting-cell mark is set directly in the engine's model for the shot, then cleared again.
    shown.acting_cell = 3;
    f.Window().Refresh();
    QVERIFY(f.Window().grab().save(folder + QStringLiteral("/computer_acting.png")));
    shown.acting_cell = 0;
    f.Window().Refresh();
    // The animation switch is clicked before the window is resized to 1500 x 900 for the large
    // shot.
    f.Window().Bar()->AnimationSwitch()->click();
    f.Window().setFixedSize(1500, 900);
    QVERIFY(f.Window().grab().save(folder + QStringLiteral("/large.png")));
  }
};

}  // namespace kap::shell::testing

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using namespace kap::shell::testing;
  // Each name maps to a factory, so only the class named on the command line is built.
  const std::map<QString, std::function<QObject*()>> classes = {
      {"RegionTest", [] { return new RegionTest; }},
      {"BoardTest", [] { return new BoardTest; }},
      {"KeysTest", [] { return new KeysTest; }},
      {"TrayTest", [] { return new TrayTest; }},
      {"QuitTest", [] { return new QuitTest; }},
      {"StartTest", [] { return new StartTest; }},
      {"ScreenshotTest", [] { return new ScreenshotTest; }},
      {"ScaleTest", [] { return new ScaleTest; }},
      {"FollowTest", [] { return new FollowTest; }},
      {"FitTest", [] { return new FitTest; }},
      {"IntroTest", [] { return new IntroTest; }},
      {"CommandDoorTest", [] { return new CommandDoorTest; }},
      {"GameChangeTest", [] { return new GameChangeTest; }},
  };
  const QStringList args = QCoreApplication::arguments();
  // A missing or unknown class name prints the usage and returns 2.
  if (args.size() < 2 || classes.count(args[1]) == 0) {
    qWarning("usage: shell_tests <test class> [QTest options]");
    return 2;
  }
  // The unique_ptr owns the test object and deletes it after the run.
  std::unique_ptr<QObject> test(classes.at(args[1])());
  QStringList rest = args;
  // The class name is removed so QTest sees only the program name and its own options.
  rest.removeAt(1);
  return QTest::qExec(test.get(), rest);
}

#include "shell_tests.moc"
