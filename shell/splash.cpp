#include "shell/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shell/region_from_picture.h"

namespace kap::shell {

LogoType::LogoType(const QPixmap& logo, std::function<void()> done, int ms)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("LogoType"));
  setAccessibleName(QStringLiteral("Kapitalia"));
  const QSize client(592, 199);
  setFixedSize(client);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  // The picture as Image1 shows it; the shape is made from exactly those
  // pixels so the holes fall where the white is drawn.
  shown_ = logo.scaled(client, Qt::KeepAspectRatio, Qt::FastTransformation);
  const QRegion shape = RegionFromPicture(shown_.toImage(), qRgb(255, 255, 255));
  if (!shape.isEmpty()) setMask(shape);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  timer_.setSingleShot(true);
  timer_.setInterval(ms);
  connect(&timer_, &QTimer::timeout, this, [this, done = std::move(done)] {
    // Closed, not just hidden: an owner that set WA_DeleteOnClose frees the
    // window and its backing store; the picture goes in any case.
    close();
    shown_ = QPixmap();
    done();
  });
  timer_.start();
}

void LogoType::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, shown_);
}

}  // namespace kap::shell
