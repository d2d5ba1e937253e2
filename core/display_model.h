#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/action_images.h"
#include "core/indexed.h"
#include "core/money.h"

namespace kap {

// Frame colours in the original colour-value encoding (blue, green, red from
// the high byte down), because saved games and rules name them so.
inline constexpr std::int32_t kColourLime = 65280;  // RGB 0, 255, 0
inline constexpr std::int32_t kColourRed = 255;     // RGB 255, 0, 0
// The system colour of a free frame (a reference to a system colour, not an RGB value).
inline constexpr std::int32_t kColourFree = static_cast<std::int32_t>(0xFF00001C);

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct CellView {
  std::int32_t frame_colour = kColourFree;
  std::string charge_label;  // holds a decimal whole number
  bool branch_mark = false;
  int shop_bar = 0;  // 0..10
  bool operator==(const CellView&) const = default;
};

struct ImageView {
  std::string file;
  bool enabled = false;
  bool operator==(const ImageView&) const = default;
};

struct DieView {
  bool visible = false;
  bool rolling = false;
  bool enabled = true;
  int face = 1;
  bool operator==(const DieView&) const = default;
};

struct BarView {
  bool visible = false;
  int position = 0;
  int maximum = 100;
  bool show_percent = false;
  bool operator==(const BarView&) const = default;
};

struct LabelView {
  bool visible = true;
  std::string text;
  bool operator==(const LabelView&) const = default;
};

struct PlayerView {
  std::string name;          // RxLabel11 / RxLabel15
  std::string cell_name;     // RxLabel12 / RxLabel16
  std::string cash;          // RxLabel13 / RxLabel17
  std::string capital;       // RxLabel14 / RxLabel18
  std::string owed = "нет";  // RxLabel48 / RxLabel53
  Point token;               // igrok1 / igrok2, pixels in the board area
  DieView die;               // kub1 / kub2
  std::array<ImageView, kActionCount> actions{};
  BarView rating;
  bool operator==(const PlayerView&) const = default;
};

struct ButtonsView {
  bool start = true;   // SpeedButton10
  bool save = true;    // SpeedButton3
  bool load = true;    // SpeedButton4
  bool remove = true;  // SpeedButton5
  bool finish = true;  // SpeedButton9
  bool operator==(const ButtonsView&) const = default;
};

struct LotteryView {
  int face1 = 1;
  int face2 = 1;
  bool rolling = false;
  bool picture_shown = false;  // shown for a second on a double
  bool operator==(const LotteryView&) const = default;
};

struct WinnerPanelView {
  bool visible = false;
  bool animating = false;
  std::string name = "Монополист";
  std::string capital = "10000000";
  bool operator==(const WinnerPanelView&) const = default;
};

struct FinalCountPanelView {
  bool visible = false;
  bool second_picture = false;
  bool operator==(const FinalCountPanelView&) const = default;
};

struct ScrollingPanelView {
  bool visible = false;
  std::string text;
  bool operator==(const ScrollingPanelView&) const = default;
};

// A short message the window shows for a moment, e.g. after saving; the
// serial counts them, so the same text twice is shown twice.
struct NoticeView {
  std::string text;
  int serial = 0;
  bool operator==(const NoticeView&) const = default;
};

struct WindowView {
  int left = 0;
  int top = 0;
  bool fixed_dialog_border = false;
  bool fills_screen = false;
  bool operator==(const WindowView&) const = default;
};

// Everything the rules show. The engine writes it; the shell draws it. Some
// of it is game data: the monopoly sale reads charge labels back and a saved
// game stores labels and token positions, so the values here are exact.
struct DisplayModel {
  PerCell<CellView> cells{};
  PerPlayer<PlayerView> players{};
  bool player_panel_enabled = false;  // Panel4
  bool intro_panel_visible = true;    // Panel13
  bool speed_panel_enabled = false;   // Panel10
  bool switches_panel_enabled = false;
  int speed_slider = 200;  // RxSlider1, 101..300
  ButtonsView buttons;
  LabelView clock_label{false, "00:00:00"};  // Panel9 with RxLabel5
  bool analog_clock_visible = true;          // RxClock1
  BarView final_bar;                         // ProgressCyl1
  LabelView countdown_label{false, ""};      // RxLabel63
  LotteryView lottery;
  WinnerPanelView winner_panel;
  FinalCountPanelView final_count_panel;
  ScrollingPanelView scrolling_panel;  // SecretPanel1
  NoticeView notice;
  WindowView window;
  bool board_animation = false;  // RxSwitch4
  bool board_animating = false;  // the animated pictures run
  bool music = false;            // RxSwitch1
  // The cell the computer is about to act on, marked so that a person sees
  // it; 0 when none.
  int acting_cell = 0;
  bool operator==(const DisplayModel&) const = default;
};

// Board display operations on firm cells.
void PaintCellFrame(DisplayModel& display, int cell, std::int32_t colour);
void SetChargeLabel(DisplayModel& display, int cell, std::int64_t amount);
void ShowBranchMark(DisplayModel& display, int cell, bool shown);
void SetShopBar(DisplayModel& display, int cell, int count);
// The number a charge label holds; a label that is not a whole number is an
// error of the run time, as when the original converted the text.
Money ChargeLabelNumber(const DisplayModel& display, int cell);

// The pixel position of a cell's frame in the board area, and where a
// player's token sits on it.
Point CellFrame(int cell);
Point TokenPlace(int player, int cell);

}  // namespace kap
