#include "shell/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>

namespace kap::platform {

namespace {

constexpr char kShowRequest = 'S';

// One name per user and folder; the socket itself is kept to the user.
QString SocketName(const QString& folder) {
  const QString canonical = QDir(folder).canonicalPath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QStringLiteral("kapitalia-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

}  // namespace

QString AlreadyRunningText() {
  return QStringLiteral(
      "Kapitalia уже запущена в этой папке. Вторая копия не откроется: две игры в одной "
      "папке портили бы друг другу данные. Найдите окно игры на экране или в области "
      "уведомлений.");
}

InstanceLock::Attempt InstanceLock::Take(const QString& folder) {
  Attempt attempt;
  const QByteArray path = QDir(folder).filePath(QString::fromUtf8(kInstanceLockFile)).toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    attempt.error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                                 QString::fromLocal8Bit(std::strerror(errno)));
    return attempt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
      attempt.outcome = Outcome::HeldByAnother;
    } else {
      attempt.error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                                   QString::fromLocal8Bit(std::strerror(why)));
    }
    return attempt;
  }
  attempt.outcome = Outcome::Taken;
  attempt.lock.reset(new InstanceLock(fd, folder));
  return attempt;
}

InstanceLock::InstanceLock(int fd, const QString& folder)
    : fd_(fd), socket_name_(SocketName(folder)) {
  Listen();
}

InstanceLock::~InstanceLock() {
  if (server_ != nullptr) server_->close();
  ::close(fd_);  // drops the lock
}

void InstanceLock::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket of that name is left from a copy that died.
  QLocalServer::removeServer(socket_name_);
  if (!server_->listen(socket_name_)) return;  // no front request then; the lock still holds
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // One byte is the whole request; anything else is dropped unread.
        char request = 0;
        const bool asked = peer->read(&request, 1) == 1 && request == kShowRequest;
        peer->disconnectFromServer();
        if (asked && show_) show_();
      });
    }
  });
}

bool InstanceLock::AskToShow(const QString& folder, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(SocketName(folder));
  if (!socket.waitForConnected(timeout_ms)) return false;
  socket.write(&kShowRequest, 1);
  if (!socket.waitForBytesWritten(timeout_ms)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace kap::platform
