#pragma once

// Places drawn into the generated pictures that the widgets showing them
// must match. Coordinates are in the picture's own pixels.

namespace kap::assets {

struct Zone {
  int x, y, width, height;
};

// "imgs/img1.jpg": the intro panel covering the board above the bottom bar.
inline constexpr int kIntroWidth = 1015;
inline constexpr int kIntroHeight = 653;
// The four click zones drawn on the intro picture.
inline constexpr Zone kIntroStart{362, 300, 290, 54};
inline constexpr Zone kIntroRecords{362, 366, 290, 54};
inline constexpr Zone kIntroSettings{362, 432, 290, 54};
inline constexpr Zone kIntroWebPage{362, 498, 290, 54};

// "imgs/updater.png": the fixed captions of the three status lines sit at
// the left of these rows; the labels with the values go to the right of
// kUpdaterValueX.
inline constexpr int kUpdaterWidth = 495;
inline constexpr int kUpdaterHeight = 577;
inline constexpr int kUpdaterValueX = 210;
inline constexpr Zone kUpdaterInstalledRow{20, 96, 455, 22};
inline constexpr Zone kUpdaterServerRow{20, 124, 455, 22};
inline constexpr Zone kUpdaterStatusRow{20, 152, 455, 22};
// The change notes and the progress bar go below this line.
inline constexpr int kUpdaterNotesTop = 186;

// "imgs/about.png": the text column starts at x = 147; the art stays left of it.
inline constexpr int kAboutWidth = 501;
inline constexpr int kAboutHeight = 400;
inline constexpr int kAboutTextLeft = 147;

}  // namespace kap::assets
