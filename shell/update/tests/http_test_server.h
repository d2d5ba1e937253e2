#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for the update tests, on a thread of
// its own so a test may block while the code under test downloads. Each
// path answers as configured: a whole file, no Content-Length, a body
// shorter than announced, or a connection dropped half-way.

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
  enum class Mode { Whole, NoLength, Short, Drop, Stall };
  QByteArray body;
  Mode mode = Mode::Whole;
  int status = 200;
};

class HttpTestServer {
 public:
  HttpTestServer();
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
  Thread* thread_ = nullptr;
};

}  // namespace kap::update::testing
