// The pictures in the program folder's imgs/.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "assets/layout.h"
#include "core/action_images.h"
#include "core/board.h"

namespace {

const QString kImgs = QString(KAP_PROGRAM_DIR) + "/imgs/";

struct Expect {
  QString name;
  QSize size;
  int min_frames = 1;  // more than one: an animation
};

QString Two(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

// The agreed list, built from the game's own tables where they exist.
std::vector<Expect> AgreedPictures() {
  std::vector<Expect> e = {
      {"logo.png", {600, 200}},         {"img1.jpg", {1015, 653}},
      {"img2.gif", {300, 300}, 4},      {"branch.gif", {32, 32}, 8},
      {"strongbox.png", {32, 32}},      {"lotto_hidden.png", {64, 64}},
      {"token1.png", {30, 30}},         {"token2.png", {30, 30}},
      {"about.png", {501, 400}},        {"updater.png", {495, 577}},
      {"cards/back.png", {71, 96}},     {"cards/table.png", {863, 503}},
      {"cards/banner.png", {863, 120}},
  };
  for (int cell : kap::FirmCells()) e.push_back({"firm_" + Two(cell) + ".png", {64, 45}});
  for (int cell = 1; cell <= kap::kCellCount; ++cell) {
    if (!kap::IsFirm(cell)) e.push_back({"cell_" + Two(cell) + ".gif", {64, 64}, 8});
  }
  for (const auto& spec : kap::kActionImages) {
    for (const char* form : {"_dis", "_green", "_red"}) {
      e.push_back({QString::fromUtf8(spec.stem.data(), spec.stem.size()) + form + ".png",
                   {kap::kActionImageWidth, kap::kActionImageHeight}});
    }
  }
  for (const char* w : {"start", "save", "load", "delete", "settings", "records", "about", "help",
                        "tray", "finish", "update", "multiplayer", "sound", "music"}) {
    e.push_back({QString("btn_%1.png").arg(w), {32, 32}});
  }
  for (int v = 1; v <= 6; ++v) {
    e.push_back({QString("lotto_die_%1.png").arg(v), {31, 31}});
    e.push_back({QString("die1_%1.png").arg(v), {68, 66}});
    e.push_back({QString("die2_%1.png").arg(v), {68, 66}});
  }
  for (const char* rank : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"}) {
    for (const char* suit : {"c", "d", "h", "s"})
      e.push_back({QString("cards/%1%2.png").arg(rank, suit), {71, 96}});
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    e.push_back({QString("icons/kapitalia-%1.png").arg(size), {size, size}});
    e.push_back({QString("icons/kapupdate-%1.png").arg(size), {size, size}});
  }
  return e;
}

QImage Load(const QString& name) {
  QImage img(kImgs + name);
  return img.convertToFormat(QImage::Format_ARGB32);
}

std::vector<QImage> Frames(const QString& name) {
  QImageReader reader(kImgs + name);
  std::vector<QImage> frames;
  for (QImage f; reader.read(&f);) frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
  return frames;
}

struct Mean {
  double r = 0, g = 0, b = 0;
  double Distance(const Mean& o) const {
    return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
  }
};

// The mean colour of the opaque pixels inside a rectangle.
Mean MeanOf(const QImage& img, const QRect& area) {
  Mean m;
  long n = 0;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 128) continue;
      m.r += qRed(c), m.g += qGreen(c), m.b += qBlue(c), ++n;
    }
  }
  if (n) m.r /= n, m.g /= n, m.b /= n;
  return m;
}

TEST(Pictures, EveryAgreedPictureDecodesAtItsSize) {
  for (const Expect& e : AgreedPictures()) {
    SCOPED_TRACE(e.name.toStdString());
    QImageReader reader(kImgs + e.name);
    const int frames = reader.imageCount();
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(img.size(), e.size);
    if (e.min_frames > 1) {
      EXPECT_GE(frames, e.min_frames);
      EXPECT_EQ(QImageReader(kImgs + e.name).loopCount(), -1) << "an animation loops for ever";
    }
  }
}

// The folder, the build's list of outputs and the agreed list are the same
// set: a file the build does not know of would never be remade.
TEST(Pictures, FolderHoldsExactlyTheBuildsOutputs) {
  std::set<QString> on_disk, listed, agreed;
  QDirIterator it(kImgs, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) on_disk.insert(QDir(kImgs).relativeFilePath(it.next()));
  std::ifstream list(KAP_PICTURE_LIST);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) listed.insert(QString::fromStdString(line));
  }
  for (const Expect& e : AgreedPictures()) agreed.insert(e.name);
  EXPECT_EQ(on_disk, listed);
  EXPECT_EQ(listed, agreed);
}

// The board's animations change from frame to frame; the branch mark and the
// strongbox cell have the still frame (index 7) the animation switch uses.
TEST(Pictures, AnimationsMoveAndHaveTheirStillFrame) {
  for (const Expect& e : AgreedPictures()) {
    if (e.min_frames == 1) continue;
    SCOPED_TRACE(e.name.toStdString());
    const std::vector<QImage> frames = Frames(e.name);
    ASSERT_GE(static_cast<int>(frames.size()), e.min_frames);
    int changes = 0;
    for (size_t i = 1; i < frames.size(); ++i) changes += frames[i] != frames[i - 1];
    EXPECT_GE(changes, static_cast<int>(frames.size()) / 2);
  }
  // The window stops the branch marks and the strongbox cell on frame index 7.
  for (const char* name : {"branch.gif", "cell_18.gif"}) EXPECT_GE(Frames(name).size(), 8u) << name;
}

// The window lays its own things over parts of some cells (the bank bonus,
// the strongbox, the lottery dice): those parts hold still.
TEST(Pictures, CellAnimationsKeepClearOfWhatTheWindowLaysOver) {
  const std::pair<const char*, QRect> covered[] = {
      {"cell_09.gif", {0, 47, 64, 17}}, {"cell_22.gif", {0, 47, 64, 17}},
      {"cell_31.gif", {0, 47, 64, 17}}, {"cell_18.gif", {16, 27, 32, 32}},
      {"cell_39.gif", {0, 33, 64, 31}},
  };
  for (const auto& [name, area] : covered) {
    const std::vector<QImage> frames = Frames(name);
    ASSERT_FALSE(frames.empty()) << name;
    for (size_t i = 1; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].copy(area), frames[0].copy(area)) << name << " frame " << i;
    }
  }
}

// Pictures laid over the board show the board through their corners.
TEST(Pictures, OverlaidPicturesAreTransparentAroundTheirShape) {
  std::vector<QString> names = {"token1.png", "token2.png", "strongbox.png", "branch.gif"};
  for (const Expect& e : AgreedPictures()) {
    if (e.name.startsWith("btn_")) names.push_back(e.name);
  }
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QImage img = Load(name);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 128;
    }
    EXPECT_GT(opaque, img.width() * img.height() / 8);
  }
}

// White is the splash's hole: the shape's edge must not have a near-white
// fringe that would show as a ragged light rim round the window.
TEST(Pictures, SplashLogoIsPureWhiteOutsideACleanEdgedShape) {
  const QImage logo = Load("logo.png");
  auto white = [&](int x, int y) { return (logo.pixel(x, y) & 0xffffff) == 0xffffff; };
  for (QPoint corner : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 199), QPoint(599, 199)}) {
    EXPECT_TRUE(white(corner.x(), corner.y()));
  }
  int shape = 0, edge = 0, fringe = 0;
  for (int y = 1; y < logo.height() - 1; ++y) {
    for (int x = 1; x < logo.width() - 1; ++x) {
      if (white(x, y)) continue;
      ++shape;
      if (!white(x - 1, y) && !white(x + 1, y) && !white(x, y - 1) && !white(x, y + 1)) continue;
      ++edge;
      const QRgb c = logo.pixel(x, y);
      if (std::min({qRed(c), qGreen(c), qBlue(c)}) > 200) ++fringe;
    }
  }
  EXPECT_GT(shape, 600 * 200 / 3);
  EXPECT_GT(edge, 1000);
  EXPECT_EQ(fringe, 0);
  // One solid shape: each row of the window is a single run of pixels, so
  // the shaped window has neither holes nor bites.
  for (int y = 0; y < 200; ++y) {
    int runs = 0;
    for (int x = 0; x < 600; ++x) runs += !white(x, y) && (x == 0 || white(x - 1, y));
    EXPECT_LE(runs, 1) << "row " << y;
  }
}

TEST(Pictures, ActionPicturesShowTheirState) {
  for (const auto& spec : kap::kActionImages) {
    const QString stem = QString::fromUtf8(spec.stem.data(), spec.stem.size());
    SCOPED_TRACE(stem.toStdString());
    const QRect all(0, 0, kap::kActionImageWidth, kap::kActionImageHeight);
    const Mean grey = MeanOf(Load(stem + "_dis.png"), all);
    const Mean green = MeanOf(Load(stem + "_green.png"), all);
    const Mean red = MeanOf(Load(stem + "_red.png"), all);
    EXPECT_LT(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}), 12);
    EXPECT_GT(green.g, green.r + 40);
    EXPECT_GT(red.r, red.g + 40);
    EXPECT_EQ(qAlpha(Load(stem + "_green.png").pixel(0, 0)), 0)
        << "rounded corners are transparent";
  }
}

// The four click zones of the intro panel are visibly drawn where the window
// puts its click labels.
TEST(Pictures, IntroZonesStandOutFromTheirSurroundings) {
  using namespace kap::assets;
  const QImage intro = Load("img1.jpg");
  for (const Zone& z : {kIntroStart, kIntroRecords, kIntroSettings, kIntroWebPage}) {
    const QRect inside(z.x + 8, z.y + 8, z.width - 16, z.height - 16);
    const QRect left(z.x - 40, z.y, 30, z.height), right(z.x + z.width + 10, z.y, 30, z.height);
    const Mean in = MeanOf(intro, inside);
    EXPECT_GT(in.Distance(MeanOf(intro, left)), 40) << z.y;
    EXPECT_GT(in.Distance(MeanOf(intro, right)), 40) << z.y;
  }
  // No two zones look alike.
  std::vector<Mean> zones;
  for (const Zone& z : {kIntroStart, kIntroRecords, kIntroSettings, kIntroWebPage}) {
    zones.push_back(MeanOf(intro, QRect(z.x + 8, z.y + 8, z.width - 16, z.height - 16)));
  }
  for (size_t i = 0; i < zones.size(); ++i) {
    for (size_t j = i + 1; j < zones.size(); ++j) EXPECT_GT(zones[i].Distance(zones[j]), 30);
  }
}

// Each firm has a logo of its own, and a group's three share their palette:
// a logo's colour is nearest to its own group's.
TEST(Pictures, FirmLogosAreDistinctAndKeepTheirGroupsPalette) {
  std::map<int, std::vector<Mean>> by_group;
  std::set<QByteArray> seen;
  for (int cell : kap::FirmCells()) {
    const QImage logo = Load("firm_" + Two(cell) + ".png");
    EXPECT_TRUE(
        seen.insert(QByteArray(reinterpret_cast<const char*>(logo.constBits()), logo.sizeInBytes()))
            .second)
        << cell;
    by_group[kap::GroupOfCell(cell)].push_back(MeanOf(logo, logo.rect()));
  }
  std::map<int, Mean> centre;
  for (const auto& [g, means] : by_group) {
    Mean c;
    for (const Mean& m : means) c.r += m.r / 3, c.g += m.g / 3, c.b += m.b / 3;
    centre[g] = c;
  }
  for (const auto& [g, means] : by_group) {
    for (const Mean& m : means) {
      int nearest = 0;
      double best = 1e9;
      for (const auto& [h, c] : centre) {
        if (m.Distance(c) < best) best = m.Distance(c), nearest = h;
      }
      EXPECT_EQ(nearest, g);
    }
  }
}

// Counts the pips: separate blobs of dark or coloured pixels on the light face.
int CountPips(const QImage& face) {
  const int w = face.width(), h = face.height();
  std::vector<char> pip(w * h, 0);
  for (int y = 2; y < h - 2; ++y) {
    for (int x = 2; x < w - 2; ++x) {
      const QRgb c = face.pixel(x, y);
      pip[y * w + x] = qAlpha(c) > 128 && std::min({qRed(c), qGreen(c), qBlue(c)}) < 120;
    }
  }
  int blobs = 0;
  std::vector<int> stack;
  for (int i = 0; i < w * h; ++i) {
    if (!pip[i]) continue;
    ++blobs;
    stack.push_back(i);
    pip[i] = 0;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w;
      for (int n : {at - 1, at + 1, at - w, at + w}) {
        if (n < 0 || n >= w * h || std::abs(n % w - x) > 1 || !pip[n]) continue;
        pip[n] = 0;
        stack.push_back(n);
      }
    }
  }
  return blobs;
}

TEST(Pictures, DieFacesShowTheirValue) {
  for (const char* family : {"die1_", "die2_", "lotto_die_"}) {
    for (int v = 1; v <= 6; ++v) {
      const QString name = QString("%1%2.png").arg(family).arg(v);
      EXPECT_EQ(CountPips(Load(name)), v) << name.toStdString();
    }
  }
}

TEST(Pictures, CardsAreAllDifferentAndRedSuitsAreRed) {
  std::set<QByteArray> seen;
  for (const char* rank : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"}) {
    for (const char* suit : {"c", "d", "h", "s"}) {
      const QString name = QString("cards/%1%2.png").arg(rank, suit);
      const QImage card = Load(name);
      EXPECT_TRUE(seen.insert(QByteArray(reinterpret_cast<const char*>(card.constBits()),
                                         card.sizeInBytes()))
                      .second)
          << name.toStdString();
      // The corner index's ink.
      const Mean ink = [&] {
        Mean m;
        long n = 0;
        for (int y = 2; y < 28; ++y) {
          for (int x = 1; x < 18; ++x) {
            const QRgb c = card.pixel(x, y);
            if (std::min({qRed(c), qGreen(c), qBlue(c)}) > 200) continue;
            m.r += qRed(c), m.g += qGreen(c), m.b += qBlue(c), ++n;
          }
        }
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
      }();
      const bool red_suit = *suit == 'd' || *suit == 'h';
      EXPECT_EQ(ink.r > ink.g + 60, red_suit) << name.toStdString();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
