/*
 * Emits Changed whenever the watcher reports a change to the store file, its "-wal" companion, or
 * the folder holding them. Watching the folder lets a file created later be noticed. Each report
 * adds to the watch any listed file that exists but is not yet watched.
 */
#include "shell/store_watch.h"

#include <QFileInfo>

namespace kap::shell {

StoreWatch::StoreWatch(const QString& store_file, QObject* parent) : QObject(parent) {
  const QString file = QFileInfo(store_file).absoluteFilePath();
  files_ = {file, file + QStringLiteral("-wal")};
  watcher_.addPath(QFileInfo(file).absolutePath());
  WatchWhatExists();
  const auto changed = [this] {
    // A file removed and made again is no longer watched: watch it anew.
    WatchWhatExists();
    emit Changed();
  };
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void StoreWatch::WatchWhatExists() {
  const QStringList watched = watcher_.files();
  for (const QString& file : files_) {
    if (!watched.contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
  }
}

}  // namespace kap::shell
