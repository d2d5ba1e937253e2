#pragma once

// A tiny, hostile HTTP/1.1 server on 127.0.0.1 for the update tests, on a
// thread of its own so a test may block while the code under test
// downloads. Each path answers as configured: a whole file, no
// Content-Length, a body shorter than announced, a connection dropped
// half-way, a body that never ends, one byte at a time, a redirect, or a
// length it does not keep. Whatever it is doing, it stops by itself after
// its lifetime, so a test that forgets it does not hang.

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

namespace kap::update::testing {

struct Route {
  // Stall sends the header and half the body, then nothing until closed.
  // Endless repeats the body for ever (no Content-Length). Drip sends the
  // body one byte every `drip_ms`.
  enum class Mode { Whole, NoLength, Short, Drop, Stall, Endless, Drip };
  QByteArray body = {};
  Mode mode = Mode::Whole;
  int status = 200;
  QByteArray location = {};  // a Location header (with a 3xx status)
  qint64 announce = -1;      // a Content-Length to claim instead of the body's
  int drip_ms = 200;
};

class HttpTestServer {
 public:
  explicit HttpTestServer(int lifetime_ms = 60000);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // "http://127.0.0.1:<port>/"
  QUrl Base() const;
  // `path` without the leading slash, e.g. "data/Update/ListUpdate.txt".
  void Serve(const QString& path, Route route);
  void Serve(const QString& path, const QByteArray& body) { Serve(path, Route{body}); }
  void Remove(const QString& path);
  // "GET /path" lines of the requests so far, and their User-Agent headers.
  QStringList Requests() const;
  QStringList Agents() const;

 private:
  class Thread;
  friend class Thread;
  void Answer(const QByteArray& request, Route* route);

  mutable QMutex mutex_;
  QMap<QString, Route> routes_;
  QStringList requests_;
  QStringList agents_;
  quint16 port_ = 0;
  int lifetime_ms_;
  Thread* thread_ = nullptr;
};

}  // namespace kap::update::testing
