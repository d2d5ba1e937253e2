#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kap::shell {

// Tells when anyone writes the store: its database, its write-ahead log
// (made and removed by SQLite as it goes) or the folder holding them. The
// window's publication rests while nothing changes; another program's
// write wakes it at once, as the ten ticks a second used to find it.
class StoreWatch : public QObject {
  Q_OBJECT
 public:
  StoreWatch(const QString& store_file, QObject* parent = nullptr);

 signals:
  void Changed();

 private:
  void WatchWhatExists();

  QFileSystemWatcher watcher_;
  QStringList files_;
};

}  // namespace kap::shell
