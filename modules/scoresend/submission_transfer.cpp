/*
 * Posts a record and reduces the exchange to a SendOutcome. The reply size cap and the overall
 * deadline are enforced here, while Qt's transfer timeout covers silence. Both limits go through
 * stop, which records the first reason in the shared State and aborts the reply; the finished
 * handler then reports that reason in place of Qt's own error.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "modules/scoresend/submission_transfer.h"

namespace kap::scores {

void PostSubmission(QNetworkAccessManager& network, const QUrl& server, const Submission& s,
                    QObject* context, std::function<void(const SendOutcome&)> done,
                    const SendLimits& limits) {
  QNetworkRequest request(server);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  // A redirect comes back as its 3xx status, which is not counted as success.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(limits.silence_ms);
  QNetworkReply* reply = network.post(request, QByteArray::fromStdString(SubmissionJson(s)));
  struct State {
    qint64 received = 0;
    QString refused;
  };
  auto state = std::make_shared<State>();
  auto stop = [reply, state](const QString& why) {
    if (!state->refused.isEmpty()) return;
    state->refused = why;
    // The abort is deferred to the event loop, so it does not run inside the handler that called
    // stop.
    QTimer::singleShot(0, reply, &QNetworkReply::abort);
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, stop, limits] {
    // The body is read and dropped; only its size is counted.
    state->received += reply->readAll().size();
    if (state->received > limits.max_reply_bytes) {
      stop(QStringLiteral("ответ сервера больше %1 байт").arg(limits.max_reply_bytes));
    }
  });
  // Parented to the reply, so the deadline goes away with it.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply,
                   [stop] { stop(QStringLiteral("сервер не ответил вовремя")); });
  deadline->start(limits.deadline_ms);
  QObject::connect(reply, &QNetworkReply::finished, context, [reply, state, done] {
    reply->deleteLater();
    SendOutcome outcome;
    if (state->refused.isEmpty()) {
      outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      outcome.ok =
          reply->error() == QNetworkReply::NoError && outcome.status >= 200 && outcome.status < 300;
      outcome.error = reply->errorString();
    } else {
      outcome.error = state->refused;
    }
    done(outcome);
  });
}

}  // namespace kap::scores
