// kapitalia-send: sends one new record to the records server for the
// record dialog (submission.h), in a process of its own.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QUrl>
#include <cstdio>

#include "modules/scoresend/submission_transfer.h"
#include "modules/setupbox/preferences.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace kap::scores;
  if (argc != 5) {
    std::fprintf(stderr, "usage: kapitalia-send SERVER NAME CAPITAL TIME\n");
    return 64;
  }
  const std::string server = argv[1];
  const Submission record{argv[2], argv[3], argv[4]};
  // Judged again here: the helper contacts nothing the dialog would refuse.
  SendOutcome outcome;
  if (const auto why = kap::setup::AddressProblem(server)) {
    outcome.error = QString::fromStdString(*why);
  } else if (const auto bad = SubmissionProblem(record)) {
    outcome.error = QString::fromStdString(*bad);
  } else {
    QNetworkAccessManager network;
    PostSubmission(network, QUrl(QString::fromStdString(server)), record, &app,
                   [&](const SendOutcome& done) {
                     outcome = done;
                     QCoreApplication::quit();
                   });
    QCoreApplication::exec();
  }
  std::fputs(SenderReply(outcome).c_str(), stdout);
  return outcome.ok ? 0 : 1;
}
