/*
 * Draws the game's non-board pictures: the splash logo, the intro screen, the winning animation,
 * three looks of every action button, the bottom-bar signs, the about and updater backgrounds and
 * the application icons, handing each to a Sink under its file name. DrawPanelPictures calls one
 * anonymous-namespace builder per picture and passes the result straight on. Emblem is reused by
 * the logo, the updater, the about box and the icons, while layout constants fix picture sizes and
 * the zones that buttons and rows occupy. ActionPicture computes its shared caption size once on
 * first use, so fonts must be loaded before then.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/gen/paint.h"
#include "assets/gen/sink.h"
#include "assets/gen/style.h"
#include "assets/layout.h"
#include "core/action_images.h"
#include "core/board.h"

namespace kap::assets {
namespace {

constexpr double kPi = std::numbers::pi;

// Builds the QString from the view's explicit length, so the bytes need no terminating null.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Turns a layout Zone into the QRectF that the painter calls take.
QRectF Rect(const Zone& z) {
  return QRectF(z.x, z.y, z.width, z.height);
}

// A stack of coins, the game's emblem.
void CoinStack(QPainter& p, const QPointF& base, double r, int coins) {
  // Each disc sits 0.32 r above the one before and is drawn over it, so the top disc shows whole.
  // With r = 46 and 9 coins, the top disc's box starts 8 * 14.72 + 16.1 = 133.86 px above base.
  for (int i = 0; i < coins; ++i) {
    const QRectF disc(base.x() - r, base.y() - i * r * 0.32 - r * 0.35, 2 * r, r * 0.7);
    p.setPen(QPen(QColor(0x8a, 0x62, 0x00), std::max(1.0, r / 14)));
    p.setBrush(i % 2 ? kGold : kGold.lighter(112));
    p.drawEllipse(disc);
  }
}

// The emblem on a rounded square: the letter K over a coin, on green.
QImage Emblem(int size, bool update_badge) {
  // Outside the rounded square the corners stay transparent, because NewImage fills with
  // transparent by default.
  QImage img = NewImage(size, size);
  QPainter p(&img);
  Smooth(p);
  const double s = size;
  QLinearGradient g(0, 0, 0, s);
  g.setColorAt(0, QColor(0x43, 0xa0, 0x47));
  g.setColorAt(1, QColor(0x1b, 0x5e, 0x20));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  // The corner radius is 20% of the side, so the shape keeps its proportions at every icon size
  // from 16 to 256.
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
  QRadialGradient coin(QPointF(s * 0.42, s * 0.38), s * 0.42);
  coin.setColorAt(0, kGold.lighter(130));
  coin.setColorAt(1, kGold.darker(115));
  p.setBrush(coin);
  // The outline width scales with the size but never drops below 1 px, so the 16 px icon still
  // gets a visible rim.
  p.setPen(QPen(QColor(0x8a, 0x62, 0x00), std::max(1.0, s / 32)));
  p.drawEllipse(QPointF(s / 2, s / 2), s * 0.38, s * 0.38);
  p.setFont(Font(s * 0.5, true, "DejaVu Serif"));
  p.setPen(QColor(0x5d, 0x40, 0x00));
  p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "K");
  // The badge is a blue disc filling the lower-right 40% square of the emblem.
  if (update_badge) {
    // A round arrow in the lower right corner.
    const QRectF ring(s * 0.55, s * 0.55, s * 0.4, s * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15, 0x65, 0xc0));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, std::max(1.0, s / 16)));
    p.setBrush(Qt::NoBrush);
    const QRectF arc = ring.adjusted(s * 0.09, s * 0.09, -s * 0.09, -s * 0.09);
    // Qt arc angles are in sixteenths of a degree: the arc starts at 30 degrees and runs 270
    // degrees counter-clockwise, leaving a 90-degree gap.
    p.drawArc(arc, 30 * 16, 270 * 16);
    // The arc's start point at 30 degrees; y is subtracted because screen y grows downward. The
    // arrow head is placed there.
    const QPointF tip(arc.center().x() + arc.width() / 2 * std::cos(kPi / 6),
                      arc.center().y() - arc.height() / 2 * std::sin(kPi / 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF head;
    head << tip + QPointF(-s * 0.07, -s * 0.03) << tip + QPointF(s * 0.06, -s * 0.05)
         << tip + QPointF(s * 0.02, s * 0.07);
    p.drawPolygon(head);
  }
  return img;
}

// The splash: white around a shape; the white becomes holes in the window,
// so the shape is cut out pixel by pixel (no antialiased, whitish rim).
QImage Logo() {
  QPainterPath shape;
  shape.setFillRule(Qt::WindingFill);  // the union, not the overlap's hole
  shape.addRoundedRect(QRectF(20, 30, 560, 140), 40, 40);
  shape.addEllipse(QPointF(90, 100), 82, 82);
  // simplified merges the rectangle and the circle into one outline, so drawPath strokes only the
  // outer border and not the circle's arc inside the rectangle.
  shape = shape.simplified();
  QImage art = NewImage(600, 200, QColor(0x1b, 0x5e, 0x20));
  {
    QPainter p(&art);
    Smooth(p);
    QLinearGradient g(0, 20, 0, 180);
    g.setColorAt(0, QColor(0x43, 0xa0, 0x47));
    g.setColorAt(1, QColor(0x0d, 0x3b, 0x10));
    p.fillRect(art.rect(), g);
    p.setPen(QPen(kGold, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // Circle centre (90, 100) minus half of 128 gives (26, 36), so the emblem sits centred in the
    // circle.
    p.drawImage(QRectF(26, 36, 128, 128), Emblem(128, false));
    FitText(p, QRectF(170, 44, 390, 70), "Kapitalia NEW", 60, true, kGold, QColor(0, 0, 0, 150),
            "DejaVu Serif");
    FitText(p, QRectF(170, 112, 390, 40), "экономическая игра для двоих", 24, false, kCream,
            QColor(0, 0, 0, 150));
  }
  // Dropping alpha makes every copied pixel opaque.
  art = art.convertToFormat(QImage::Format_RGB32);
  // Every pixel starts white, which becomes a hole in the window.
  QImage img = NewImage(600, 200, Qt::white).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // The test uses the pixel centre, so each pixel is either copied whole from the art or stays
      // pure white, with no blended rim.
      if (shape.contains(QPointF(x + 0.5, y + 0.5))) img.setPixel(x, y, art.pixel(x, y));
    }
  }
  return img;
}

// Vertical gradient from lighter through the base colour to darker, gold rim; the label is inset
// 10 px at the sides and 4 px top and bottom and fitted up to 24 px.
void Button(QPainter& p, const QRectF& r, const QString& label, const QColor& colour) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, colour.lighter(135));
  g.setColorAt(0.5, colour);
  g.setColorAt(1, colour.darker(140));
  p.setPen(QPen(kGold, 2));
  p.setBrush(g);
  p.drawRoundedRect(r, 12, 12);
  FitText(p, r.adjusted(10, 4, -10, -4), label, 24, true, Qt::white, QColor(0, 0, 0, 160));
}

QImage Intro() {
  QImage img = NewImage(kIntroWidth, kIntroHeight, QColor(0x1b, 0x5e, 0x20));
  QPainter p(&img);
  Smooth(p);
  QRadialGradient felt(QPointF(kIntroWidth / 2.0, kIntroHeight / 2.5), kIntroWidth * 0.7);
  felt.setColorAt(0, QColor(0x38, 0x8e, 0x3c));
  felt.setColorAt(1, QColor(0x0d, 0x3b, 0x10));
  p.fillRect(img.rect(), felt);
  // The board's rim in miniature: the firm groups' colours all around.
  const int cell = 30;
  // Integer division: a leftover strip narrower than one cell at the right stays unpainted.
  const int cols = kIntroWidth / cell;
  for (int i = 0; i < cols; ++i) {
    // i % 10 + 1 cycles groups 1 to 10: i = 0 gives group 1, i = 9 gives 10, and i = 10 gives 1
    // again. The same strip is drawn along the top and bottom edges.
    const QColor c = StyleOfGroup(i % 10 + 1).base;
    p.fillRect(QRectF(i * cell + 2, 6, cell - 4, 16), c);
    p.fillRect(QRectF(i * cell + 2, kIntroHeight - 22, cell - 4, 16), c);
  }
  FitText(p, QRectF(100, 60, 815, 110), "Kapitalia NEW", 96, true, kGold, QColor(0, 0, 0, 170),
          "DejaVu Serif");
  FitText(p, QRectF(100, 170, 815, 40),
          "Покупайте фирмы, стройте филиалы и магазины, станьте монополистом!", 22, false, kCream,
          QColor(0, 0, 0, 170));
  // One firm of every group, as on the board.
  for (int g = 1; g <= kGroupCount; ++g) {
    // Uses the first cell GroupCells lists for the group; logos sit 76 px apart starting at x =
    // 133.
    const int firm = GroupCells(g)[0];
    p.drawImage(QPointF(133 + (g - 1) * 76, 228), FirmLogo(firm));
  }
  CoinStack(p, QPointF(190, 520), 46, 9);
  CoinStack(p, QPointF(825, 520), 46, 6);
  // The button rectangles come from the same layout zones, so the drawn buttons line up with the
  // zones those constants name.
  Button(p, Rect(kIntroStart), "Начать игру", QColor(0xe6, 0x7e, 0x00));
  Button(p, Rect(kIntroRecords), "Рекорды", QColor(0x15, 0x65, 0xc0));
  Button(p, Rect(kIntroSettings), "Настройки", QColor(0x6a, 0x1b, 0x9a));
  Button(p, Rect(kIntroWebPage), "Сайт игры", QColor(0xbf, 0x36, 0x0c));
  return img;
}

// The game-result animation (300 x 300): a cup with sparkles and rays turning.
std::vector<QImage> Result() {
  std::vector<QImage> frames;
  // Twelve frames; DrawPanelPictures writes them with a 120 ms delay, about 1.44 s per loop.
  const int n = 12;
  for (int f = 0; f < n; ++f) {
    QImage img = NewImage(300, 300, QColor(0x0d, 0x1b, 0x4a));
    QPainter p(&img);
    Smooth(p);
    // Shifts everything by (-10, 30): the ray centre (160, 110) lands at (150, 140) in the 300 x
    // 300 image, and the caption box at x 10 to 310 lands on 0 to 300.
    p.translate(-10, 30);
    const QPointF c(160, 110);
    for (int i = 0; i < 16; ++i) {
      // Sixteen slots 22.5 degrees apart, each ray 0.08 radians to either side of its angle; each
      // frame turns the fan by one twelfth of a slot, 1.875 degrees. Rays are 300 px long,
      // reaching past the edges.
      const double a = (i + f / double(n)) * 2 * kPi / 16;
      QPolygonF ray;
      ray << c << c + QPointF(300 * std::cos(a - 0.08), 300 * std::sin(a - 0.08))
          << c + QPointF(300 * std::cos(a + 0.08), 300 * std::sin(a + 0.08));
      p.setPen(Qt::NoPen);
      // Even rays are fully transparent, so only every other slot shows a ray.
      p.setBrush(QColor(0x28, 0x35, 0x93, i % 2 ? 255 : 0));
      p.drawPolygon(ray);
    }
    // The cup.
    QLinearGradient gold(110, 0, 210, 0);
    gold.setColorAt(0, kGold.darker(130));
    gold.setColorAt(0.4, kGold.lighter(140));
    gold.setColorAt(1, kGold.darker(140));
    p.setBrush(gold);
    p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 2));
    QPainterPath cup;
    cup.moveTo(115, 50);
    cup.lineTo(205, 50);
    cup.cubicTo(205, 110, 185, 135, 160, 140);
    cup.cubicTo(135, 135, 115, 110, 115, 50);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 6));
    // The left handle is the arc's left half (90 to 270 degrees) and the right handle its right
    // half (-90 to 90).
    p.drawArc(QRectF(95, 60, 30, 40), 90 * 16, 180 * 16);
    p.drawArc(QRectF(195, 60, 30, 40), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(0x8a, 0x62, 0x00), 2));
    p.setBrush(gold);
    p.drawRect(QRectF(150, 140, 20, 18));
    p.drawRoundedRect(QRectF(125, 158, 70, 14), 3, 3);
    // Sparkles blinking in turn.
    for (int i = 0; i < 7; ++i) {
      const double a = i * 2 * kPi / 7;
      // Size runs from 4 to 9 px; the phase (f + 2i) * pi / 6 under fabs repeats every 6 frames.
      // With i = 0, frame 0 gives 4 and frame 3 gives 9, and each sparkle starts two frames later
      // than the one before.
      const double s = 4 + 5 * std::fabs(std::sin((f + i * 2) * kPi / n * 2));
      // The seven sparkles sit on an ellipse 95 px wide and 75 px tall in radius around the ray
      // centre.
      const QPointF at = c + QPointF(95 * std::cos(a), 75 * std::sin(a));
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(at - QPointF(s, 0), at + QPointF(s, 0));
      p.drawLine(at - QPointF(0, s), at + QPointF(0, s));
    }
    FitText(p, QRectF(10, 180, 300, 50), "ПОБЕДА!", 40, true, kGold, QColor(0, 0, 0, 200),
            "DejaVu Serif");
    frames.push_back(img);
  }
  return frames;
}

// The three looks DrawPanelPictures writes for each action, with the suffixes _dis, _green and
// _red.
enum class Look { Grey, Green, Red };

// A small sign for each action, drawn in the picture's left square.
void ActionSign(QPainter& p, Action a, const QRectF& r, const QColor& ink) {
  p.save();
  p.setPen(QPen(ink, 1.6));
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  switch (a) {
    case Action::Throw:
      p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 4, 4);
      p.setBrush(ink);
      for (QPointF d : {QPointF(-6, -6), QPointF(0, 0), QPointF(6, 6)}) p.drawEllipse(c + d, 2, 2);
      break;
    case Action::Buy:
    case Action::Sell:
    case Action::SellMonopoly: {
      // A house: a box with two roof lines meeting 12 px above the centre, marked + for Buy and −
      // for both sells; SellMonopoly adds a square frame around it.
      p.drawRect(QRectF(c.x() - 9, c.y() - 5, 18, 14));
      p.drawLine(c + QPointF(-11, -5), c + QPointF(0, -12));
      p.drawLine(c + QPointF(11, -5), c + QPointF(0, -12));
      p.setFont(Font(11, true));
      p.drawText(QRectF(c.x() - 9, c.y() - 5, 18, 14), Qt::AlignCenter,
                 a == Action::Buy ? "+" : "−");
      if (a == Action::SellMonopoly) p.drawRect(QRectF(c.x() - 13, c.y() - 14, 26, 26));
      break;
    }
    case Action::Branch:
    case Action::Shop:
      p.drawRect(QRectF(c.x() - 8, c.y() - 2, 16, 11));
      p.drawLine(c + QPointF(-11, -1), c + QPointF(0, -11));
      p.drawLine(c + QPointF(11, -1), c + QPointF(0, -11));
      if (a == Action::Shop) {
        p.drawLine(c + QPointF(-8, 3), c + QPointF(8, 3));
        p.drawRect(QRectF(c.x() - 3, c.y() + 3, 6, 6));
      }
      break;
    case Action::TakeLoan:
    case Action::Repay:
    case Action::Transfer: {
      p.drawEllipse(c, 8, 8);
      p.setFont(Font(11, true));
      p.drawText(QRectF(c.x() - 8, c.y() - 8, 16, 16), Qt::AlignCenter, "$");
      // dir mirrors the short stroke: for TakeLoan it runs from (-13, -10) to (-9, -7) off the
      // centre, and for Repay it runs from (13, -10) to (9, -7). Transfer draws a line under the
      // coin with a barb at its right end instead.
      const double dir = a == Action::TakeLoan ? 1 : -1;
      const QPointF from = c + QPointF(-13 * dir, -10), to = c + QPointF(-9 * dir, -7);
      if (a == Action::Transfer) {
        p.drawLine(c + QPointF(-12, 11), c + QPointF(12, 11));
        p.drawLine(c + QPointF(12, 11), c + QPointF(8, 8));
      } else {
        p.drawLine(from, to);
      }
      break;
    }
    case Action::BuyTime:
      // A clock face with two hands from the centre.
      p.drawEllipse(c, 10, 10);
      p.drawLine(c, c + QPointF(0, -7));
      p.drawLine(c, c + QPointF(5, 2));
      break;
  }
  p.restore();
}

// A rounded body filled with the look's gradient, a gloss, the sign in the left square from 4 to
// 33, and the caption in a box from x = 36 that ends 6 px before the right edge.
QImage ActionPicture(const ActionImageSpec& spec, Look look) {
  QImage img = NewImage(kActionImageWidth, kActionImageHeight);
  QPainter p(&img);
  Smooth(p);
  QColor top, bottom, ink, edge;
  switch (look) {
    case Look::Grey:
      top = QColor(0xe0, 0xe0, 0xe0), bottom = QColor(0xa8, 0xa8, 0xa8),
      ink = QColor(0x75, 0x75, 0x75);
      edge = QColor(0x8a, 0x8a, 0x8a);
      break;
    case Look::Green:
      top = QColor(0x81, 0xe6, 0x8a), bottom = QColor(0x1b, 0x7a, 0x2a), ink = Qt::white,
      edge = QColor(0x0f, 0x4d, 0x18);
      break;
    case Look::Red:
      top = QColor(0xff, 0x8a, 0x80), bottom = QColor(0xb7, 0x1c, 0x1c), ink = Qt::white,
      edge = QColor(0x6d, 0x0f, 0x0f);
      break;
  }
  QLinearGradient g(0, 0, 0, kActionImageHeight);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(g);
  // The half-pixel offset puts the 1 px pen on pixel centres, so the rim stays one pixel wide and
  // sharp.
  p.drawRoundedRect(QRectF(0.5, 0.5, kActionImageWidth - 1, kActionImageHeight - 1), 8, 8);
  // A gloss on the upper half.
  p.setPen(Qt::NoPen);
  // The gloss is weaker on the grey look.
  p.setBrush(QColor(255, 255, 255, look == Look::Grey ? 40 : 60));
  p.drawRoundedRect(QRectF(3, 2, kActionImageWidth - 6, kActionImageHeight / 2.0 - 2), 6, 6);
  ActionSign(p, spec.action, QRectF(4, 4, 29, 29), ink);
  // The grey look has dark ink and gets a light shadow; green and red have white ink and get a
  // dark shadow.
  const QColor shadow = look == Look::Grey ? QColor(255, 255, 255, 160) : QColor(0, 0, 0, 150);
  // One letter size for all ten names, so the panel reads evenly.
  static const double size = [] {
    double px = 16;
    for (const ActionImageSpec& a : kActionImages) {
      px = std::min(
          px, FittingSize(Text(a.caption), QSizeF(kActionImageWidth - 42, kActionImageHeight - 6),
                          16, true));
    }
    return px;
  }();
  FitText(p, QRectF(36, 3, kActionImageWidth - 42, kActionImageHeight - 6), Text(spec.caption),
          size, true, ink, shadow);
  return img;
}

// ---- the bottom bar's buttons: 32 x 32 signs ------------------------------

QImage ButtonPicture(const QString& word) {
  QImage img = NewImage(32, 32);
  QPainter p(&img);
  Smooth(p);
  const QColor ink(0x26, 0x32, 0x38);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (word == "start") {
    p.setBrush(QColor(0x43, 0xa0, 0x47));
    QPolygonF t;
    t << QPointF(9, 5) << QPointF(27, 16) << QPointF(9, 27);
    p.drawPolygon(t);
  } else if (word == "save") {
    p.setBrush(QColor(0x19, 0x76, 0xd2));
    p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 4.5, 13, 8));
    p.drawRect(QRectF(8.5, 17.5, 15, 10));
  } else if (word == "load") {
    p.setBrush(QColor(0xff, 0xca, 0x28));
    QPolygonF folder;
    folder << QPointF(3, 9) << QPointF(12, 9) << QPointF(14, 12) << QPointF(29, 12)
           << QPointF(29, 27) << QPointF(3, 27);
    p.drawPolygon(folder);
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 2.5));
    p.drawLine(QPointF(16, 24), QPointF(16, 15));
    p.drawLine(QPointF(16, 15), QPointF(12, 19));
    p.drawLine(QPointF(16, 15), QPointF(20, 19));
  } else if (word == "delete") {
    p.setBrush(QColor(0x90, 0xa4, 0xae));
    p.drawRect(QRectF(8.5, 9.5, 15, 18));
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawLine(QPointF(13, 9), QPointF(14, 5));
    p.drawLine(QPointF(14, 5), QPointF(18, 5));
    p.drawLine(QPointF(18, 5), QPointF(19, 9));
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.5));
    p.drawLine(QPointF(11, 13), QPointF(21, 24));
    p.drawLine(QPointF(21, 13), QPointF(11, 24));
  } else if (word == "settings") {
    p.setBrush(QColor(0x78, 0x90, 0x9c));
    QPainterPath gear;
    // Sixteen points every 22.5 degrees alternating radius 13 and 9 make eight teeth. The added
    // circle becomes a hole because QPainterPath's default odd-even fill leaves overlapped areas
    // empty.
    for (int i = 0; i < 16; ++i) {
      const double a = i * kPi / 8;
      const double r = i % 2 ? 9 : 13;
      const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
      i == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(16, 16), 4, 4);
    p.drawPath(gear);
  } else if (word == "records") {
    p.setBrush(kGold);
    QPainterPath cup;
    cup.moveTo(9, 5);
    cup.lineTo(23, 5);
    cup.cubicTo(23, 15, 20, 19, 16, 19);
    cup.cubicTo(12, 19, 9, 15, 9, 5);
    p.drawPath(cup);
    p.drawRect(QRectF(14.5, 19.5, 3, 4));
    p.drawRect(QRectF(10.5, 23.5, 11, 4));
    p.setBrush(Qt::NoBrush);
    // The cup's handles: the left half of one small circle and the right half of another.
    p.drawArc(QRectF(4, 7, 8, 8), 90 * 16, 180 * 16);
    p.drawArc(QRectF(20, 7, 8, 8), -90 * 16, 180 * 16);
  } else if (word == "about" || word == "help") {
    p.setBrush(word == "about" ? QColor(0x19, 0x76, 0xd2) : QColor(0x43, 0xa0, 0x47));
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.setFont(Font(18, true, "DejaVu Serif"));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, word == "about" ? "i" : "?");
  } else if (word == "tray") {
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawRoundedRect(QRectF(3.5, 20.5, 25, 7), 2, 2);
    p.setPen(QPen(QColor(0x19, 0x76, 0xd2), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 16), QPointF(11, 11));
    p.drawLine(QPointF(16, 16), QPointF(21, 11));
  } else if (word == "finish") {
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    QPolygonF oct;
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees puts vertices off the axes, so the octagon's edges are level and
      // upright, like a stop sign.
      const double a = kPi / 8 + i * kPi / 4;
      oct << QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
    }
    p.drawPolygon(oct);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 14, 12, 4));
  } else if (word == "update") {
    p.setPen(QPen(QColor(0x19, 0x76, 0xd2), 3, Qt::SolidLine, Qt::RoundCap));
    // Two 150-degree arcs, 40 to 190 and 220 to 370, leave gaps at 190 to 220 and 10 to 40, where
    // the arrow heads are drawn.
    p.drawArc(QRectF(6, 6, 20, 20), 40 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 220 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x19, 0x76, 0xd2));
    QPolygonF a1, a2;
    a1 << QPointF(23, 3) << QPointF(26, 11) << QPointF(18, 10);
    a2 << QPointF(9, 29) << QPointF(6, 21) << QPointF(14, 22);
    p.drawPolygon(a1);
    p.drawPolygon(a2);
  } else if (word == "multiplayer") {
    for (int i = 0; i < 3; ++i) {
      const double x = 8 + i * 8;
      // Three figures: blue on the left, the first player's colour raised 2 px in the middle, and
      // the second player's colour on the right.
      p.setBrush(i == 1 ? kPlayer1 : (i == 0 ? QColor(0x19, 0x76, 0xd2) : kPlayer2));
      p.drawEllipse(QPointF(x, 11 + (i == 1 ? -2 : 0)), 4, 4);
      // A chord from 0 to 180 degrees is the upper half of the ellipse, drawn as shoulders.
      p.drawChord(QRectF(x - 6, 17 + (i == 1 ? -2 : 0), 12, 14), 0, 180 * 16);
    }
  } else if (word == "sound") {
    p.setBrush(QColor(0x54, 0x6e, 0x7a));
    QPolygonF sp;
    sp << QPointF(4, 12) << QPointF(10, 12) << QPointF(17, 5) << QPointF(17, 27) << QPointF(10, 20)
       << QPointF(4, 20);
    p.drawPolygon(sp);
    p.setBrush(Qt::NoBrush);
    // Two sound waves on the right, each 120 degrees centred on the horizontal.
    p.drawArc(QRectF(14, 10, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(13, 6, 14, 20), -60 * 16, 120 * 16);
  } else if (word == "music") {
    p.setBrush(QColor(0x6a, 0x1b, 0x9a));
    p.setPen(QPen(QColor(0x6a, 0x1b, 0x9a), 2.2));
    p.drawLine(QPointF(12, 24), QPointF(12, 7));
    p.drawLine(QPointF(25, 21), QPointF(25, 4));
    p.setPen(QPen(QColor(0x6a, 0x1b, 0x9a), 4));
    p.drawLine(QPointF(12, 7), QPointF(25, 4));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(9, 24), 4, 3.2);
    p.drawEllipse(QPointF(22, 21), 4, 3.2);
  }
  return img;
}

// ---- boxes ----------------------------------------------------------------

QImage About() {
  QImage img = NewImage(kAboutWidth, kAboutHeight, Qt::white);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, kAboutHeight);
  g.setColorAt(0, QColor(0xf1, 0xf8, 0xe9));
  g.setColorAt(1, QColor(0xdc, 0xed, 0xc8));
  p.fillRect(img.rect(), g);
  QLinearGradient band(0, 0, kAboutTextLeft, 0);
  band.setColorAt(0, QColor(0x1b, 0x5e, 0x20));
  band.setColorAt(1, QColor(0x38, 0x8e, 0x3c));
  // The green band stops 12 px short of kAboutTextLeft; the group strips fill 6 of those pixels.
  p.fillRect(QRectF(0, 0, kAboutTextLeft - 12, kAboutHeight), band);
  p.drawImage(QRectF(12, 20, 110, 110), Emblem(110, false));
  CoinStack(p, QPointF(67, 330), 34, 8);
  for (int i = 0; i < 10; ++i) {
    // Ten strips 35 px tall at 39 px steps from y = 8 run down to y = 394.
    p.fillRect(QRectF(kAboutTextLeft - 12, 8 + i * 39, 6, 35), StyleOfGroup(i + 1).base);
  }
  p.setPen(QPen(QColor(0x38, 0x8e, 0x3c), 2));
  p.setBrush(Qt::NoBrush);
  // The 2 px pen centred 1 px in from the edges paints the image's outermost pixels.
  p.drawRect(QRectF(1, 1, kAboutWidth - 2, kAboutHeight - 2));
  return img;
}

QImage Updater() {
  QImage img = NewImage(kUpdaterWidth, kUpdaterHeight, Qt::white);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient g(0, 0, 0, kUpdaterHeight);
  g.setColorAt(0, QColor(0xe3, 0xf2, 0xfd));
  g.setColorAt(1, QColor(0xbb, 0xde, 0xfb));
  p.fillRect(img.rect(), g);
  QLinearGradient head(0, 0, kUpdaterWidth, 0);
  head.setColorAt(0, QColor(0x0d, 0x47, 0xa1));
  head.setColorAt(1, QColor(0x19, 0x76, 0xd2));
  p.fillRect(QRectF(0, 0, kUpdaterWidth, 82), head);
  // The badged emblem variant, drawn at 64 px in the header.
  p.drawImage(QRectF(14, 9, 64, 64), Emblem(64, true));
  FitText(p, QRectF(90, 10, 390, 36), "Обновление Kapitalia NEW", 26, true, Qt::white,
          QColor(0, 0, 0, 150));
  FitText(p, QRectF(90, 46, 390, 26), "проверка, загрузка и установка новой версии", 15, false,
          QColor(0xe3, 0xf2, 0xfd));
  const std::pair<Zone, const char*> rows[] = {{kUpdaterInstalledRow, "Установленная версия:"},
                                               {kUpdaterServerRow, "Версия на сервере:"},
                                               {kUpdaterStatusRow, "Состояние:"}};
  for (const auto& [z, caption] : rows) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(Rect(z), 4, 4);
    // The caption box runs from 6 px inside the zone to 4 px before kUpdaterValueX, keeping the
    // value column free.
    const QRectF box(z.x + 6, z.y, kUpdaterValueX - z.x - 10, z.height);
    // Each caption gets its own largest one-line size up to 14 px.
    p.setFont(Font(FittingSize(caption, box.size(), 14, true), true));
    p.setPen(kNavy);
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, caption);
  }
  p.setFont(Font(13, true));
  // The heading is bottom-aligned in an 18 px box whose bottom edge is 14 px below
  // kUpdaterNotesTop.
  p.drawText(QRectF(20, kUpdaterNotesTop - 4, 455, 18), Qt::AlignLeft | Qt::AlignBottom,
             "Что нового:");
  return img;
}

}  // namespace

// Writes the pictures in a fixed order under fixed file names. Each action gives three files, and
// each icon size gives a plain and a badged icon.
void DrawPanelPictures(Sink& sink) {
  sink.Png("logo.png", Logo());
  sink.Jpeg("img1.jpg", Intro());
  sink.Gif("img2.gif", Result(), 120);
  for (const ActionImageSpec& spec : kActionImages) {
    const QString stem = Text(spec.stem);
    sink.Png(stem + "_dis.png", ActionPicture(spec, Look::Grey));
    sink.Png(stem + "_green.png", ActionPicture(spec, Look::Green));
    sink.Png(stem + "_red.png", ActionPicture(spec, Look::Red));
  }
  for (const char* word : {"start", "save", "load", "delete", "settings", "records", "about",
                           "help", "tray", "finish", "update", "multiplayer", "sound", "music"}) {
    sink.Png(QString("btn_%1.png").arg(word), ButtonPicture(word));
  }
  sink.Png("about.png", About());
  sink.Png("updater.png", Updater());
  for (int size : {16, 32, 48, 64, 128, 256}) {
    sink.Png(QString("icons/kapitalia-%1.png").arg(size), Emblem(size, false));
    sink.Png(QString("icons/kapupdate-%1.png").arg(size), Emblem(size, true));
  }
}

}  // namespace kap::assets
