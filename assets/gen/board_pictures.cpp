/*
 * Paints the board's pictures with QPainter and hands them to a Sink. The set is: a logo for each
 * firm cell, an eight-frame animation for each special cell, an animated branch mark, the
 * strongbox, the lottery double picture, die faces, and the two tokens. Each frame is drawn into a
 * fresh image from NewImage with Smooth applied, by a function of the frame number alone, so the
 * number only moves parts of the picture. DrawBoardPictures picks the drawing function by cell
 * kind, Frames calls it once per frame, and the Sink writes PNGs and GIFs under names padded by
 * Two.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "assets/gen/paint.h"
#include "assets/gen/sink.h"
#include "assets/gen/style.h"
#include "core/board.h"

namespace kap::assets {
namespace {

constexpr double kPi = std::numbers::pi;

// Pads with zeros to two digits, so cell 7 gives "07".
QString Two(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

// The group's motif, drawn faintly behind the firm's lettering.
void Motif(QPainter& p, int group, const GroupStyle& s, const QRectF& r) {
  p.save();
  QColor faint = s.light;
  faint.setAlpha(70);
  p.setPen(QPen(faint, 1.5));
  p.setBrush(Qt::NoBrush);
  switch (group) {
    case 1:  // a bar of chocolate
      for (double x = r.left() + 4; x < r.right(); x += 10)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
      for (double y = r.top() + 4; y < r.bottom(); y += 10)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
      break;
    case 2:  // steam over a cup
      for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        const double x = r.right() - 20 + i * 6;
        steam.moveTo(x, r.bottom() - 14);
        steam.cubicTo(x - 4, r.bottom() - 20, x + 4, r.bottom() - 26, x, r.bottom() - 32);
        p.drawPath(steam);
      }
      p.setBrush(faint);
      p.drawRoundedRect(QRectF(r.right() - 24, r.bottom() - 12, 18, 10), 3, 3);
      break;
    case 3:  // bubbles
      p.setBrush(faint);
      for (int i = 0; i < 9; ++i) {
        const double d = 3 + (i * 7) % 6;
        // Positions come from fixed modular steps, 23 across the width and 17 down within 40, so
        // the nine bubbles scatter the same way on every logo. Sizes follow 3 + (i·7) % 6: 3, 4,
        // 5, 6, 7, 8, 3, 4, 5.
        p.drawEllipse(QRectF(r.left() + (i * 23) % static_cast<int>(r.width()),
                             r.top() + (i * 17) % 40, d, d));
      }
      break;
    case 4:  // diagonal stripes
      // Starting one rect-height left of the rect makes the first stripe end at the left edge on
      // top, so the stripes cover the whole rect.
      for (double x = r.left() - r.height(); x < r.right(); x += 9) {
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
      }
      break;
    case 5:  // a head of foam
      p.setBrush(faint);
      {
        QPainterPath foam;
        foam.moveTo(r.left(), r.top());
        foam.lineTo(r.right(), r.top());
        foam.lineTo(r.right(), r.top() + 8);
        // Each step of 8, from right to left, adds a scallop between points at top + 8 that dips
        // to top + 14. The close then returns along the left edge to the top-left corner.
        for (double x = r.right(); x > r.left(); x -= 8)
          foam.quadTo(x - 4, r.top() + 14, x - 8, r.top() + 8);
        foam.closeSubpath();
        p.drawPath(foam);
      }
      break;
    case 6:  // circuit tracks
      for (int i = 0; i < 4; ++i) {
        // Four tracks, 11 apart, each 5 longer than the one above; each bends down 5 and ends in a
        // dot.
        const double y = r.top() + 6 + i * 11;
        p.drawLine(QPointF(r.left(), y), QPointF(r.left() + 14 + i * 5, y));
        p.drawLine(QPointF(r.left() + 14 + i * 5, y), QPointF(r.left() + 20 + i * 5, y + 5));
        p.drawEllipse(QPointF(r.left() + 21 + i * 5, y + 6), 1.5, 1.5);
      }
      break;
    case 7:  // a wheel and a road
      p.drawEllipse(QPointF(r.right() - 12, r.bottom() - 12), 9, 9);
      p.drawEllipse(QPointF(r.right() - 12, r.bottom() - 12), 3, 3);
      for (double x = r.left(); x < r.right() - 24; x += 10) {
        p.drawLine(QPointF(x, r.bottom() - 3), QPointF(x + 5, r.bottom() - 3));
      }
      break;
    case 8:  // three running stripes
      p.setPen(QPen(faint, 3));
      for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(r.left() + 4 + i * 7, r.bottom()),
                   QPointF(r.left() + 14 + i * 7, r.top() + 8));
      break;
    case 9: {  // a plane
      p.setBrush(faint);
      p.setPen(Qt::NoPen);
      QPainterPath plane;
      const QPointF c(r.right() - 14, r.top() + 12);
      // The fuselage and the wings are two closed subpaths of one path, filled with no pen.
      plane.moveTo(c + QPointF(-12, 0));
      plane.lineTo(c + QPointF(10, -2));
      plane.lineTo(c + QPointF(12, 0));
      plane.lineTo(c + QPointF(10, 2));
      plane.closeSubpath();
      plane.moveTo(c + QPointF(-2, 0));
      plane.lineTo(c + QPointF(4, -9));
      plane.lineTo(c + QPointF(6, -9));
      plane.lineTo(c + QPointF(3, 0));
      plane.lineTo(c + QPointF(6, 9));
      plane.lineTo(c + QPointF(4, 9));
      plane.closeSubpath();
      p.drawPath(plane);
      break;
    }
    default:  // a strip of film
      p.setBrush(faint);
      p.setPen(Qt::NoPen);
      for (double x = r.left() + 2; x < r.right(); x += 8) {
        p.drawRect(QRectF(x, r.top() + 1, 4, 3));
        p.drawRect(QRectF(x, r.bottom() - 4, 4, 3));
      }
      break;
  }
  p.restore();
}

// ---- special cells: 64 x 64, eight frames ---------------------------------
// The window lays its own things over these pictures: a bank's bonus over the
// lowest 17 rows, the strongbox over the middle of the lower half, the two
// lottery dice over the lower half. So every cell carries its name at the top
// and keeps those places calm.

constexpr int kCellPicture = 64;
// Each special cell's GIF has this many frames, and the animations use it as their period: frame f
// sits at angle f·2π/8.
constexpr int kCellFrames = 8;

// The outline rectangle is inset half a unit, so its one-unit pen falls on whole pixels of the
// 64-by-64 picture.
void CellGround(QPainter& p, const QColor& top, const QColor& bottom) {
  QLinearGradient g(0, 0, 0, kCellPicture);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(140), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, kCellPicture - 1, kCellPicture - 1), 6, 6);
}

void Caption(QPainter& p, const QString& text, const QColor& ink) {
  // The name occupies only rows 1 to 16, above the lower half where the window lays its overlays.
  FitText(p, QRectF(2, 1, 60, 15), text, 13, true, ink, QColor(0, 0, 0, 150));
}

// The horizontal radius is r times |squash|, but never below 0.12·r, so an edge-on coin stays a
// sliver; the "$" shows only when |squash| exceeds 0.5. For example, squash -0.3 gives width 0.3·r
// and no "$".
void Coin(QPainter& p, const QPointF& c, double r, double squash) {
  p.save();
  p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1));
  p.setBrush(kGold);
  p.drawEllipse(c, r * std::max(0.12, std::abs(squash)), r);
  if (std::abs(squash) > 0.5) {
    p.setFont(Font(r * 1.2, true));
    p.setPen(QColor(0x8a, 0x62, 0x00));
    p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, "$");
  }
  p.restore();
}

// The star has eight points at 45-degree steps, alternating full radius and 0.3 of it. A size of
// 0.5 or less draws nothing, which lets a pulsing sparkle vanish on some frames.
void Sparkle(QPainter& p, const QPointF& at, double size, const QColor& colour) {
  if (size <= 0.5) return;
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    const double r = i % 2 ? size * 0.3 : size;
    star << at + QPointF(r * std::cos(a), r * std::sin(a));
  }
  p.drawPolygon(star);
  p.restore();
}

QImage StartFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x66, 0xbb, 0x6a), QColor(0x1b, 0x5e, 0x20));
  Caption(p, "СТАРТ", Qt::white);
  // A chequered flag waving on its pole, an arrow pointing the way.
  p.setPen(QPen(QColor(0x3e, 0x27, 0x23), 2));
  p.drawLine(QPointF(12, 18), QPointF(12, 58));
  // The flag makes one full wave per eight frames, and each of the six columns lags 0.9 radians.
  // Neighbouring squares share an edge offset (w1 of column i is w0 of column i + 1), so the cloth
  // has no gaps.
  const double phase = f * 2 * kPi / kCellFrames;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double x = 13 + i * 6;
      const double w0 = 2.5 * std::sin(phase + i * 0.9), w1 = 2.5 * std::sin(phase + (i + 1) * 0.9);
      QPolygonF q;
      q << QPointF(x, 19 + j * 5 + w0) << QPointF(x + 6, 19 + j * 5 + w1)
        << QPointF(x + 6, 24 + j * 5 + w1) << QPointF(x, 24 + j * 5 + w0);
      p.setPen(Qt::NoPen);
      p.setBrush((i + j) % 2 ? Qt::black : Qt::white);
      p.drawPolygon(q);
    }
  }
  // The arrow steps 0, 2, 4 and 6 units right and then jumps back, running the cycle twice in
  // eight frames.
  const double shift = (f % 4) * 2;
  QPolygonF arrow;
  arrow << QPointF(18 + shift, 47) << QPointF(40 + shift, 47) << QPointF(40 + shift, 42)
        << QPointF(52 + shift, 51) << QPointF(40 + shift, 60) << QPointF(40 + shift, 55)
        << QPointF(18 + shift, 55);
  p.setBrush(kGold);
  p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1));
  p.drawPolygon(arrow);
  return img;
}

QImage SurpriseFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0xff, 0x8a, 0x65), QColor(0xbf, 0x36, 0x0c));
  Caption(p, "Сюрприз", Qt::white);
  // The lid lifts over frames 0 to 7 as 0, 2, 4, 6, 8, 6, 4, 2, peaking at frame 4.
  const double lift = f < 4 ? f * 2.0 : (kCellFrames - f) * 2.0;
  // A gift box whose lid jumps, with a question mark.
  p.setPen(QPen(QColor(0x4a, 0x14, 0x8c), 1));
  p.setBrush(QColor(0x8e, 0x24, 0xaa));
  p.drawRect(QRectF(15.5, 34.5, 33, 24));
  p.setBrush(QColor(0xab, 0x47, 0xbc));
  p.drawRect(QRectF(13.5, 27.5 - lift, 37, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(kGold);
  p.drawRect(QRectF(30, 34.5, 4, 24));
  p.drawRect(QRectF(30, 27.5 - lift, 4, 7));
  p.drawEllipse(QRectF(25, 22 - lift, 7, 6));
  p.drawEllipse(QRectF(32, 22 - lift, 7, 6));
  p.setFont(Font(16, true));
  p.setPen(Qt::white);
  p.drawText(QRectF(15, 35, 15, 23), Qt::AlignCenter, "?");
  p.drawText(QRectF(34, 35, 15, 23), Qt::AlignCenter, "?");
  // One sparkle follows |sin| and the other |cos| of f·π/4, so at frame 0 only the right one shows
  // and at frame 2 only the left.
  Sparkle(p, QPointF(8, 24), 4 * std::fabs(std::sin(f * kPi / 4)), kGold.lighter(130));
  Sparkle(p, QPointF(56, 30), 4 * std::fabs(std::cos(f * kPi / 4)), kGold.lighter(130));
  return img;
}

QImage BankFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x4d, 0xd0, 0xe1), QColor(0x00, 0x60, 0x64));
  Caption(p, "Банк", Qt::white);
  // A light plaque under the window's red bonus figure, so that it reads.
  p.setPen(QPen(QColor(0x00, 0x60, 0x64), 1));
  p.setBrush(kCream);
  p.drawRoundedRect(QRectF(3.5, 47.5, 57, 14), 3, 3);
  // A bank front between two spinning coins.
  p.setPen(Qt::NoPen);
  p.setBrush(kCream);
  QPolygonF roof;
  roof << QPointF(16, 26) << QPointF(32, 18) << QPointF(48, 26);
  p.drawPolygon(roof);
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(18 + i * 8, 27, 4, 15));
  p.drawRect(QRectF(15, 42, 34, 3));
  // Coin uses only |squash|, so both coins show the same width despite the sign. At frames 2 and 6
  // the cosine is 0, and the 0.12 floor leaves a sliver.
  const double turn = std::cos(f * 2 * kPi / kCellFrames);
  Coin(p, QPointF(8.5, 34), 6, turn);
  Coin(p, QPointF(55.5, 34), 6, -turn);
  return img;
}

QImage CasinoFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x2e, 0x7d, 0x32), QColor(0x0b, 0x3d, 0x0e));
  Caption(p, "Казино", Qt::white);
  // A roulette wheel turning half a pocket per frame, the ball running back.
  const QPointF c(32, 39);
  p.setPen(QPen(QColor(0x8d, 0x6e, 0x63), 3));
  p.setBrush(QColor(0x3e, 0x27, 0x23));
  p.drawEllipse(c, 21, 21);
  const int pockets = 16;
  for (int i = 0; i < pockets; ++i) {
    // Adding f·0.5 pockets turns the wheel half a pocket per frame, four pockets over the cycle.
    // The angles are negated because arcTo counts degrees anticlockwise.
    const double a0 = (i + f * 0.5) * 2 * kPi / pockets;
    QPainterPath wedge;
    wedge.moveTo(c);
    wedge.arcTo(QRectF(c.x() - 18, c.y() - 18, 36, 36), -a0 * 180 / kPi, -360.0 / pockets);
    wedge.closeSubpath();
    p.setPen(Qt::NoPen);
    // Pocket 0 is green; the others alternate red for odd and black for even.
    p.setBrush(i == 0 ? QColor(0x43, 0xa0, 0x47)
                      : (i % 2 ? QColor(0xc6, 0x28, 0x28) : QColor(0x21, 0x21, 0x21)));
    p.drawPath(wedge);
  }
  p.setBrush(kGold);
  p.drawEllipse(c, 5, 5);
  p.setBrush(Qt::white);
  const double b = -f * 2 * kPi / kCellFrames;
  p.drawEllipse(c + QPointF(14 * std::cos(b), 14 * std::sin(b)), 2.4, 2.4);
  return img;
}

QImage MafiaFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x42, 0x42, 0x42), QColor(0x10, 0x10, 0x10));
  Caption(p, "Мафия", QColor(0xff, 0x52, 0x52));
  // A hat and a mask whose eyes glance left and right.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0a, 0x0a, 0x0a));
  p.drawEllipse(QRectF(9, 31, 46, 8));
  p.drawRoundedRect(QRectF(19, 17, 26, 18), 5, 5);
  p.setBrush(QColor(0xb7, 0x1c, 0x1c));
  p.drawRect(QRectF(19, 29, 26, 3));
  p.setBrush(QColor(0xff, 0xcc, 0x80));
  p.drawEllipse(QRectF(20, 37, 24, 22));
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(18, 41, 28, 7), 3, 3);
  // The eyes swing up to 3 units either side, centred at frames 0 and 4.
  const double glance = 3 * std::sin(f * 2 * kPi / kCellFrames);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(26 + glance, 44.5), 2, 2);
  p.drawEllipse(QPointF(38 + glance, 44.5), 2, 2);
  p.setPen(QPen(QColor(0x5d, 0x40, 0x37), 1.5));
  p.drawLine(QPointF(27, 54), QPointF(37, 53));
  return img;
}

// Gold glints round the strongbox (which the window puts in the middle of the
// lower half); frame 7 is the still picture.
QImage StrongboxFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x90, 0xa4, 0xae), QColor(0x37, 0x47, 0x4f));
  Caption(p, "Сейф", Qt::white);
  // Stacks of coins on both sides.
  for (int side = 0; side < 2; ++side) {
    // The coin stacks sit at x 8 and 56, leaving the middle free for the strongbox.
    const double x = side ? 56 : 8;
    for (int i = 0; i < 5; ++i) {
      p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 1));
      p.setBrush(i % 2 ? kGold : kGold.lighter(115));
      p.drawEllipse(QRectF(x - 6, 56 - i * 4, 12, 4.5));
    }
  }
  const QColor glint = QColor(0xff, 0xf9, 0xc4);
  // Frame 7 has a single small fixed glint. Frames 0 to 6 index seven places: a large glint at
  // at[f] and a small one three places on, so frame 5 pairs {10, 40} with {56, 28}.
  if (f == 7) {
    Sparkle(p, QPointF(32, 21), 3, glint);
  } else {
    const QPointF at[] = {{8, 30}, {56, 28}, {32, 21}, {14, 22}, {50, 20}, {10, 40}, {54, 38}};
    Sparkle(p, at[f], 5, glint);
    Sparkle(p, at[(f + 3) % 7], 3, glint);
  }
  return img;
}

QImage PoliceFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0x42, 0x65, 0xc6), QColor(0x0d, 0x1b, 0x4a));
  Caption(p, "Полиция", Qt::white);
  // A flashing light, red and blue in turn, on a barrier.
  const bool red = (f / 2) % 2 == 0;
  const int strength = f % 2 ? 150 : 230;
  QRadialGradient glow(QPointF(32, 34), 26);
  glow.setColorAt(0, red ? QColor(255, 60, 60, strength) : QColor(80, 140, 255, strength));
  glow.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(32, 34), 28, 20);
  p.setBrush(red ? QColor(0xff, 0x17, 0x44) : QColor(0x29, 0x79, 0xff));
  // drawChord takes angles in sixteenths of a degree, so 180·16 gives the lamp's half-circle dome.
  p.drawChord(QRectF(22, 22, 20, 24), 0, 180 * 16);
  p.setBrush(QColor(0xec, 0xef, 0xf1));
  p.drawRect(QRectF(18, 34, 28, 5));
  for (int i = 0; i < 6; ++i) {
    p.setBrush(i % 2 ? QColor(0xc6, 0x28, 0x28) : Qt::white);
    p.drawRect(QRectF(6 + i * 9, 46, 9, 6));
  }
  p.setBrush(QColor(0x26, 0x32, 0x38));
  p.drawRect(QRectF(8, 52, 3, 8));
  p.drawRect(QRectF(53, 52, 3, 8));
  return img;
}

QImage LotteryFrame(int f) {
  QImage img = NewImage(kCellPicture, kCellPicture);
  QPainter p(&img);
  Smooth(p);
  CellGround(p, QColor(0xff, 0xd5, 0x4f), QColor(0xe6, 0x51, 0x00));
  Caption(p, "ЛОТО", QColor(0x3e, 0x27, 0x23));
  // Numbered balls bouncing in turn above the two dice.
  static const QColor kBalls[] = {
      {0xe5, 0x39, 0x35}, {0x1e, 0x88, 0xe5}, {0x43, 0xa0, 0x47}, {0x8e, 0x24, 0xaa}};
  for (int i = 0; i < 4; ++i) {
    const double phase = f * 2 * kPi / kCellFrames + i * kPi / 2;
    // Each ball rises only on the positive half of its sine and rests at y 26 otherwise. The balls
    // are a quarter cycle apart, so they go up in turn.
    const double y = 26 - 7 * std::max(0.0, std::sin(phase));
    p.setPen(QPen(kBalls[i].darker(150), 1));
    p.setBrush(kBalls[i]);
    p.drawEllipse(QPointF(11 + i * 14, y), 5.5, 5.5);
    p.setFont(Font(7, true));
    p.setPen(Qt::white);
    // The numbers 7·i + 3 label the balls 3, 10, 17 and 24.
    p.drawText(QRectF(5.5 + i * 14, y - 5.5, 11, 11), Qt::AlignCenter, QString::number(7 * i + 3));
  }
  return img;
}

// The drawing function is called for frames 0 to 7 in order, which is the GIF's frame order.
std::vector<QImage> Frames(QImage (*draw)(int)) {
  std::vector<QImage> frames;
  for (int f = 0; f < kCellFrames; ++f) frames.push_back(draw(f));
  return frames;
}

// ---- marks, dice, tokens --------------------------------------------------

// A small office with a pennant waving; frame 7 shows the pennant at rest.
QImage BranchFrame(int f) {
  QImage img = NewImage(32, 32);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(0x3e, 0x27, 0x23), 1));
  p.setBrush(QColor(0xff, 0xf8, 0xe1));
  p.drawRect(QRectF(6.5, 15.5, 19, 14));
  p.setBrush(QColor(0xd8, 0x43, 0x15));
  QPolygonF roof;
  roof << QPointF(4, 16) << QPointF(16, 7) << QPointF(28, 16);
  p.drawPolygon(roof);
  p.setBrush(QColor(0x5d, 0x40, 0x37));
  p.drawRect(QRectF(13.5, 21.5, 5, 8));
  p.setBrush(QColor(0x81, 0xd4, 0xfa));
  p.drawRect(QRectF(8.5, 18.5, 4, 4));
  p.drawRect(QRectF(19.5, 18.5, 4, 4));
  p.setPen(QPen(QColor(0x3e, 0x27, 0x23), 1.2));
  p.drawLine(QPointF(16, 8), QPointF(16, 1));
  // The pennant's wave period is 7, over frames 0 to 6, so frame 0 and frame 7 both lie flat.
  const double wave = f == 7 ? 0 : 2 * std::sin(f * 2 * kPi / 7);
  QPolygonF flag;
  flag << QPointF(16.5, 1) << QPointF(24, 2.5 + wave) << QPointF(16.5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(kGold);
  p.drawPolygon(flag);
  return img;
}

// Odd values take the centre, and each pair takes the next two places in order. So 2 is one
// diagonal, 4 both diagonals, 5 both diagonals plus the centre, and 6 adds the middle pair. Places
// are 27% of the width and height from the centre.
void Pips(QPainter& p, const QRectF& r, int value, double radius, const QColor& colour) {
  const double cx = r.center().x(), cy = r.center().y();
  const double dx = r.width() * 0.27, dy = r.height() * 0.27;
  // Which of the seven pip places a face uses: centre, two diagonals, middle pair.
  const QPointF places[] = {{cx, cy},           {cx - dx, cy - dy}, {cx + dx, cy + dy},
                            {cx + dx, cy - dy}, {cx - dx, cy + dy}, {cx - dx, cy},
                            {cx + dx, cy}};
  std::vector<QPointF> at;
  if (value % 2) at.push_back(places[0]);
  const int pairs = value / 2;
  for (int i = 0; i < pairs; ++i) {
    at.push_back(places[1 + 2 * i]);
    at.push_back(places[2 + 2 * i]);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  for (const QPointF& c : at) p.drawEllipse(c, radius, radius);
}

QImage DieFace(int w, int h, int value, const QColor& body, const QColor& pip, double corner) {
  QImage img = NewImage(w, h);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, body.lighter(108));
  g.setColorAt(1, body.darker(112));
  p.setPen(QPen(body.darker(160), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), corner, corner);
  // The pip radius is 8.5% of the shorter side: about 2.6 on a 31-by-31 face and 5.6 on a 68-by-66
  // face.
  Pips(p, QRectF(0, 0, w, h), value, std::min(w, h) * 0.085, pip);
  return img;
}

QImage Token(const QColor& colour) {
  QImage img = NewImage(30, 30);
  QPainter p(&img);
  Smooth(p);
  // A pawn: base, body and head, lit from the upper left.
  QRadialGradient g(QPointF(11, 8), 22);
  g.setColorAt(0, colour.lighter(170));
  g.setColorAt(1, colour.darker(130));
  p.setPen(QPen(colour.darker(200), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(5.5, 23.5, 19, 5.5));
  QPainterPath body;
  body.moveTo(8, 25);
  body.cubicTo(10, 17, 12, 15, 12.5, 12);
  body.lineTo(17.5, 12);
  body.cubicTo(18, 15, 20, 17, 22, 25);
  body.closeSubpath();
  p.drawPath(body);
  p.drawEllipse(QRectF(9.5, 2.5, 11, 11));
  return img;
}

QImage Strongbox() {
  QImage img = NewImage(32, 32);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1));
  p.setBrush(QColor(0x54, 0x6e, 0x7a));
  p.drawRoundedRect(QRectF(2.5, 3.5, 27, 25), 2, 2);
  p.setBrush(QColor(0x78, 0x90, 0x9c));
  p.drawRect(QRectF(5.5, 6.5, 21, 19));
  p.setBrush(kGold);
  p.drawEllipse(QPointF(16, 16), 5, 5);
  p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.5));
  p.drawLine(QPointF(16, 16), QPointF(16, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x26, 0x32, 0x38));
  p.drawRect(QRectF(6, 28.5, 4, 2.5));
  p.drawRect(QRectF(22, 28.5, 4, 2.5));
  return img;
}

// Shown over the whole lottery cell for a second when the two dice match.
QImage LotteryHidden() {
  QImage img = NewImage(64, 64);
  QPainter p(&img);
  Smooth(p);
  QRadialGradient g(QPointF(32, 32), 40);
  g.setColorAt(0, QColor(0xff, 0xf5, 0x9d));
  g.setColorAt(1, QColor(0xf9, 0xa8, 0x25));
  p.setPen(QPen(QColor(0xe6, 0x51, 0x00), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 63, 63), 6, 6);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.drawLine(QPointF(32 + 22 * std::cos(a), 32 + 22 * std::sin(a)),
               QPointF(32 + 31 * std::cos(a), 32 + 31 * std::sin(a)));
  }
  FitText(p, QRectF(3, 10, 58, 20), "ДУБЛЬ!", 15, true, QColor(0xb7, 0x1c, 0x1c),
          QColor(255, 255, 255, 160));
  FitText(p, QRectF(3, 32, 58, 20), "+150000", 14, true, QColor(0x1b, 0x5e, 0x20),
          QColor(255, 255, 255, 160));
  return img;
}

}  // namespace

// The 64-by-45 logo is a gradient from the group's lightened base to its dark colour, then the
// group's motif, then the panel name fitted on top. The name is read as UTF-8 with an explicit
// byte count, so it need not end in a zero byte.
QImage FirmLogo(int cell) {
  const CellInfo& info = Cell(cell);
  const GroupStyle& s = StyleOfGroup(info.group);
  QImage img = NewImage(64, 45);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, 45);
  g.setColorAt(0, s.base.lighter(115));
  g.setColorAt(1, s.dark);
  p.setPen(QPen(s.dark.darker(130), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 63, 44), 5, 5);
  Motif(p, info.group, s, QRectF(2, 2, 60, 41));
  const QString name =
      QString::fromUtf8(info.panel_name.data(), static_cast<qsizetype>(info.panel_name.size()));
  FitText(p, QRectF(3, 4, 58, 37), name, 17, true, s.ink, QColor(0, 0, 0, 120));
  return img;
}

// Firm logos are written as PNGs for each cell FirmCells returns. Then cells 1 to kCellCount are
// checked by kind; firm cells leave draw null, so only special cells get a GIF.
void DrawBoardPictures(Sink& sink) {
  for (int cell : FirmCells()) sink.Png("firm_" + Two(cell) + ".png", FirmLogo(cell));
  for (int cell = 1; cell <= kCellCount; ++cell) {
    QImage (*draw)(int) = nullptr;
    switch (Cell(cell).kind) {
      case CellKind::Start:
        draw = StartFrame;
        break;
      case CellKind::Surprise:
        draw = SurpriseFrame;
        break;
      case CellKind::Bank:
        draw = BankFrame;
        break;
      case CellKind::Casino:
        draw = CasinoFrame;
        break;
      case CellKind::Mafia:
        draw = MafiaFrame;
        break;
      case CellKind::Strongbox:
        draw = StrongboxFrame;
        break;
      case CellKind::Police:
        draw = PoliceFrame;
        break;
      case CellKind::Lottery:
        draw = LotteryFrame;
        break;
      case CellKind::Firm:
        break;
    }
    if (draw) sink.Gif("cell_" + Two(cell) + ".gif", Frames(draw), 140);
  }
  std::vector<QImage> branch;
  // The branch mark's eight frames are written with delay 120, against 140 for the cell
  // animations.
  for (int f = 0; f < 8; ++f) branch.push_back(BranchFrame(f));
  sink.Gif("branch.gif", branch, 120);
  sink.Png("strongbox.png", Strongbox());
  sink.Png("lotto_hidden.png", LotteryHidden());
  // Faces 1 to 6 are written three times each: small square faces for the lottery, and 68-by-66
  // faces whose pips are each player's darkened colour.
  for (int v = 1; v <= 6; ++v) {
    sink.Png(QString("lotto_die_%1.png").arg(v),
             DieFace(31, 31, v, QColor(0xff, 0xfd, 0xe7), QColor(0x21, 0x21, 0x21), 5));
    sink.Png(QString("die1_%1.png").arg(v),
             DieFace(68, 66, v, QColor(0xf1, 0xf8, 0xe9), kPlayer1.darker(140), 9));
    sink.Png(QString("die2_%1.png").arg(v),
             DieFace(68, 66, v, QColor(0xff, 0xeb, 0xee), kPlayer2.darker(130), 9));
  }
  sink.Png("token1.png", Token(kPlayer1));
  sink.Png("token2.png", Token(kPlayer2));
}

}  // namespace kap::assets
