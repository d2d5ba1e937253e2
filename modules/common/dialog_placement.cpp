#include "modules/common/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kap::modules {

QRect DialogPlace(QSize size, const QRect& owner, const QRect& available) {
  QRect place(QPoint(0, 0), size);
  place.moveCenter(owner.isValid() ? owner.center() : available.center());
  if (available.isEmpty()) return place;
  // Right and bottom first, so that a dialog too large for the screen keeps
  // its title bar and left edge reachable.
  place.moveLeft(std::min(place.left(), available.right() + 1 - place.width()));
  place.moveTop(std::min(place.top(), available.bottom() + 1 - place.height()));
  place.moveLeft(std::max(place.left(), available.left()));
  place.moveTop(std::max(place.top(), available.top()));
  return place;
}

void PlaceDialog(QWidget& dialog, const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect owner_frame =
      owner != nullptr && owner->isVisible() ? owner->frameGeometry() : QRect();
  // The frame is a little larger than the client area the size gives.
  const QSize frame_extra = dialog.frameGeometry().size() - dialog.geometry().size();
  const QSize size = dialog.size() + (dialog.isVisible() ? frame_extra : QSize());
  dialog.move(DialogPlace(size, owner_frame, screen->availableGeometry()).topLeft());
}

}  // namespace kap::modules
