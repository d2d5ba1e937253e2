#pragma once

// Test support for module dialogs: a private program folder with a fresh
// store, and a way to act on a modal dialog while its entry is running.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "bridge/game_store.h"
#include "bridge/installation.h"
#include "bridge/module_binding.h"
#include "bridge/module_table.h"

namespace kap::modules::testing {

// A temporary program folder made the working folder, with an installed
// store (game key, "Version", "Release"). The previous folder is restored.
class ProgramFolder {
 public:
  ProgramFolder() : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir_.path());
    GameStore store;
    EnsureGameKey(store);
    store.CloseGameStore();
  }
  ~ProgramFolder() { QDir::setCurrent(previous_); }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// An accessor on the folder's game key, for writing inputs and reading answers.
struct GameKey {
  GameKey() { store.OpenGameStore(true); }
  GameStore store;
};

// Runs `act` on the first modal dialog that appears within `timeout_ms`
// (polled from the event loop the dialog itself runs). Call before the
// module's entry; `act` may click, type or close.
inline void WhenModalShown(std::function<void(QWidget*)> act, int timeout_ms = 5000) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), timeout_ms] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && clock->elapsed() < timeout_ms) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (modal != nullptr) act(modal);
  });
  timer->start(10);
}

// Runs a module's entry (`run`) and applies `act`, when given, to its modal
// dialog. A dialog still open after `guard_ms` is closed, so a failed check
// cannot hang the run; the guard stops with this call, so it cannot close a
// later case's dialog.
inline void CallModal(const std::function<void()>& run, std::function<void(QWidget*)> act,
                      int guard_ms = 8000) {
  if (act) WhenModalShown(std::move(act));
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(guard_ms);
  run();
}

// One module library bound as the game binds it, from a program folder.
inline BoundModules BindModule(ModuleId id, const std::filesystem::path& folder) {
  const ModuleSpec spec = SpecOf(id);
  return BoundModules::Bind(folder, std::span(&spec, 1));
}

// Saves a picture of a dialog into $KAP_GRAB_DIR, when set, for a person to
// look at.
inline void Snapshot(QWidget* dialog, const char* name) {
  const QString dir = qEnvironmentVariable("KAP_GRAB_DIR");
  if (!dir.isEmpty()) dialog->grab().save(dir + "/" + name + ".png");
}

// The symbols a shared library exports, sorted, as `nm -D` lists them;
// nullopt when nm could not run.
inline std::optional<QStringList> ExportedSymbols(const QString& library) {
  QProcess nm;
  nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
  if (!nm.waitForFinished()) return std::nullopt;
  QStringList exported;
  for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split('\n')) {
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
    // The linker's own marks of the data segments are no exports.
    if (fields.size() == 3 && !fields[2].startsWith(QLatin1Char('_'))) exported << fields[2];
  }
  exported.sort();
  return exported;
}

}  // namespace kap::modules::testing
