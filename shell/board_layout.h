#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

#include "core/action_images.h"

// The window's geometry in its logical 1015 x 707 client pixels. Token
// positions are game data in these coordinates, so everything is laid out
// here once and drawn scaled.
namespace kap::shell::layout {

inline constexpr QSize kClient{1015, 707};
inline constexpr int kBarHeight = 54;
inline constexpr QRect kBoard{0, 0, 1015, 707 - kBarHeight};       // Panel3
inline constexpr QRect kBottomBar{0, 707 - kBarHeight, 1015, 54};  // Panel2
inline constexpr int kFrameSize = 70;

// Inside a firm frame, from its corner.
inline constexpr QRect kFirmLogo{3, 3, 64, 45};
inline constexpr QRect kChargeLabel{3, 48, 35, 15};
inline constexpr QRect kShopBar{3, 62, 64, 6};
inline constexpr int kShopBarMaximum = 10;

// Inside a special cell's frame.
inline constexpr QRect kCellPicture{3, 3, 64, 64};
inline constexpr QRect kBankCaption{2, 50, 66, 16};
inline constexpr QRect kStrongbox{19, 30, 32, 32};
inline constexpr std::array<QRect, 2> kLotteryDice{{{3, 36, 31, 31}, {36, 36, 31, 31}}};
inline constexpr QRect kLotteryHidden{3, 3, 64, 64};

inline constexpr QSize kTokenSize{30, 30};

// The player panel (Panel4) inside the rim; the places below are inside it.
inline constexpr QRect kPlayerPanel{75, 75, 862, 502};
inline constexpr std::array<int, 2> kColumnLeft{9, 435};
inline constexpr int kColumnWidth = 418;
// The labels of a player's column: name, then the caption/value rows.
inline constexpr int kNameTop = 6;
inline constexpr int kNameHeight = 34;
inline constexpr int kRowTop = 46;
inline constexpr int kRowHeight = 30;
inline constexpr int kRowCount = 4;  // cell, cash, capital, owed
inline constexpr int kCaptionWidth = 150;
inline constexpr QRect kScrollingLine{9, 172, 844, 30};  // SecretPanel1
inline constexpr std::array<QRect, 2> kDice{{{9, 410, 88, 86}, {765, 410, 88, 86}}};
inline constexpr QRect kDieFace{10, 10, 68, 66};  // inside the die's panel
inline constexpr std::array<QRect, 2> kRatingBars{{{110, 470, 290, 16}, {462, 470, 290, 16}}};
inline constexpr QRect kFinalCountPanel{181, 150, 500, 200};
// The journal's last lines, between the two dice and above the rating bars.
inline constexpr QRect kJournalLines{106, 410, 650, 56};

// Where player p's (1, 2) image of an action sits inside the player panel.
constexpr QRect ActionImagePlace(Action action, int player) {
  const auto& spec = SpecOf(action);
  return {spec.left[player - 1], spec.top, kActionImageWidth, kActionImageHeight};
}
// The same in board coordinates.
constexpr QRect ActionImageOnBoard(Action action, int player) {
  return ActionImagePlace(action, player).translated(kPlayerPanel.topLeft());
}

// The intro panel's four click zones (Label55..Label58), on the board,
// over the words the intro picture draws there (the picture fills the board
// at its own size, so its pixels are board coordinates).
enum class IntroZone { Start, Records, Settings, Site };
inline constexpr std::array<QRect, 4> kIntroZones{{
    {362, 300, 290, 54},  // Label55: start a game
    {362, 366, 290, 54},  // Label56: records
    {362, 432, 290, 54},  // Label57: settings
    {362, 498, 290, 54},  // Label58: the project's site
}};

// The winner panel covers the board; its parts, on the board.
inline constexpr QRect kWinnerPicture{357, 60, 300, 300};
inline constexpr QRect kWinnerNameCaption{207, 380, 300, 36};
inline constexpr QRect kWinnerName{507, 380, 300, 36};
inline constexpr QRect kWinnerCapitalCaption{207, 420, 300, 36};
inline constexpr QRect kWinnerCapital{507, 420, 300, 36};
inline constexpr QRect kWinnerLine{57, 500, 900, 30};
// Opens the statistics from the winner panel (a click elsewhere finishes).
inline constexpr QRect kWinnerStatistics{407, 560, 200, 34};

// The bottom bar, left to right (inside the bar).
enum class BarItem {
  Clock,        // Panel9 / RxClock1
  Start,        // SpeedButton10
  Records,      // SpeedButton11
  Settings,     // SpeedButton12
  Tray,         // SpeedButton2
  About,        // SpeedButton6
  Help,         // SpeedButton7
  Multiplayer,  // RxSwitch2
  FinalBar,     // ProgressCyl1
  Countdown,    // RxLabel63
  Save,         // SpeedButton3
  Load,         // SpeedButton4
  Delete,       // SpeedButton5
  Finish,       // SpeedButton9
  Speed,        // RxSlider1
  Animation,    // RxSwitch4
  Music,        // RxSwitch1
  Statistics,   // "Статистика партии", ours
};
inline constexpr int kBarItemCount = 18;
inline constexpr std::array<QRect, kBarItemCount> kBarItems{{
    {4, 5, 116, 44},     // clock place
    {126, 5, 44, 44},    // start
    {174, 5, 44, 44},    // records
    {224, 3, 24, 24},    // settings (upper row)
    {250, 3, 24, 24},    // tray
    {224, 27, 24, 24},   // about (lower row)
    {250, 27, 24, 24},   // help
    {282, 7, 54, 40},    // multiplayer switch
    {344, 6, 172, 22},   // final-phase bar
    {344, 30, 172, 20},  // its countdown label
    {572, 5, 44, 44},    // save
    {620, 5, 44, 44},    // load
    {668, 5, 44, 44},    // delete
    {716, 5, 44, 44},    // finish
    {768, 10, 120, 34},  // speed slider
    {894, 7, 54, 40},    // animation switch
    {954, 7, 54, 40},    // music switch
    {522, 5, 44, 44},    // statistics, beside the final-phase bar
}};
constexpr QRect BarPlace(BarItem item) {
  return kBarItems[static_cast<int>(item)];
}

}  // namespace kap::shell::layout
