/*
 * Runs an HTTP/1.1 responder on a thread of its own. The constructor starts the thread and blocks
 * until the port is known. Each connection buffers bytes until a blank line ends the request
 * header, and Answer then looks up the path and records the request. The chosen Route decides how
 * the answer is written. Routes may change from the test thread while serving, because every use
 * of routes_, requests_ and agents_ holds mutex_.
 */
#include "shell/update/tests/http_test_server.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kap::update::testing {

class HttpTestServer::Thread : public QThread {
 public:
  explicit Thread(HttpTestServer& owner) : owner_(owner) {}
  QSemaphore ready;

 protected:
  // The server, its sockets and their timers live in this thread's event loop and end when run
  // returns; port 0 lets the system pick a free one.
  void run() override {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    owner_.port_ = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* socket = server.nextPendingConnection()) Handle(socket);
    });
    // Stops serving by itself; open connections go with the thread.
    QTimer::singleShot(owner_.lifetime_ms_, this, [this] { quit(); });
    ready.release();
    exec();
  }

 private:
  void Handle(QTcpSocket* socket) {
    auto* received = new QByteArray;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
      received->append(socket->readAll());
      // A header may arrive over several reads, so nothing is answered until the blank line is
      // seen; any request body is ignored.
      if (!received->contains("\r\n\r\n")) return;
      Route route;
      owner_.Answer(*received, &route);
      received->clear();
      QByteArray header = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
      header += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
      // Short claims 512 bytes more than it sends: a 15-byte body is announced as 527 before the
      // connection closes. An announce that is not negative overrides either figure.
      qint64 announced =
          route.mode == Route::Mode::Short ? route.body.size() + 512 : route.body.size();
      if (route.announce >= 0) announced = route.announce;
      // NoLength and Endless never send Content-Length, whatever announce says; Drip does.
      if (route.mode != Route::Mode::NoLength && route.mode != Route::Mode::Endless) {
        header += "Content-Length: " + QByteArray::number(announced) + "\r\n";
      }
      if (!route.location.isEmpty()) header += "Location: " + route.location + "\r\n";
      header += "\r\n";
      socket->write(header);
      if (route.mode == Route::Mode::Endless || route.mode == Route::Mode::Drip) {
        Stream(socket, route);
        return;
      }
      // Stall keeps the socket open and silent, so only the client's timeout or the end of the
      // thread closes it.
      if (route.mode == Route::Mode::Stall) {
        socket->write(route.body.left(route.body.size() / 2));
        return;
      }
      if (route.mode == Route::Mode::Drop) {
        socket->write(route.body.left(route.body.size() / 2));
        socket->flush();
        // Waits up to a second so the half body reaches the client before abort resets the
        // connection.
        socket->waitForBytesWritten(1000);
        socket->abort();
        socket->deleteLater();
        return;
      }
      socket->write(route.body);
      socket->disconnectFromHost();
    });
  }

  // Keeps writing until the client goes away (or the server's life ends).
  void Stream(QTcpSocket* socket, const Route& route) {
    // The timer is a child of the socket, and the byte counter goes with the timer, so both end
    // with the connection.
    auto* timer = new QTimer(socket);
    const bool drip = route.mode == Route::Mode::Drip;
    const QByteArray piece = route.body.isEmpty() ? QByteArray(65536, 'e') : route.body;
    auto* sent = new qsizetype(0);
    QObject::connect(timer, &QObject::destroyed, [sent] { delete sent; });
    QObject::connect(timer, &QTimer::timeout, socket, [socket, piece, drip, sent] {
      if (socket->state() != QAbstractSocket::ConnectedState) return;
      if (drip) {
        // Drip sends one byte per tick and cycles through the body. With a 100-byte body, tick 100
        // sends byte 0 again, so it never runs out.
        socket->write(piece.mid(*sent % piece.size(), 1));
        ++*sent;
      } else if (socket->bytesToWrite() < (1 << 20)) {
        socket->write(piece);
      }
    });
    timer->start(drip ? route.drip_ms : 1);
  }

  HttpTestServer& owner_;
};

HttpTestServer::HttpTestServer(int lifetime_ms)
    : lifetime_ms_(lifetime_ms), thread_(new Thread(*this)) {
  thread_->start();
  thread_->ready.acquire();
}

// Quitting a thread whose lifetime already ended does no harm; wait ensures the thread has
// finished before it is deleted.
HttpTestServer::~HttpTestServer() {
  thread_->quit();
  thread_->wait();
  delete thread_;
}

QUrl HttpTestServer::Base() const {
  return QUrl(QString("http://127.0.0.1:%1/").arg(port_));
}

void HttpTestServer::Serve(const QString& path, Route route) {
  QMutexLocker lock(&mutex_);
  routes_[path] = std::move(route);
}

void HttpTestServer::Remove(const QString& path) {
  QMutexLocker lock(&mutex_);
  routes_.remove(path);
}

QStringList HttpTestServer::Requests() const {
  QMutexLocker lock(&mutex_);
  return requests_;
}

QStringList HttpTestServer::Agents() const {
  QMutexLocker lock(&mutex_);
  return agents_;
}

void HttpTestServer::Answer(const QByteArray& request, Route* route) {
  const QList<QByteArray> lines = request.split('\n');
  const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
  // The path is the request target without its leading slash: "GET /list HTTP/1.1" gives "list",
  // recorded as "GET /list".
  const QString path = QString::fromLatin1(words.value(1)).mid(1);
  QMutexLocker lock(&mutex_);
  requests_ << QString::fromLatin1(words.value(0)) + " /" + path;
  for (const QByteArray& line : lines) {
    // Header names match in any case; mid(11) drops "user-agent:", and trimmed removes the
    // carriage return.
    if (line.toLower().startsWith("user-agent:"))
      agents_ << QString::fromLatin1(line.mid(11).trimmed());
  }
  auto found = routes_.find(path);
  if (found == routes_.end()) {
    *route = Route{"not found", Route::Mode::Whole, 404};
  } else {
    *route = *found;
  }
}

}  // namespace kap::update::testing
