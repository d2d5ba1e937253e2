#pragma once

// The board-animation switch (RxSwitch4) and the pictures it runs. The
// window registers the movie of every special-cell decoration and of the
// thirty branch marks once, then after each handler or redraw calls
//
//   animation.Sync(game.Display().board_animating);
//
// The switch itself: a click or code calls SetAnimationSwitch(display, on),
// which acts only when the state changes. The game reset stops the pictures
// without touching the switch and the finish command turns it off; both
// only change the display model, and Sync follows.

#include <QMovie>
#include <QPointer>
#include <vector>

#include "core/display_model.h"

namespace kap::sound {

enum class AnimatedPicture {
  CellDecoration,       // a special cell's picture
  StrongboxDecoration,  // the Сейф cell's picture: still on the mark frame
  BranchMark,           // one of the thirty branch marks: still on the mark frame
};

// The frame a still branch mark and the strongbox show, so that every
// still mark looks the same.
inline constexpr int kStillFrame = 7;

// RxSwitch4's on and off events on the display model: on runs the pictures,
// off stops them. Returns whether the state changed (only then do the
// events run).
bool SetAnimationSwitch(DisplayModel& display, bool on);

class BoardAnimation {
 public:
  // The movie stays the window's; it is cached whole so that it can jump to
  // a frame, and a movie deleted by its owner is skipped.
  void Add(QMovie* movie, AnimatedPicture kind);
  // Running: every picture animates (hidden branch marks too, unseen).
  // Stopped: every picture stands still where it was, branch marks and the
  // strongbox on kStillFrame.
  void Sync(bool running);
  bool Running() const { return running_; }

 private:
  struct Entry {
    QPointer<QMovie> movie;
    AnimatedPicture kind;
  };
  std::vector<Entry> pictures_;
  bool running_ = false;
};

}  // namespace kap::sound
