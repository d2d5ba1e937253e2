#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/game_store.h"

class QWidget;

namespace kap::modules {

// The game passes its main window to a module as a 32-bit id. Window-system
// ids do not fit 32 bits everywhere (Wayland has none), so the shell marks
// its main window with a small id of its own and a module looks it up among
// the process's top-level windows.
inline constexpr const char* kOwnerIdProperty = "kapitalia_owner_id";
void MarkOwner(QWidget* window, std::uint32_t id);
// The marked window, or nullptr for 0 and for an id no window carries.
QWidget* FindOwner(std::uint32_t id);

// What every module dialog shares: its own store accessor, a fixed size,
// placement at the main window's published position plus the module's
// offsets, and one close handler that runs however the dialog closes.
class ModuleDialog : public QDialog {
  Q_OBJECT
 public:
  ModuleDialog(QWidget* owner, GameStore& store);

  GameStore& Store() { return store_; }
  // Fixed size, placed at "ScreenLeftPos" + dx, "ScreenTopPos" + dy (read
  // from the game key; missing values place it at dx, dy).
  void PlaceAt(int dx, int dy, QSize size);

  // QDialog::done with the close handler run first, exactly once.
  void done(int result) override;

 protected:
  // Runs a step of the dialog (a button's work) so that no exception reaches
  // Qt's event loop: a failure shows the error box and closes the dialog.
  // False when the step failed.
  bool Guarded(const std::function<void()>& step);
  // The close handler: writes the module's last answers. Runs once, before
  // the dialog hides, with the accessor still open.
  virtual void WriteLastAnswers(GameStore& /*store*/) {}
  void closeEvent(QCloseEvent* event) override;

 private:
  GameStore& store_;
  bool answered_ = false;
};

using DialogFactory =
    std::function<std::unique_ptr<ModuleDialog>(QWidget* owner, GameStore& store)>;

// One module call from entry to return: finds the owner, opens the module's
// own accessor on the game key (created when missing), creates the dialog,
// shows it modally, closes the accessor, destroys the dialog. Never lets an
// exception out: a failure is shown in an error box and the call returns, so
// the game reads whatever answers were written.
void RunModule(std::uint32_t owner, const DialogFactory& make);

}  // namespace kap::modules
