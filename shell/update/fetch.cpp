/*
 * Downloads one URL into a file through a private QNetworkAccessManager, running a local
 * QEventLoop until the reply finishes. FetchToFile opens a temporary file beside the target.
 * Lambdas connected to the reply's signals then enforce the size cap, the redirect rule and the
 * deadline as data arrives, keeping the first reason to stop in `refused` and queueing the abort.
 * After the loop, one chain of checks turns the reply, the disk errno and that reason into a
 * FetchResult. Only full success syncs the file and renames it over the target.
 */
#include "shell/update/fetch.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kap::update {
namespace {

using Failure = FetchResult::Failure;

// Every transfer goes to the network and stores nothing in Qt's cache, so a cached copy never
// stands in for the server's answer. Redirects stay manual unless FetchToFile opts in.
QNetworkRequest FreshRequest(const QUrl& url, int timeout_ms, const char* agent) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(agent));
  // Asking for the body as stored keeps Content-Length comparable with the
  // bytes received (Qt would otherwise unpack gzip behind our back).
  request.setRawHeader("Accept-Encoding", "identity");
  request.setTransferTimeout(timeout_ms);
  // Qt follows redirects by itself unless told otherwise.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  return request;
}

QString DiskReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return QString::fromUtf8("диск заполнен");
  return QString::fromLocal8Bit(std::strerror(error));
}

QString FileMessage(const QString& file, const QString& reason) {
  return QString::fromUtf8("Файл \"%1\": %2").arg(file, reason);
}

// Writes all of `bytes`; the errno of the failure otherwise.
int WriteAll(int fd, const QByteArray& bytes) {
  // A short write leaves part of the chunk unwritten, so the loop resumes at the first unwritten
  // byte. An interrupted call is retried rather than reported.
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += n;
  }
  return 0;
}

}  // namespace

FetchResult FetchToFile(const QUrl& url, const QString& target, const FetchOptions& options) {
  FetchResult result;
  const QFileInfo target_info(target);
  // The temporary name sits in the target's own folder, so the final rename stays within one file
  // system. On every early return the QTemporaryFile removes it again.
  QTemporaryFile file(target_info.dir().filePath("." + target_info.fileName() + ".XXXXXX"));
  if (!file.open()) {
    result.failure = Failure::Disk;
    result.error = FileMessage(target, file.errorString());
    return result;
  }
  const int fd = file.handle();

  QNetworkAccessManager network;
  QNetworkRequest request = FreshRequest(url, options.timeout_ms, "kapitalia");
  if (options.allow_redirect) {
    // With a caller rule, Qt reports each redirect through `redirected` and follows it only once
    // `redirectAllowed` is emitted, at most five times in a row.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
  }
  QNetworkReply* reply = network.get(request);
  QString refused;  // why we stopped the transfer ourselves
  int disk_error = 0;
  qint64 written = 0;
  // Only the first reason is kept: a later cap or deadline hit does not overwrite why the transfer
  // was stopped.
  auto stop = [&](const QString& why) {
    if (!refused.isEmpty()) return;
    refused = why;
    // Not from inside the reply's own signal: Qt would report twice.
    QTimer::singleShot(0, reply, &QNetworkReply::abort);
  };
  auto take = [&](const QByteArray& chunk) {
    if (chunk.isEmpty() || disk_error != 0 || !refused.isEmpty()) return;
    // The cap counts bytes actually received, which covers a missing or false Content-Length. With
    // the default cap of 1048576, 1048000 bytes already written plus a 1000-byte chunk make
    // 1049000, so that chunk is refused and never written.
    if (written + chunk.size() > options.max_bytes) {
      stop(QString("more than %1 bytes").arg(options.max_bytes));
      return;
    }
    disk_error = WriteAll(fd, chunk);
    if (disk_error != 0) {
      QTimer::singleShot(0, reply, &QNetworkReply::abort);
      return;
    }
    written += chunk.size();
  };
  QObject::connect(reply, &QNetworkReply::redirected, [&](const QUrl& to) {
    if (options.allow_redirect(to)) {
      emit reply->redirectAllowed();
    } else {
      stop("redirect to " + to.toString() + " refused");
    }
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body announced as too large is refused from its header alone, before any of it is written.
    if (announced.isValid() && announced.toLongLong() > options.max_bytes) {
      stop(QString("%1 bytes announced, at most %2 allowed")
               .arg(announced.toLongLong())
               .arg(options.max_bytes));
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, [&] { take(reply->readAll()); });
  if (options.progress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress,
                     [&](qint64 received, qint64 total) { options.progress(total, received); });
  }
  if (options.started) options.started(reply);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  // The deadline ends a transfer that keeps trickling data, which the transfer timeout alone would
  // let run on.
  QObject::connect(&deadline, &QTimer::timeout, [&] {
    stop(QString("no complete answer within %1 ms").arg(options.deadline_ms));
  });
  deadline.start(options.deadline_ms);
  if (!reply->isFinished()) loop.exec(options.loop_flags);
  deadline.stop();

  if (!reply->isFinished()) {
    // The thread was told to stop, or the caller aborted.
    reply->abort();
    result.failure = Failure::Interrupted;
    result.error = "interrupted";
    reply->deleteLater();
    return result;
  }
  // Bytes that came with the final signal have not been read yet; they pass through the same cap
  // and write.
  if (reply->isOpen()) take(reply->readAll());
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  result.size = written;
  // The code's own reasons come before reply->error(), because an abort by `stop` or after a disk
  // error also leaves the reply with a cancellation error that would hide the real cause.
  if (disk_error != 0) {
    result.failure = Failure::Disk;
    result.error = FileMessage(target, DiskReason(disk_error));
  } else if (!refused.isEmpty()) {
    result.failure = Failure::Refused;
    result.error = refused;
  } else if (reply->error() != QNetworkReply::NoError) {
    // A silent server ends as "cancelled" too.
    result.failure = Failure::Network;
    result.error = reply->errorString();
  } else if (status != 200) {
    result.failure = Failure::Network;
    result.error = QString("HTTP status %1").arg(status);
  } else if (options.require_length && !announced.isValid()) {
    result.failure = Failure::Refused;
    result.error = "no Content-Length";
  } else if (announced.isValid() && announced.toLongLong() != written) {
    result.failure = Failure::Network;
    result.error = QString("received %1 bytes of %2").arg(written).arg(announced.toLongLong());
  } else if (::fsync(fd) != 0) {
    result.failure = Failure::Disk;
    result.error = FileMessage(target, DiskReason(errno));
  } else if (std::rename(QFile::encodeName(file.fileName()).constData(),
                         QFile::encodeName(target).constData()) != 0) {
    // rename replaces a link at the target; it never writes through it.
    result.failure = Failure::Disk;
    result.error = FileMessage(target, DiskReason(errno));
  } else {
    // After the rename the temporary name is gone, so the QTemporaryFile must no longer treat the
    // file as its own to remove.
    file.setAutoRemove(false);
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
    // Only a 200 answer counts. A negative announced length becomes 0, the same value any failure
    // gives.
    if (status == 200 && announced.isValid()) length = std::max<qint64>(0, announced.toLongLong());
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A server that never finishes its header does not hold the caller.
  QTimer::singleShot(timeout_ms, &loop, [reply] { reply->abort(); });
  if (!reply->isFinished()) loop.exec(loop_flags);
  if (!reply->isFinished()) reply->abort();
  reply->deleteLater();
  return length;
}

}  // namespace kap::update
