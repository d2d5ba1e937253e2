/*
 * Shared drawing helpers for the picture generator: LoadFonts registers the DejaVu files, Font
 * builds a QFont from them, and FitText and FittingSize search downward in half-pixel steps for a
 * size at which text fits a box. NewImage, Smooth and Mix prepare canvases, painter hints and
 * blended colours for the drawing code.
 */
#include "assets/gen/paint.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <stdexcept>

namespace kap::assets {

void LoadFonts() {
  static const char* const kFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                       "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf",
                                       "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};
  for (const char* file : kFiles) {
    const QString path = QString("/usr/share/fonts/truetype/dejavu/") + file;
    // addApplicationFont returns -1 when the file cannot be loaded; throwing here stops pictures
    // from being rendered in whatever fallback face the machine has.
    if (QFontDatabase::addApplicationFont(path) < 0) {
      throw std::runtime_error("font missing (package fonts-dejavu-core): " + path.toStdString());
    }
  }
}

QFont Font(double pixel_size, bool bold, const QString& family) {
  QFont f(family);
  // Pixel sizes are truncated to whole pixels and kept at least 1, so 15.5 and 15 give the same
  // font.
  f.setPixelSize(std::max(1, static_cast<int>(pixel_size)));
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void FitText(QPainter& p, const QRectF& box, const QString& text, double max_px, bool bold,
             const QColor& ink, const QColor& shadow, const QString& family) {
  double px = max_px;
  int flags = Qt::AlignCenter;
  // Tries max_px, then 0.5 px less each time, stopping at the first value not above 6. One line is
  // preferred; word wrapping is tried at a size only when one line does not fit there and the text
  // has a space.
  for (; px > 6; px -= 0.5) {
    const QFontMetricsF m(Font(px, bold, family));
    if (m.horizontalAdvance(text) <= box.width() && m.height() <= box.height()) break;
    if (text.contains(' ')) {
      const QRectF r = m.boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
      if (r.width() <= box.width() && r.height() <= box.height()) {
        flags = Qt::AlignCenter | Qt::TextWordWrap;
        break;
      }
    }
  }
  p.save();
  p.setFont(Font(px, bold, family));
  // The shadow is the same text moved one pixel right and down, drawn first so the ink covers it;
  // a fully transparent shadow is skipped.
  if (shadow.alpha() > 0) {
    p.setPen(shadow);
    p.drawText(box.translated(1, 1), flags, text);
  }
  p.setPen(ink);
  p.drawText(box, flags, text);
  p.restore();
}

// The same one-line test as FitText, without wrapping; the size is returned instead of drawn.
double FittingSize(const QString& text, const QSizeF& box, double max_px, bool bold,
                   const QString& family) {
  double px = max_px;
  for (; px > 6; px -= 0.5) {
    const QFontMetricsF m(Font(px, bold, family));
    if (m.horizontalAdvance(text) <= box.width() && m.height() <= box.height()) break;
  }
  return px;
}

QImage NewImage(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  // Linear blend per channel, alpha included: t = 0 gives a, t = 1 gives b, and t = 0.25 from
  // black to white gives a grey of 0.25.
  return QColor::fromRgbF(
      a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
      a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace kap::assets
