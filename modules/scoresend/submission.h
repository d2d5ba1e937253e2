#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QObject;

namespace kap::scores {

// The new record as the game hands it over ("NameSend", "KapitalSend",
// "TimeSend").
struct Submission {
  std::string name;
  std::string capital;  // decimal whole number
  std::string time;     // game clock "hh:mm:ss"
};

// Why the record cannot be sent as it is (nullopt when it can).
std::optional<std::string> SubmissionProblem(const Submission& s);

// The request body: {"name":"…","capital":123,"time":"01:02:03"}.
std::string SubmissionJson(const Submission& s);

// Bounds of one exchange with the records server, whose answer may be
// hostile: only its status matters, so its body is capped and dropped.
struct SendLimits {
  qint64 max_reply_bytes = 16 << 10;
  int deadline_ms = 30000;  // for the whole exchange
  int silence_ms = 15000;   // without any data flowing
};

struct SendOutcome {
  bool ok = false;
  int status = 0;  // the HTTP status, 0 when none came
  QString error;   // why not, when there is no status to name
};

// POSTs the record to `server` as JSON and calls `done` once, on this
// thread, when the exchange has ended (not when `context` has gone). No
// redirect is followed: the checked address is the only one ever contacted.
void PostSubmission(QNetworkAccessManager& network, const QUrl& server, const Submission& s,
                    QObject* context, std::function<void(const SendOutcome&)> done,
                    const SendLimits& limits = {});

}  // namespace kap::scores
