#include "modules/scoresend/submission.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace kap::scores {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += ch;  // UTF-8 passes through
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::optional<std::string> SubmissionProblem(const Submission& s) {
  if (s.name.empty() || s.name.size() > 200) return "нет имени победителя";
  const std::string& c = s.capital;
  const std::size_t digits_from = !c.empty() && c[0] == '-' ? 1 : 0;
  if (c.size() <= digits_from || c.size() > 11) return "капитал не число";
  for (std::size_t i = digits_from; i < c.size(); ++i) {
    if (!IsDigit(c[i])) return "капитал не число";
  }
  if (c.size() > digits_from + 1 && c[digits_from] == '0') return "капитал не число";
  const std::string& t = s.time;
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return "время игры не в виде чч:мм:сс";
  for (const int i : {0, 1, 3, 4, 6, 7}) {
    if (!IsDigit(t[static_cast<std::size_t>(i)])) return "время игры не в виде чч:мм:сс";
  }
  return std::nullopt;
}

std::string SubmissionJson(const Submission& s) {
  return "{\"name\":" + JsonString(s.name) + ",\"capital\":" + s.capital +
         ",\"time\":" + JsonString(s.time) + "}";
}

void PostSubmission(QNetworkAccessManager& network, const QUrl& server, const Submission& s,
                    QObject* context, std::function<void(const SendOutcome&)> done,
                    const SendLimits& limits) {
  QNetworkRequest request(server);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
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
    QTimer::singleShot(0, reply, &QNetworkReply::abort);
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, stop, limits] {
    state->received += reply->readAll().size();
    if (state->received > limits.max_reply_bytes) {
      stop(QStringLiteral("ответ сервера больше %1 байт").arg(limits.max_reply_bytes));
    }
  });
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
