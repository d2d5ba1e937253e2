#include "modules/common/module_skeleton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPixmapCache>
#include <QVariant>
#include <exception>

#include "modules/common/dialog_placement.h"

namespace kap::modules {

void MarkOwner(QWidget* window, std::uint32_t id) {
  window->setProperty(kOwnerIdProperty, QVariant::fromValue<quint32>(id));
}

QWidget* FindOwner(std::uint32_t id) {
  if (id == 0) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const QVariant mark = w->property(kOwnerIdProperty);
    if (mark.isValid() && mark.value<quint32>() == id) return w;
  }
  return nullptr;
}

ModuleDialog::ModuleDialog(QWidget* owner, GameStore& store) : QDialog(owner), store_(store) {
  setModal(true);
}

void ModuleDialog::PlaceAt(int dx, int dy, QSize size) {
  const int left = store_.HasValue("ScreenLeftPos") ? store_.ReadInt("ScreenLeftPos") : 0;
  const int top = store_.HasValue("ScreenTopPos") ? store_.ReadInt("ScreenTopPos") : 0;
  setFixedSize(size);
  move(left + dx, top + dy);
}

void ModuleDialog::done(int result) {
  if (!answered_) {
    answered_ = true;
    try {
      WriteLastAnswers(store_);
    } catch (const std::exception& e) {
      QMessageBox::critical(this, QStringLiteral("Kapitalia"), QString::fromUtf8(e.what()));
    }
  }
  QDialog::done(result);
}

bool ModuleDialog::Guarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QStringLiteral("Kapitalia"), QString::fromUtf8(e.what()));
  }
  // The close handler would meet the same fault and show a second box.
  answered_ = true;
  reject();
  return false;
}

void ModuleDialog::closeEvent(QCloseEvent* event) {
  // The close box goes through done() so the close handler runs once.
  event->ignore();
  done(QDialog::Rejected);
}

namespace {

void ShowFailure(QWidget* owner, const char* what) {
  QMessageBox::critical(owner, QStringLiteral("Kapitalia"), QString::fromUtf8(what));
}

}  // namespace

void RunModule(std::uint32_t owner, const DialogFactory& make) {
  if (QApplication::instance() == nullptr) return;  // no window system: nothing to show
  QWidget* parent = FindOwner(owner);
  try {
    GameStore store;
    store.OpenGameStore(true);
    {
      std::unique_ptr<ModuleDialog> dialog = make(parent, store);
      if (dialog) {
        // Centred on the main window and whole on its screen, whatever
        // size the window is drawn at.
        PlaceDialog(*dialog, parent);
        dialog->exec();
      }
    }
    // What the dialog read (its pictures, its style sheet's images) would
    // otherwise stay in Qt's process-wide pixmap cache, up to 10 MB, long
    // after it closed. The game's own pictures keep their own references.
    QPixmapCache::clear();
    store.CloseGameStore();
  } catch (const std::exception& e) {
    ShowFailure(parent, e.what());
  } catch (...) {
    ShowFailure(parent, "unknown error");
  }
}

}  // namespace kap::modules
