#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kap::shell {

// The splash TLogoType: no border, white, 592 x 199, centred, the logo
// stretched proportionally and the window shaped to its non-white pixels.
class LogoType : public QWidget {
 public:
  // `done` runs once when the splash's 5000 ms are over.
  LogoType(const QPixmap& logo, std::function<void()> done, int ms = 5000);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap shown_;
  QTimer timer_;
};

}  // namespace kap::shell
