#include "shell/update/fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace kap::update {
namespace {

QNetworkRequest FreshRequest(const QUrl& url, int timeout_ms, const char* agent) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(agent));
  // Asking for the body as stored keeps Content-Length comparable with the
  // bytes received (Qt would otherwise unpack gzip behind our back).
  request.setRawHeader("Accept-Encoding", "identity");
  request.setTransferTimeout(timeout_ms);
  return request;
}

}  // namespace

FetchResult FetchToFile(const QUrl& url, const QString& target, const FetchOptions& options) {
  FetchResult result;
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) {
    result.error = "cannot write " + target + ": " + file.errorString();
    return result;
  }
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(FreshRequest(url, options.timeout_ms, "kapitalia"));
  bool write_failed = false;
  QObject::connect(reply, &QNetworkReply::readyRead, [&] {
    const QByteArray chunk = reply->readAll();
    if (!write_failed && file.write(chunk) != chunk.size()) write_failed = true;
  });
  if (options.progress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress,
                     [&](qint64 received, qint64 total) { options.progress(total, received); });
  }
  if (options.started) options.started(reply);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec(options.loop_flags);

  if (!reply->isFinished()) {
    // The thread was told to stop.
    reply->abort();
    result.error = "interrupted";
    return result;
  }
  const QByteArray rest = reply->readAll();
  if (!write_failed && file.write(rest) != rest.size()) write_failed = true;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  result.size = file.pos();
  if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else if (status != 200) {
    result.error = QString("HTTP status %1").arg(status);
  } else if (write_failed) {
    result.error = "cannot write " + target + ": " + file.errorString();
  } else if (options.require_length && !announced.isValid()) {
    result.error = "no Content-Length";
  } else if (announced.isValid() && announced.toLongLong() != result.size) {
    result.error = QString("received %1 bytes of %2").arg(result.size).arg(announced.toLongLong());
  } else if (!file.commit()) {
    result.error = "cannot write " + target + ": " + file.errorString();
  } else {
    result.ok = true;
  }
  reply->deleteLater();
  return result;
}

qint64 UrlContentLength(const QUrl& url, int timeout_ms,
                        QEventLoop::ProcessEventsFlags loop_flags) {
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(FreshRequest(url, timeout_ms, "GetUrlSize"));
  qint64 length = 0;
  QEventLoop loop;
  // Only the header is wanted: stop the transfer as soon as it is there.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (status == 200 && announced.isValid()) length = announced.toLongLong();
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec(loop_flags);
  reply->deleteLater();
  return length;
}

}  // namespace kap::update
