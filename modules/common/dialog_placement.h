#pragma once

#include <QRect>

class QWidget;

namespace kap::modules {

// Where a dialog of `size` goes: centred on `owner` (the main window), moved
// inside `available` (the screen's free area) so that it can be seen whole;
// when it is larger than that area its top-left corner stays on screen.
QRect DialogPlace(QSize size, const QRect& owner, const QRect& available);

// Moves `dialog` there, over `owner`; a dialog called without an owner is
// placed over the game's main window all the same (the window marked with
// an owner id). Without any such window the dialog keeps its own place.
void PlaceDialog(QWidget& dialog, const QWidget* owner);

}  // namespace kap::modules
