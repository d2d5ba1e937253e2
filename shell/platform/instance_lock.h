#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace kap::platform {

// One game per working folder: two copies on one folder would share one
// store and overwrite each other's values during play. The first copy holds
// an flock on a file in the folder, which the system drops when the process
// ends however it ends (a crash never locks the player out), and listens on
// a local socket of this user's for a second start asking it to come to the
// front. The socket is plain POSIX: Qt's local sockets would load the whole
// network library into the game.
class InstanceLock : public QObject {
 public:
  enum class Outcome { Taken, HeldByAnother, Unusable };
  struct Attempt {
    Outcome outcome = Outcome::Unusable;
    std::unique_ptr<InstanceLock> lock;  // set when taken
    QString error;                       // why the lock file could not be used
  };

  // Takes the lock of `folder` (its "kapitalia.lock").
  static Attempt Take(const QString& folder);
  // Asks the copy that holds the lock of `folder` to come to the front.
  // False when it could not be reached.
  static bool AskToShow(const QString& folder, int timeout_ms = 2000);
  // Where the holder of `folder` listens.
  static QByteArray SocketPath(const QString& folder);

  ~InstanceLock() override;
  // Called when a second start asks this copy to come to the front.
  void OnShowRequest(std::function<void()> show) { show_ = std::move(show); }

 private:
  InstanceLock(int fd, const QString& folder);
  void Listen();
  void Accept();
  void Answer(QSocketNotifier* peer);

  int fd_;
  QByteArray socket_path_;
  int listener_ = -1;
  QSocketNotifier* listening_ = nullptr;
  // Connections waiting for their one byte; the oldest goes when too many wait.
  std::deque<QSocketNotifier*> peers_;
  std::function<void()> show_;
};

inline constexpr const char* kInstanceLockFile = "kapitalia.lock";

// What a second start says when the first could not be brought forward.
QString AlreadyRunningText();

}  // namespace kap::platform
