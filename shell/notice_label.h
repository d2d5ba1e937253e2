#pragma once

#include <QLabel>
#include <QTimer>

#include "core/display_model.h"

namespace kap::shell {

// The display model's notice, shown for a moment over the lower board and
// never in the way of a click.
class NoticeLabel : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kShownMs = 3000;

  explicit NoticeLabel(QWidget* parent);
  // Shows a notice the label has not shown yet.
  void Sync(const NoticeView& notice);

 private:
  void Place();

  int shown_serial_ = 0;
  QTimer hide_;
};

}  // namespace kap::shell
