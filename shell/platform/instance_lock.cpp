/*
 * Lets only one copy run per folder. Take opens and flocks a lock file in the folder, and the
 * holder then listens on a Unix socket, private to the user, whose name comes from a hash of the
 * folder's canonical path. A later start that finds the lock held calls AskToShow, which connects
 * and sends a single request byte. Accept checks each peer's user, and Answer reads that byte and
 * calls show_. The destructor closes the peers and the listener, unlinks the socket and closes the
 * lock descriptor, which releases the flock.
 */
#include "shell/platform/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace kap::platform {

namespace {

constexpr char kShowRequest = 'S';
// Accept drops the oldest waiting connection once this many are held, so silent peers cannot pile
// up descriptors.
constexpr std::size_t kMostWaitingPeers = 4;

// One socket per user and folder in the temporary folder; the socket itself
// is kept to the user, and a peer of another user is refused anyway.
}  // namespace

QByteArray InstanceLock::SocketPath(const QString& folder) {
  // Using the canonical path makes two spellings of one folder give one socket; cutting the hex
  // digest to 24 characters keeps the name short for sun_path.
  const QString canonical = QDir(folder).canonicalPath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("kapitalia-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash)))
      .toLocal8Bit();
}

namespace {

// False when the path does not fit an address (a very long temporary folder).
bool AddressOf(const QByteArray& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  // Using >= leaves at least one zeroed byte after the path, which ends the string.
  if (path.size() >= static_cast<qsizetype>(sizeof address->sun_path)) return false;
  std::memcpy(address->sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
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
  // O_NOFOLLOW refuses a symbolic link in the lock file's place, and O_CLOEXEC keeps the
  // descriptor out of programs this process starts.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    attempt.error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                                 QString::fromLocal8Bit(std::strerror(errno)));
    return attempt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    // Only EWOULDBLOCK means another holder; any other failure leaves the outcome Unusable with
    // the error text.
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
    : fd_(fd), socket_path_(SocketPath(folder)) {
  Listen();
}

InstanceLock::~InstanceLock() {
  for (QSocketNotifier* peer : peers_) {
    // The descriptor number is read before the notifier is deleted, and the notifier goes before
    // close so it never watches a closed descriptor.
    const int socket = static_cast<int>(peer->socket());
    delete peer;
    ::close(socket);
  }
  if (listener_ >= 0) {
    delete listening_;
    ::close(listener_);
    ::unlink(socket_path_.constData());
  }
  ::close(fd_);  // drops the lock
}

void InstanceLock::Listen() {
  sockaddr_un address;
  if (!AddressOf(socket_path_, &address)) return;  // no front request then; the lock still holds
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return;
  // The lock is ours, so a socket of that name is left from a copy that died.
  ::unlink(socket_path_.constData());
  const mode_t mask = ::umask(0077);  // made for the user alone
  const bool bound =
      ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(listener, 4) != 0) {
    ::close(listener);
    return;
  }
  listener_ = listener;
  listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, [this] { Accept(); });
}

void InstanceLock::Accept() {
  // Loops until accept4 fails; on the non-blocking listener this includes having nothing pending,
  // so one notification empties the queue.
  for (;;) {
    const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (peer < 0) return;
    ucred who{};
    socklen_t size = sizeof who;
    // SO_PEERCRED gives the connecting process's user id, and a connection from any other user is
    // closed unread.
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &who, &size) != 0 || who.uid != getuid()) {
      ::close(peer);
      continue;
    }
    if (peers_.size() >= kMostWaitingPeers) {
      const int oldest = static_cast<int>(peers_.front()->socket());
      delete peers_.front();
      peers_.pop_front();
      ::close(oldest);
    }
    auto* notifier = new QSocketNotifier(peer, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] { Answer(notifier); });
    peers_.push_back(notifier);
  }
}

void InstanceLock::Answer(QSocketNotifier* peer) {
  // One byte is the whole request; anything else is dropped unread.
  char request = 0;
  const bool asked =
      ::recv(static_cast<int>(peer->socket()), &request, 1, 0) == 1 && request == kShowRequest;
  // Each connection is answered once. It is removed from the queue, disabled, closed and deleted
  // later, because this runs inside the notifier's own signal.
  std::erase(peers_, peer);
  peer->setEnabled(false);
  ::close(static_cast<int>(peer->socket()));
  peer->deleteLater();
  if (asked && show_) show_();
}

bool InstanceLock::AskToShow(const QString& folder, int timeout_ms) {
  sockaddr_un address;
  if (!AddressOf(SocketPath(folder), &address)) return false;
  // Non-blocking: a holder whose queue is full counts as not reached.
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  bool sent = false;
  // If connect fails, for instance when no listener is at that path, sent stays false.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    pollfd writable{socket, POLLOUT, 0};
    // poll waits up to timeout_ms for the socket to be writable, and MSG_NOSIGNAL turns a peer
    // that has gone away into a failed send rather than SIGPIPE.
    sent = ::poll(&writable, 1, timeout_ms) == 1 &&
           ::send(socket, &kShowRequest, 1, MSG_NOSIGNAL) == 1;
  }
  ::close(socket);
  return sent;
}

}  // namespace kap::platform
