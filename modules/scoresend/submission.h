#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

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

// The record is sent by the helper "kapitalia-send" beside the module, so
// the network library never loads into the game:
//   kapitalia-send SERVER NAME CAPITAL TIME
// It prints the exchange's outcome (SenderReply) and exits with 0 when the
// server took the record.
inline constexpr const char* kSendProgram = "kapitalia-send";
inline constexpr int kSenderReplyLimit = 4096;
std::string SenderReply(const SendOutcome& outcome);
// The outcome from the helper's reply (at most kSenderReplyLimit bytes read)
// and its exit code.
SendOutcome FromSenderReply(const QByteArray& reply, int exit_code);

}  // namespace kap::scores
