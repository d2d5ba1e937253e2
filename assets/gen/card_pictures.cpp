/*
 * Draws the card deck and table pictures with QPainter and hands each one to a Sink as a PNG.
 * DrawCardPictures calls Card once for each of 13 ranks and 4 suits, and then calls Back, Table
 * and Banner. Card builds every face from shared pieces: Suit gives a suit outline in a unit box,
 * DrawSuit scales, places and colours it, and PipLayout gives the pip grid for ranks 2 to 10.
 * Every card is kCardWidth × kCardHeight pixels.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include "assets/gen/paint.h"
#include "assets/gen/sink.h"
#include "assets/gen/style.h"

namespace kap::assets {
namespace {

constexpr int kCardWidth = 71;
constexpr int kCardHeight = 96;

// A suit sign in a unit box centred on the origin (-0.5 .. 0.5).
QPainterPath Suit(char suit) {
  // Any character other than 'h', 'd' or 's' falls to the default branch and becomes a club.
  QPainterPath path;
  switch (suit) {
    case 'h':
      path.moveTo(0, 0.45);
      path.cubicTo(-0.55, 0.05, -0.5, -0.45, -0.22, -0.45);
      path.cubicTo(-0.08, -0.45, 0, -0.32, 0, -0.25);
      path.cubicTo(0, -0.32, 0.08, -0.45, 0.22, -0.45);
      path.cubicTo(0.5, -0.45, 0.55, 0.05, 0, 0.45);
      break;
    case 'd':
      path.moveTo(0, -0.5);
      path.lineTo(0.38, 0);
      path.lineTo(0, 0.5);
      path.lineTo(-0.38, 0);
      path.closeSubpath();
      break;
    case 's':
      path.moveTo(0, -0.5);
      path.cubicTo(-0.5, -0.05, -0.5, 0.32, -0.22, 0.32);
      path.cubicTo(-0.1, 0.32, -0.04, 0.25, 0, 0.18);
      path.cubicTo(0.04, 0.25, 0.1, 0.32, 0.22, 0.32);
      path.cubicTo(0.5, 0.32, 0.5, -0.05, 0, -0.5);
      path.moveTo(0, 0.15);
      path.lineTo(0.12, 0.5);
      path.lineTo(-0.12, 0.5);
      path.closeSubpath();
      break;
    default:  // clubs
      path.addEllipse(QPointF(0, -0.25), 0.2, 0.2);
      path.addEllipse(QPointF(-0.24, 0.08), 0.2, 0.2);
      path.addEllipse(QPointF(0.24, 0.08), 0.2, 0.2);
      path.moveTo(0, 0.0);
      path.lineTo(0.12, 0.5);
      path.lineTo(-0.12, 0.5);
      path.closeSubpath();
      break;
  }
  // The club's three circles and stem overlap, as do the spade's body and stem; simplified()
  // merges each into one outline so the overlaps fill evenly.
  return path.simplified();
}

QColor SuitColour(char suit) {
  // Hearts and diamonds get the red ink; every other suit, including the clubs fallback, gets the
  // near-black one.
  return suit == 'h' || suit == 'd' ? QColor(0xc6, 0x28, 0x28) : QColor(0x21, 0x21, 0x21);
}

void DrawSuit(QPainter& p, char suit, const QPointF& at, double size, bool flipped = false) {
  // Qt applies these in reverse order to the path: scale first, then rotate, then translate. The
  // unit box therefore becomes a size × size square centred on at, and a flipped sign turns about
  // its own centre.
  QTransform t;
  t.translate(at.x(), at.y());
  if (flipped) t.rotate(180);
  t.scale(size, size);
  // save/restore keeps the caller's pen and brush, so the next text drawn still uses the ink pen.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(SuitColour(suit));
  p.drawPath(t.map(Suit(suit)));
  p.restore();
}

// Pip places for ranks 2..10 in a 3 x 7 grid (column 0..2, row 0..6).
std::vector<std::pair<int, int>> PipLayout(int rank) {
  // Columns 0 and 2 are the outer pips and column 1 the centre; row 3 is the middle. Any rank
  // outside 2..9 gets the ten layout.
  switch (rank) {
    case 2:
      return {{1, 0}, {1, 6}};
    case 3:
      return {{1, 0}, {1, 3}, {1, 6}};
    case 4:
      return {{0, 0}, {2, 0}, {0, 6}, {2, 6}};
    case 5:
      return {{0, 0}, {2, 0}, {1, 3}, {0, 6}, {2, 6}};
    case 6:
      return {{0, 0}, {2, 0}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
    case 7:
      return {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {0, 6}, {2, 6}};
    case 8:
      return {{0, 0}, {2, 0}, {1, 1}, {0, 3}, {2, 3}, {1, 5}, {0, 6}, {2, 6}};
    case 9:
      return {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 3}, {0, 4}, {2, 4}, {0, 6}, {2, 6}};
    default:
      return {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}, {0, 4}, {2, 4}, {1, 5}, {0, 6}, {2, 6}};
  }
}

QImage Card(const QString& rank, int value, char suit) {
  QImage img = NewImage(kCardWidth, kCardHeight);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1));
  p.setBrush(Qt::white);
  // The 0.5 offset puts the 1-pixel border on pixel centres, so it stays sharp inside the 71 × 96
  // image.
  p.drawRoundedRect(QRectF(0.5, 0.5, kCardWidth - 1, kCardHeight - 1), 5, 5);
  const QColor ink = SuitColour(suit);
  // Corner indices, the lower one upside down.
  for (int corner = 0; corner < 2; ++corner) {
    p.save();
    // Translating by the card size and turning 180° maps (x, y) to (71 − x, 96 − y), so the same
    // drawing code lands in the lower right corner upside down.
    if (corner == 1) {
      p.translate(kCardWidth, kCardHeight);
      p.rotate(180);
    }
    // The two-character "10" gets a smaller font so that it fits the 16-pixel-wide index box.
    p.setFont(Font(rank == "10" ? 11 : 13, true));
    p.setPen(ink);
    p.drawText(QRectF(1, 2, 16, 14), Qt::AlignCenter, rank);
    DrawSuit(p, suit, QPointF(9, 21), 9);
    p.restore();
  }
  // The pip field is 33 × 78 at (19, 9). It sits between the corner indices, 19 pixels in from
  // each side and 9 pixels in from the top and bottom.
  const QRectF field(19, 9, kCardWidth - 38, kCardHeight - 18);
  if (value >= 2 && value <= 10) {
    for (auto [col, row] : PipLayout(value)) {
      // Worked example: column 1 gives x = 19 + 33 × 0.50 = 35.5. Row 0 gives y ≈ 16.0 and row 6
      // gives y ≈ 80.1. Rows below the middle (row > 3) are drawn upside down.
      const QPointF at(field.left() + field.width() * (0.14 + 0.36 * col),
                       field.top() + field.height() * (0.09 + row * 0.137));
      DrawSuit(p, suit, at, 10.5, row > 3);
    }
  } else if (value == 1) {
    // Value 1 is the ace: one large pip in the centre of the field.
    DrawSuit(p, suit, field.center(), 30);
  } else {
    // Court cards: a framed panel with a crowned letter.
    QLinearGradient g(field.topLeft(), field.bottomRight());
    // Values above 10 reach this branch. The panel's tint follows the suit colour: pink for red
    // suits, pale blue for black ones.
    const QColor tint =
        suit == 'h' || suit == 'd' ? QColor(0xff, 0xeb, 0xee) : QColor(0xe8, 0xea, 0xf6);
    g.setColorAt(0, tint);
    g.setColorAt(1, tint.darker(112));
    p.setPen(QPen(ink, 1));
    p.setBrush(g);
    // The panel is widened 2 pixels on each side beyond the pip field.
    p.drawRect(field.adjusted(-2, 0, 2, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    QPolygonF crown;
    const double cx = field.center().x(), top = field.top() + 14;
    // The crown is 24 pixels wide, centred on cx, and its middle point rises 3 pixels above top.
    crown << QPointF(cx - 12, top + 10) << QPointF(cx - 12, top) << QPointF(cx - 6, top + 6)
          << QPointF(cx, top - 3) << QPointF(cx + 6, top + 6) << QPointF(cx + 12, top)
          << QPointF(cx + 12, top + 10);
    p.drawPolygon(crown);
    p.setFont(Font(28, true, "DejaVu Serif"));
    p.setPen(ink);
    p.drawText(QRectF(field.left(), field.top() + 24, field.width(), 34), Qt::AlignCenter, rank);
    DrawSuit(p, suit, QPointF(cx, field.bottom() - 10), 12);
  }
  return img;
}

QImage Back() {
  QImage img = NewImage(kCardWidth, kCardHeight);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, kCardWidth - 1, kCardHeight - 1), 5, 5);
  const QRectF inner(4, 4, kCardWidth - 8, kCardHeight - 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1a, 0x4f, 0x9c));
  p.drawRoundedRect(inner, 3, 3);
  // The clip keeps the diagonal lattice inside the blue inner panel.
  p.setClipRect(inner);
  p.setPen(QPen(QColor(0x64, 0x9f, 0xe6), 1));
  // The start d runs from −96 to the width plus the height, so the 45° lines, 6 pixels apart,
  // cover the whole card in both directions.
  for (double d = -kCardHeight; d < kCardWidth + kCardHeight; d += 6) {
    p.drawLine(QPointF(d, 0), QPointF(d + kCardHeight, kCardHeight));
    p.drawLine(QPointF(d, kCardHeight), QPointF(d + kCardHeight, 0));
  }
  // Clipping is lifted before the gold emblem is drawn over the lattice.
  p.setClipping(false);
  p.setBrush(kGold);
  p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1));
  p.drawEllipse(inner.center(), 13, 13);
  p.setFont(Font(16, true, "DejaVu Serif"));
  p.setPen(QColor(0x5d, 0x40, 0x00));
  p.drawText(QRectF(inner.center().x() - 13, inner.center().y() - 13, 26, 26), Qt::AlignCenter,
             "K");
  return img;
}

QImage Table() {
  QImage img = NewImage(863, 503);
  QPainter p(&img);
  Smooth(p);
  // The radial felt gradient is centred near the middle of the 863 × 503 image.
  QRadialGradient felt(QPointF(431, 250), 520);
  felt.setColorAt(0, QColor(0x2e, 0x8b, 0x3e));
  felt.setColorAt(1, QColor(0x0f, 0x4a, 0x1c));
  p.fillRect(img.rect(), felt);
  p.setPen(QPen(QColor(0xf2, 0xc1, 0x2e, 160), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(8, 8, 847, 487), 24, 24);
  FitText(p, QRectF(250, 225, 363, 50), "ДВАДЦАТЬ ОДНО", 30, true, QColor(255, 255, 255, 70),
          Qt::transparent, "DejaVu Serif");
  FitText(p, QRectF(10, 14, 200, 18), "Игрок", 14, true, QColor(255, 255, 255, 150));
  FitText(p, QRectF(10, 471, 200, 18), "Казино", 14, true, QColor(255, 255, 255, 150));
  return img;
}

QImage Banner() {
  QImage img = NewImage(863, 120);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, 120);
  g.setColorAt(0, QColor(0xff, 0xf8, 0xe1));
  g.setColorAt(1, QColor(0xff, 0xe0, 0x82));
  p.setPen(QPen(kGold.darker(130), 3));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 859, 116), 14, 14);
  p.setPen(QPen(kGold, 1.5));
  // This draws 12 small crosses 73 pixels apart, from x = 30 to x = 833, along the top (y = 12)
  // and bottom (y = 108) edges.
  for (int i = 0; i < 12; ++i) {
    const double x = 30 + i * 73;
    p.drawLine(QPointF(x - 6, 12), QPointF(x + 6, 12));
    p.drawLine(QPointF(x, 6), QPointF(x, 18));
    p.drawLine(QPointF(x - 6, 108), QPointF(x + 6, 108));
    p.drawLine(QPointF(x, 102), QPointF(x, 114));
  }
  FitText(p, QRectF(20, 20, 220, 80), "ВЫИГРЫШ!", 30, true, QColor(0xb7, 0x1c, 0x1c),
          QColor(0, 0, 0, 60), "DejaVu Serif");
  return img;
}

}  // namespace

void DrawCardPictures(Sink& sink) {
  // The first string of each pair names the file; the number picks the layout (1 for ace, 2–10 for
  // pips, 11–13 for court).
  const std::pair<const char*, int> ranks[] = {
      {"2", 2}, {"3", 3},   {"4", 4},  {"5", 5},  {"6", 6},  {"7", 7}, {"8", 8},
      {"9", 9}, {"10", 10}, {"J", 11}, {"Q", 12}, {"K", 13}, {"A", 1}};
  // Index i runs over this array in step with ranks[], so the two arrays must keep the same order
  // and length. These strings are the text printed on the card.
  const char* const kLetters[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "В", "Д", "К", "Т"};
  int i = 0;
  for (const auto& [rank, value] : ranks) {
    for (char suit : {'c', 'd', 'h', 's'}) {
      // For example, the ten of hearts is written as "cards/10h.png".
      sink.Png(QString("cards/%1%2.png").arg(rank).arg(suit), Card(kLetters[i], value, suit));
    }
    ++i;
  }
  sink.Png("cards/back.png", Back());
  sink.Png("cards/table.png", Table());
  sink.Png("cards/banner.png", Banner());
}

}  // namespace kap::assets
