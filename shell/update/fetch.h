#pragma once

// HTTP downloads of the update files. Each call runs a local event loop in the
// calling thread until the transfer ends, so it can run on a worker thread
// (the game's check) or on the window's thread while it keeps painting (the
// updater).

#include <QEventLoop>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace kap::update {

struct FetchOptions {
  // Bytes announced (-1 when unknown) and bytes received so far.
  std::function<void(qint64 total, qint64 received)> progress;
  int timeout_ms = 60000;       // without any data flowing
  bool require_length = false;  // refuse a body whose length was not announced
  // Told the transfer once it has started, so the caller can abort it.
  std::function<void(QNetworkReply*)> started;
  QEventLoop::ProcessEventsFlags loop_flags = QEventLoop::AllEvents;
};

struct FetchResult {
  bool ok = false;
  qint64 size = 0;  // bytes written to the target
  QString error;    // why it failed, for logs and tests
};

// Downloads `url` into `target`. The target appears (by rename in its own
// folder) only when the server answered 200 and the whole body arrived: when
// a Content-Length was announced, exactly that many bytes. Otherwise nothing
// is left behind and an existing target is kept.
FetchResult FetchToFile(const QUrl& url, const QString& target, const FetchOptions& options = {});

// The Content-Length a fresh GET of `url` announces; 0 when the connection,
// the request or the header fails.
qint64 UrlContentLength(const QUrl& url, int timeout_ms = 30000,
                        QEventLoop::ProcessEventsFlags loop_flags = QEventLoop::AllEvents);

}  // namespace kap::update
