/*
 * Shows a notice's text as a centred label over its parent window that mouse clicks pass through,
 * and hides it after kShownMs with a single-shot timer. Sync shows each serial at most once, and
 * Place sizes and positions the label against the parent before every show.
 */
#include "shell/notice_label.h"

namespace kap::shell {

NoticeLabel::NoticeLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("notice"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAlignment(Qt::AlignCenter);
  setStyleSheet(
      QStringLiteral("QLabel#notice { color: white; background: rgba(20, 30, 60, 215); "
                     "border: 1px solid rgba(255, 255, 255, 120); border-radius: 10px; "
                     "padding: 10px 22px; font-size: 16px; font-weight: bold; }"));
  hide();
  hide_.setSingleShot(true);
  connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeLabel::Sync(const NoticeView& notice) {
  if (notice.serial == shown_serial_) return;
  shown_serial_ = notice.serial;
  // The serial is stored before this check, so an empty notice is used up without being shown, and
  // a notice already on screen stays until its timer ends.
  if (notice.text.empty()) return;
  setText(QString::fromStdString(notice.text));
  Place();
  show();
  raise();
  hide_.start(kShownMs);
}

void NoticeLabel::Place() {
  const QWidget* window = parentWidget();
  if (window == nullptr) return;
  // A long name must not run off the window.
  setMaximumWidth(window->width() * 9 / 10);
  adjustSize();
  // The label is centred at two thirds of the window's height: a 600-high window and a 40-high
  // label give y = 400 - 20 = 380.
  move((window->width() - width()) / 2, window->height() * 2 / 3 - height() / 2);
}

}  // namespace kap::shell
