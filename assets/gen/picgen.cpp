// Draws every picture the game reads, or the contact sheet of them.
//   kapitalia-picgen <imgs folder>
//   kapitalia-picgen --sheet <imgs folder> <sheet.png> [name filter] [zoom]
#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "assets/gen/paint.h"
#include "assets/gen/sink.h"

namespace {

// Lays out every png, gif and jpg under the folder, recursively, whose relative path contains the
// filter, on one PNG with name and size captions; it returns 1 if a file cannot be read or the
// sheet cannot be saved.
int ContactSheet(const QString& given, const QString& out, const QString& filter, int zoom) {
  const QString folder = QDir(given).absolutePath();
  using namespace kap::assets;
  QStringList names;
  QDirIterator it(folder, {"*.png", "*.gif", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = QDir(folder).relativeFilePath(it.next());
    if (name.contains(filter)) names << name;
  }
  // Sorting by relative path makes the layout the same from run to run.
  names.sort();
  struct Item {
    QString name;
    QImage image;
    int frames;
    QSize size;  // before any zoom
  };
  std::vector<Item> items;
  for (const QString& name : names) {
    const QString path = QDir(folder).filePath(name);
    // The frame count comes from one reader and the first frame is read with a second one.
    const int frames = QImageReader(path).imageCount();
    QImage img = QImageReader(path).read();
    if (img.isNull()) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
      return 1;
    }
    const QSize size = img.size();
    // The integer zoom scales only the shown image; size keeps the original dimensions for the
    // caption.
    if (zoom > 1) img = img.scaled(img.size() * zoom);
    items.push_back({name, img, frames, size});
  }
  // Shelf packing: pictures keep their own size, captions underneath.
  const int width = 1800, gap = 10, caption = 28;
  int x = gap, y = gap, shelf = 0;
  std::vector<QPoint> at;
  for (const Item& item : items) {
    // Each slot is at least 110 px wide so the two caption lines have room.
    const int w = std::max(item.image.width(), 110);
    // A picture that would cross the 1800 px width starts a new shelf below the tallest picture of
    // the current one plus caption and gap.
    if (x + w + gap > width) {
      x = gap;
      y += shelf + caption + gap;
      shelf = 0;
    }
    at.push_back({x, y});
    x += w + gap;
    shelf = std::max(shelf, item.image.height());
  }
  // The sheet height comes from the last shelf's position and height.
  QImage sheet = NewImage(width, y + shelf + caption + gap, QColor(0xee, 0xee, 0xee));
  QPainter p(&sheet);
  Smooth(p);
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    // A checkerboard shows where a picture is transparent.
    const QRect r(at[i], item.image.size());
    for (int cy = r.top(); cy < r.bottom(); cy += 8) {
      for (int cx = r.left(); cx < r.right(); cx += 8) {
        // Alternates 8 px squares counted from the picture's corner; each square is clipped to the
        // picture.
        const bool dark = ((cx - r.left()) / 8 + (cy - r.top()) / 8) % 2;
        p.fillRect(QRect(cx, cy, 8, 8).intersected(r), dark ? QColor(0xcc, 0xcc, 0xcc) : Qt::white);
      }
    }
    p.drawImage(r.topLeft(), item.image);
    p.setPen(Qt::black);
    p.setFont(Font(10, false));
    QString label = item.name;
    QString size = QString("%1x%2").arg(item.size.width()).arg(item.size.height());
    if (item.frames > 1) size += QString(", %1 frames").arg(item.frames);
    const int w = std::max(item.image.width(), 110);
    // The name is shortened in the middle so it fits the slot width.
    p.drawText(QRect(r.left(), r.bottom() + 2, w, 13), Qt::AlignLeft | Qt::AlignTop,
               p.fontMetrics().elidedText(label, Qt::ElideMiddle, w));
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.drawText(QRect(r.left(), r.bottom() + 14, w, 13), Qt::AlignLeft | Qt::AlignTop, size);
  }
  p.end();
  if (!sheet.save(out, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::printf("contact sheet: %zu pictures in %s\n", items.size(), qPrintable(out));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the tool run with no display; it must be set before
  // QGuiApplication is created.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    // Fonts are registered before any drawing, including the contact sheet and the action
    // captions' one-time size.
    kap::assets::LoadFonts();
    const QStringList args = app.arguments();
    // args[0] is the program, so --sheet needs a folder and an output, and takes an optional
    // filter and zoom.
    if (args.size() >= 4 && args.size() <= 6 && args[1] == "--sheet") {
      return ContactSheet(args[2], args[3], args.size() > 4 ? args[4] : QString(),
                          args.size() > 5 ? args[5].toInt() : 1);
    }
    if (args.size() != 2) {
      std::fprintf(stderr,
                   "usage: kapitalia-picgen <imgs folder> | --sheet <imgs folder> <sheet.png> "
                   "[filter] [zoom]\n");
      // A usage error exits with 2, kept apart from the 1 that a failure returns.
      return 2;
    }
    // All three drawing passes write through one Sink into the folder; Written reports how many
    // files it holds.
    kap::assets::Sink sink(args[1]);
    kap::assets::DrawBoardPictures(sink);
    kap::assets::DrawPanelPictures(sink);
    kap::assets::DrawCardPictures(sink);
    std::printf("pictures: %zu files in %s\n", sink.Written().size(), qPrintable(args[1]));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kapitalia-picgen: %s\n", e.what());
    return 1;
  }
}
