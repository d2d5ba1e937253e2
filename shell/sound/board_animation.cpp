/*
 * Keeps the board's movies in step with one running flag. SetAnimationSwitch changes the display
 * model, and Sync applies that model to each registered movie: on resumes or starts them, off
 * pauses them, parking branch marks and the strongbox on a still frame.
 */
#include "shell/sound/board_animation.h"

#include <algorithm>

namespace kap::sound {

bool SetAnimationSwitch(DisplayModel& display, bool on) {
  // With no change, the model is left untouched and false is returned.
  if (display.board_animation == on) return false;
  display.board_animation = on;
  display.board_animating = on;
  return true;
}

void BoardAnimation::Add(QMovie* movie, AnimatedPicture kind) {
  movie->setCacheMode(QMovie::CacheAll);  // GIFs cannot jump to a frame otherwise
  pictures_.push_back({movie, kind});
  // A movie added later is brought straight into the current state.
  Sync(running_);
}

void BoardAnimation::Sync(bool running) {
  running_ = running;
  for (const Entry& entry : pictures_) {
    QMovie* movie = entry.movie.data();
    // The QPointer is null once the window has deleted the movie.
    if (movie == nullptr) continue;
    if (running) {
      if (movie->state() == QMovie::Paused) {
        movie->setPaused(false);
      } else if (movie->state() == QMovie::NotRunning) {
        movie->start();
      }
      continue;
    }
    if (movie->state() == QMovie::Running) movie->setPaused(true);
    // Cell decorations stay on whatever frame they paused on.
    if (entry.kind == AnimatedPicture::CellDecoration) continue;
    // A picture with fewer frames stands on its last one.
    const int frames = movie->frameCount();
    // For example, a five-frame picture stills on frame 4; a frame count of 0 or less uses
    // kStillFrame.
    const int still = frames > 0 ? std::min(kStillFrame, frames - 1) : kStillFrame;
    // The jump happens only when needed, so repeated Syncs cost nothing.
    if (movie->currentFrameNumber() != still) movie->jumpToFrame(still);
  }
}

}  // namespace kap::sound
