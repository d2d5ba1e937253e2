// The board-animation switch on real QMovies and the speed slider's steps
// (QApplication, offscreen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "shell/sound/board_animation.h"
#include "shell/sound/speed_slider.h"

namespace kap::sound {
namespace {

// A 1 x 1 GIF of `frames` frames, 20 ms each, looping; the frames alternate
// between the two colours of the palette.
QByteArray TinyGif(int frames) {
  // The byte strings are taken as the comment above describes them; each frame appends three
  // pieces of 8, 12 and 3 bytes, and the file ends with one more byte.
  QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
  gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  for (int i = 0; i < frames; ++i) {
    gif.append("\x21\xf9\x04\x00\x02\x00\x00\x00", 8);                   // 20 ms
    gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02", 12);  // 1 x 1, LZW size 2
    gif.append(i % 2 == 0 ? "\x44\x01\x00" : "\x4c\x01\x00", 3);         // colour 0 or 1
  }
  gif.append('\x3b');
  return gif;
}

// Member order matters: bytes is built before buffer, which reads it, and buffer before movie,
// which reads from buffer; destruction runs the other way, so the movie goes before the data it
// reads.
struct Picture {
  explicit Picture(int frames) : bytes(TinyGif(frames)), buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    movie = std::make_unique<QMovie>(&buffer);
  }
  QByteArray bytes;
  QBuffer buffer;
  std::unique_ptr<QMovie> movie;
};

TEST(BoardAnimation, OnRunsEveryPictureOffLeavesTheMarksOnTheirEighthFrame) {
  Picture cell(10), strongbox(10), mark(10), hidden_mark(10);
  BoardAnimation animation;
  animation.Add(cell.movie.get(), AnimatedPicture::CellDecoration);
  animation.Add(strongbox.movie.get(), AnimatedPicture::StrongboxDecoration);
  animation.Add(mark.movie.get(), AnimatedPicture::BranchMark);
  animation.Add(hidden_mark.movie.get(), AnimatedPicture::BranchMark);
  ASSERT_TRUE(mark.movie->isValid());
  // Adding a picture does not start it; nothing runs before the first Sync.
  for (Picture* p : {&cell, &strongbox, &mark, &hidden_mark}) {
    EXPECT_NE(p->movie->state(), QMovie::Running);
  }

  DisplayModel display;
  EXPECT_TRUE(SetAnimationSwitch(display, true));
  EXPECT_FALSE(SetAnimationSwitch(display, true));  // no change, no event
  animation.Sync(display.board_animating);
  for (Picture* p : {&cell, &strongbox, &mark, &hidden_mark}) {
    EXPECT_EQ(p->movie->state(), QMovie::Running);
  }
  // qWait runs the event loop, so with 20 ms frames 90 ms leaves room for several frames to pass.
  QTest::qWait(90);  // the pictures move on their own
  const int cell_frame = cell.movie->currentFrameNumber();
  EXPECT_GT(cell_frame, 0);

  EXPECT_TRUE(SetAnimationSwitch(display, false));
  animation.Sync(display.board_animating);
  QTest::qWait(60);
  // After off, the strongbox and both marks rest on kStillFrame, while the cell decoration is only
  // stopped, as the next lines check.
  for (Picture* p : {&strongbox, &mark, &hidden_mark}) {
    EXPECT_NE(p->movie->state(), QMovie::Running);
    EXPECT_EQ(p->movie->currentFrameNumber(), kStillFrame);
  }
  EXPECT_NE(cell.movie->state(), QMovie::Running);
  EXPECT_EQ(cell.movie->currentFrameNumber(), cell_frame);  // stands where it was
}

TEST(BoardAnimation, TheGameResetStopsThePicturesAndLeavesTheSwitchOn) {
  Picture mark(10);
  BoardAnimation animation;
  animation.Add(mark.movie.get(), AnimatedPicture::BranchMark);
  DisplayModel display;
  SetAnimationSwitch(display, true);
  animation.Sync(display.board_animating);
  // Only board_animating changes here; board_animation, the switch itself, stays on, which the
  // next check confirms.
  display.board_animating = false;  // what the reset does
  animation.Sync(display.board_animating);
  EXPECT_TRUE(display.board_animation);
  EXPECT_EQ(mark.movie->currentFrameNumber(), kStillFrame);
  // Off from the switch then finds the switch on and stops again; on starts.
  EXPECT_TRUE(SetAnimationSwitch(display, false));
  EXPECT_TRUE(SetAnimationSwitch(display, true));
  animation.Sync(display.board_animating);
  EXPECT_EQ(mark.movie->state(), QMovie::Running);
}

// A 4-frame picture has frames 0 to 3, so after off it is expected to stand on frame 3, its last.
TEST(BoardAnimation, AShortPictureStandsOnItsLastFrameAndADeletedOneIsSkipped) {
  Picture short_mark(4);
  auto gone = std::make_unique<Picture>(10);
  BoardAnimation animation;
  animation.Add(short_mark.movie.get(), AnimatedPicture::BranchMark);
  animation.Add(gone->movie.get(), AnimatedPicture::BranchMark);
  // The second movie is destroyed while the animation still lists it; both Sync calls must then
  // leave it alone for the test to finish.
  gone.reset();
  animation.Sync(true);
  animation.Sync(false);
  EXPECT_EQ(short_mark.movie->currentFrameNumber(), 3);
}

// Each key is a step from the value the previous key left: Right 200 to 220, PageDown back to 200,
// End to the maximum 300, Home to the minimum 101.
TEST(SpeedSlider, RunsFrom101To300InStepsOf20StartingAt200Disabled) {
  QSlider slider;
  ConfigureSpeedSlider(slider);
  EXPECT_EQ(slider.minimum(), 101);
  EXPECT_EQ(slider.maximum(), 300);
  EXPECT_EQ(slider.value(), 200);
  EXPECT_FALSE(slider.isEnabled());

  slider.setEnabled(true);
  QTest::keyClick(&slider, Qt::Key_Right);
  EXPECT_EQ(slider.value(), 220);
  QTest::keyClick(&slider, Qt::Key_PageDown);
  EXPECT_EQ(slider.value(), 200);
  QTest::keyClick(&slider, Qt::Key_End);
  EXPECT_EQ(slider.value(), 300);
  QTest::keyClick(&slider, Qt::Key_Home);
  EXPECT_EQ(slider.value(), 101);
}

}  // namespace
}  // namespace kap::sound

int main(int argc, char** argv) {
  // The platform must be set before QApplication is built, so the movies, slider and qWait work
  // without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
