#pragma once

// HTTP downloads of the update files. Each call runs a local event loop in the
// calling thread until the transfer ends, so it can run on a worker thread
// (the game's check) or on the window's thread while it keeps painting and
// taking clicks (the updater).
//
// Every byte comes from a server that may be hostile: each transfer has a
// size cap and an overall deadline, follows no redirect unless the caller
// allows its target, and never writes through a link.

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
  int deadline_ms = 120000;     // for the whole transfer, however slowly it flows
  qint64 max_bytes = 1 << 20;   // a larger body is refused
  bool require_length = false;  // refuse a body whose length was not announced
  // Whether a redirect to this address may be followed; without it none is.
  std::function<bool(const QUrl&)> allow_redirect;
  // Told the transfer once it has started, so the caller can abort it.
  std::function<void(QNetworkReply*)> started;
  QEventLoop::ProcessEventsFlags loop_flags = QEventLoop::AllEvents;
};

struct FetchResult {
  enum class Failure { None, Network, Refused, Disk, Interrupted };
  bool ok = false;
  Failure failure = Failure::None;
  qint64 size = 0;  // bytes written to the target
  QString error;    // why it failed, for logs and tests
};

// Downloads `url` into `target`. The bytes go to a fresh temporary name in
// the target's folder, which is renamed over the target (a link there is
// replaced, not followed) only when the server answered 200 and the whole
// body arrived within the limits: when a Content-Length was announced,
// exactly that many bytes. Otherwise nothing is left behind and an existing
// target is kept. A full disk fails with "диск заполнен" and the file.
FetchResult FetchToFile(const QUrl& url, const QString& target, const FetchOptions& options = {});

// The Content-Length a fresh GET of `url` announces; 0 when the connection,
// the request or the header fails, or no answer comes within `timeout_ms`.
// Follows no redirect.
qint64 UrlContentLength(const QUrl& url, int timeout_ms = 30000,
                        QEventLoop::ProcessEventsFlags loop_flags = QEventLoop::AllEvents);

}  // namespace kap::update
