#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kap::assets {

// Loads the DejaVu faces of fonts-dejavu-core so every machine renders alike.
void LoadFonts();

QFont Font(double pixel_size, bool bold, const QString& family = "DejaVu Sans");

// Draws text centred in the box at the largest pixel size up to max_px that
// fits (wrapping onto two lines when that allows a larger size).
void FitText(QPainter& p, const QRectF& box, const QString& text, double max_px, bool bold,
             const QColor& ink, const QColor& shadow = Qt::transparent,
             const QString& family = "DejaVu Sans");

// The largest pixel size up to max_px at which text fits the box on one line.
double FittingSize(const QString& text, const QSizeF& box, double max_px, bool bold,
                   const QString& family = "DejaVu Sans");

QImage NewImage(int w, int h, const QColor& fill = Qt::transparent);

// A painter with antialiasing for shapes and text.
void Smooth(QPainter& p);

QColor Mix(const QColor& a, const QColor& b, double t);

}  // namespace kap::assets
