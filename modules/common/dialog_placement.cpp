#include "modules/common/dialog_placement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "modules/common/module_skeleton.h"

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

namespace {

const QWidget* MarkedMainWindow() {
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w->property(kOwnerIdProperty).isValid() && w->isVisible()) return w;
  }
  return nullptr;
}

}  // namespace

void PlaceDialog(QWidget& dialog, const QWidget* owner) {
  if (owner == nullptr || !owner->isVisible()) owner = MarkedMainWindow();
  if (owner == nullptr) return;
  const QScreen* screen = owner->screen();
  if (screen == nullptr) return;
  // The frame is a little larger than the client area the size gives.
  const QSize frame_extra = dialog.frameGeometry().size() - dialog.geometry().size();
  const QSize size = dialog.size() + (dialog.isVisible() ? frame_extra : QSize());
  dialog.move(DialogPlace(size, owner->frameGeometry(), screen->availableGeometry()).topLeft());
}

}  // namespace kap::modules
