/*
 * Checks a record before it is sent and turns it into the JSON body. It also carries the outcome
 * between the helper and the dialog as two lines of text: SenderReply writes them in the helper,
 * and FromSenderReply reads them in the dialog.
 */
#include "modules/scoresend/submission.h"

#include <cstdio>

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
  // An optional leading minus, then digits only, at most 11 characters in all, with no leading
  // zero: "-5" and "0" pass, while "0031" and "1e9" do not.
  const std::size_t digits_from = !c.empty() && c[0] == '-' ? 1 : 0;
  if (c.size() <= digits_from || c.size() > 11) return "капитал не число";
  for (std::size_t i = digits_from; i < c.size(); ++i) {
    if (!IsDigit(c[i])) return "капитал не число";
  }
  if (c.size() > digits_from + 1 && c[digits_from] == '0') return "капитал не число";
  const std::string& t = s.time;
  // Only the shape is checked, so "99:99:99" passes.
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return "время игры не в виде чч:мм:сс";
  for (const int i : {0, 1, 3, 4, 6, 7}) {
    if (!IsDigit(t[static_cast<std::size_t>(i)])) return "время игры не в виде чч:мм:сс";
  }
  return std::nullopt;
}

std::string SubmissionJson(const Submission& s) {
  // The capital goes in unquoted as a JSON number, which relies on SubmissionProblem having
  // accepted it.
  return "{\"name\":" + JsonString(s.name) + ",\"capital\":" + s.capital +
         ",\"time\":" + JsonString(s.time) + "}";
}

std::string SenderReply(const SendOutcome& outcome) {
  std::string error = outcome.error.toStdString();
  for (char& c : error) {
    // Line breaks are flattened so the error stays on the second line.
    if (c == '\n' || c == '\r') c = ' ';
  }
  return std::to_string(outcome.status) + "\n" + error + "\n";
}

SendOutcome FromSenderReply(const QByteArray& reply, int exit_code) {
  SendOutcome outcome;
  const QList<QByteArray> lines = reply.left(kSenderReplyLimit).split('\n');
  bool number = false;
  const int status = lines.value(0).trimmed().toInt(&number);
  // A status outside 100–999 counts as none. Success needs both exit code 0 and a 2xx status:
  // "201\n\n" with exit 0 is ok, but "200" with exit 1 is not.
  outcome.status = number && status >= 100 && status <= 999 ? status : 0;
  outcome.error = QString::fromUtf8(lines.value(1).trimmed());
  outcome.ok = exit_code == 0 && outcome.status >= 200 && outcome.status < 300;
  if (!outcome.ok && outcome.status == 0 && outcome.error.isEmpty()) {
    outcome.error = QStringLiteral("программа отправки завершилась с кодом %1").arg(exit_code);
  }
  return outcome;
}

}  // namespace kap::scores
