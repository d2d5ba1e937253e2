// The GIF writer, read back through Qt's own GIF reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImageReader>
#include <QTemporaryDir>
#include <stdexcept>

#include "assets/gen/gif_writer.h"

namespace {

using kap::assets::WriteGif;

// Makes a w by h ARGB32 image filled with a single colour.
QImage Flat(int w, int h, QRgb fill) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(fill);
  return img;
}

TEST(GifWriter, FramesColoursAndTransparencySurvive) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.gif");
  std::vector<QImage> frames;
  for (int f = 0; f < 3; ++f) {
    QImage img = Flat(20, 10, qRgba(0, 0, 0, 0));
    // A 10-pixel red run on row 5 starts at x = f * 5, so it moves 5 pixels right each frame. The
    // two corner pixels stay fixed.
    for (int x = 0; x < 10; ++x) img.setPixel(x + f * 5, 5, qRgb(200, 30, 40));
    img.setPixel(19, 0, qRgb(10, 120, 250));
    img.setPixel(19, 9, qRgb(255, 255, 255));
    frames.push_back(img);
  }
  WriteGif(path, frames, 100);
  // Readable by every account, whatever giflib's own mode.
  struct stat info {};
  ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
  // Expects permission bits of exactly 0644.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  QImageReader reader(path);
  EXPECT_EQ(reader.imageCount(), 3);
  // Qt's reader reports -1 for an animation set to loop without end.
  EXPECT_EQ(reader.loopCount(), -1);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    QImage got;
    ASSERT_TRUE(reader.read(&got));
    EXPECT_EQ(reader.nextImageDelay(), 100);
    got = got.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(got.size(), QSize(20, 10));
    EXPECT_EQ(got.pixel(f * 5, 5), qRgb(200, 30, 40));
    EXPECT_EQ(got.pixel(19, 0), qRgb(10, 120, 250));
    EXPECT_EQ(got.pixel(19, 9), qRgb(255, 255, 255))
        << "opaque white is not the transparent colour";
    // Each frame replaces the last: the previous frame's pixels are cleared.
    EXPECT_EQ(qAlpha(got.pixel(0, 0)), 0);
    if (f > 0) {
      // x = f * 5 - 1 was covered by the previous frame's run, so it must be transparent again.
      EXPECT_EQ(qAlpha(got.pixel(f * 5 - 1, 5)), 0);
    }
  }
}

// More colours than a palette holds: each pixel lands near its own colour.
TEST(GifWriter, RichPicturesStayClose) {
  QTemporaryDir dir;
  QImage img(64, 64, QImage::Format_ARGB32);
  for (int y = 0; y < 64; ++y) {
    // A gradient whose channels run 0..252 in steps of 4 (red, green) and 2 (blue), more colours
    // than one palette holds.
    for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
  }
  WriteGif(dir.filePath("g.gif"), {img, img}, 50);
  const QImage got = QImage(dir.filePath("g.gif")).convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const QRgb a = img.pixel(x, y), b = got.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  // No channel may be off by more than 24 levels.
  EXPECT_LE(worst, 24);
}

TEST(GifWriter, RefusesWhatItCannotWrite) {
  QTemporaryDir dir;
  // An empty frame list, frames of different sizes, and a missing folder must each throw.
  EXPECT_THROW(WriteGif(dir.filePath("none.gif"), {}, 100), std::runtime_error);
  EXPECT_THROW(
      WriteGif(dir.filePath("sizes.gif"), {Flat(4, 4, 0xff000000), Flat(5, 4, 0xff000000)}, 100),
      std::runtime_error);
  EXPECT_THROW(WriteGif(dir.filePath("no/such/folder/x.gif"), {Flat(4, 4, 0xff000000)}, 100),
               std::runtime_error);
}

}  // namespace
