/*
 * Runs the game's update check: each start launches a helper process that downloads the update
 * list into the working folder, records the helper's outcome in shared objects, and starts the
 * one-second poll. The poll consumes the list once it exists, compares its second line with the
 * store's "Release" and shows a box. The schedule entry points decide from the store whether to
 * start a check at all. request_pending_ and requested_download_ tie a requested start to the
 * poll's answer, so a requested check is told "up to date" or "unreachable" as well, while a
 * scheduled one stays silent unless the release is newer or the list fails to parse.
 */
#include "shell/update/update_check.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <exception>

#include "bridge/module_binding.h"
#include "persistence/text_files.h"
#include "persistence/text_numbers.h"
#include "shell/update/fetch_process.h"
#include "shell/update/update_settings.h"

namespace kap::update {

UpdateCheck::UpdateCheck(Dialogs& dialogs, Options options, QObject* parent)
    : QObject(parent), dialogs_(dialogs), options_(std::move(options)) {
  timer6_.setInterval(1000);
  connect(&timer6_, &QTimer::timeout, this, &UpdateCheck::Timer6Timer);
}

// Every helper is told to stop before any is waited on, so they wind down together; each wait is
// bounded to 3 s, then a kill and 1 s more.
UpdateCheck::~UpdateCheck() {
  // Told to stop, a helper aborts its transfer and removes its partial file.
  for (auto& download : downloads_) {
    if (download.process->state() != QProcess::NotRunning) download.process->terminate();
  }
  for (auto& download : downloads_) {
    if (!download.process->waitForFinished(3000)) {
      download.process->kill();
      download.process->waitForFinished(1000);
    }
  }
}

QString UpdateCheck::ListPath() const {
  return QDir(options_.folder).filePath(kGameListFile);
}

// "everytime" leaves "UpdateNow" set; a weekly or monthly period sets it only while starting and
// clears it again. An unknown period starts nothing.
void UpdateCheck::RunSchedule(GameStore& store, const CalendarDate& today) {
  if (!store.HasValue("UpdatePeriod")) store.WriteText("UpdatePeriod", "everytime");
  const std::string period = store.ReadText("UpdatePeriod");
  if (period == "everytime") {
    // "UpdateNow" goes back to 0 with the game reset that ends the start-up.
    store.WriteFlag("UpdateNow", true);
    StartUpdateCheck(store);
    return;
  }
  int day = 0;
  if (period == "everyweek") {
    day = DayOfWeek(today);
  } else if (period == "everymonth") {
    day = today.day;
  } else {
    return;
  }
  // Example: "everymonth" with "PeriodDate" 13 starts on the 13th and returns on the 12th;
  // "everyweek" compares against DayOfWeek instead.
  if (store.ReadInt("PeriodDate") != day) return;
  store.WriteFlag("UpdateNow", true);
  StartUpdateCheck(store);
  store.WriteFlag("UpdateNow", false);
}

void UpdateCheck::RunSchedule(Calendar& calendar) {
  GameStore store(options_.store_file);
  store.OpenGameStore(false);
  RunSchedule(store, calendar.Today());
}

void UpdateCheck::StartUpdateCheck() {
  GameStore store(options_.store_file);
  store.OpenGameStore(false);
  StartUpdateCheck(store, true);
}

void UpdateCheck::AfterSettingsDialog(GameStore& store) {
  if (store.ReadFlag("UpdateNow")) StartUpdateCheck(store, true);
}

void UpdateCheck::StartUpdateCheck(GameStore& store, bool requested) {
  const std::string address = ServerAddressText(store);
  // Stays true until the poll answers, whether with a box or with the failure message.
  if (requested) request_pending_ = true;
  auto process = std::make_unique<QProcess>();
  const QString program = options_.fetch_program.isEmpty()
                              ? QString::fromStdString((ProgramFolder() / kFetchProgram).string())
                              : options_.fetch_program;
  process->setProgram(program);
  // In order: server address, list path on the server, local target, stall time-out, overall
  // deadline and size cap; the helper, not this code, judges the address.
  process->setArguments({QString::fromStdString(address), QString::fromLatin1(kListPath),
                         ListPath(), QString::number(options_.timeout_ms),
                         QString::number(options_.deadline_ms),
                         QString::number(options_.max_bytes)});
  process->setStandardOutputFile(QProcess::nullDevice());
  // In the background, and never outliving the game.
  process->setChildProcessModifier([] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::setpriority(PRIO_PROCESS, 0, 10);
  });
  // The file's appearance is the signal; the outcome matters only to a
  // check the person asked for, when no list comes.
  auto result = std::make_shared<FetchResult>();
  // The result and the ended flag are shared with the lambdas, so they stay valid when downloads_
  // grows and its elements move.
  auto ended = std::make_shared<bool>(false);
  QProcess* helper = process.get();
  connect(helper, &QProcess::finished, this,
          [helper, result, ended](int code, QProcess::ExitStatus status) {
            // A crash or signal counts as Interrupted; a normal exit maps its code to a failure
            // kind.
            result->failure = status == QProcess::NormalExit ? FetchFailureOf(code)
                                                             : FetchResult::Failure::Interrupted;
            result->ok = result->failure == FetchResult::Failure::None;
            // Reads standard error (chosen below), capped at kFetchMessageLimit bytes.
            result->error = QString::fromUtf8(helper->read(kFetchMessageLimit)).trimmed();
            *ended = true;
          });
  connect(helper, &QProcess::errorOccurred, this,
          [helper, result, ended](QProcess::ProcessError e) {
            // Other errors, such as a crash, are followed by finished, which records them.
            if (e != QProcess::FailedToStart) return;
            result->failure = FetchResult::Failure::Network;
            result->error = helper->errorString();
            *ended = true;
          });
  helper->setReadChannel(QProcess::StandardError);
  helper->start();
  downloads_.push_back({std::move(process), result, ended});
  // Stored as index + 1 so 0 means none; a later requested check replaces an earlier one.
  if (requested) requested_download_ = downloads_.size();
  timer6_.start();
}

// Answers only after every download has ended, not just the requested one; the helper's own text
// is shown only for a Disk failure.
void UpdateCheck::AnswerFailedRequest() {
  if (!request_pending_) return;
  for (const Download& download : downloads_) {
    if (!*download.ended) return;
  }
  timer6_.stop();
  request_pending_ = false;
  QString why;
  if (requested_download_ > 0) {
    const FetchResult& result = *downloads_[requested_download_ - 1].result;
    if (result.failure == FetchResult::Failure::Disk) why = result.error;
  }
  dialogs_.MessageBox(kInfoCaption,
                      why.isEmpty() ? std::string(kUnreachableText)
                                    : "Не удалось проверить обновления. " + why.toStdString(),
                      BoxIcon::Warning);
}

// Example: list "2.1\n6\n" with Release 5 gives the warning box; "1.9\n4\n" gives the up-to-date
// box only when requested. Without the list a scheduled check keeps polling.
void UpdateCheck::Timer6Timer() {
  const QString path = ListPath();
  if (!QFile::exists(path)) {
    AnswerFailedRequest();
    return;
  }
  // Stopped and cleared before parsing, so even a parse error ends the poll and is reported once.
  timer6_.stop();
  const bool requested = request_pending_;
  request_pending_ = false;
  try {
    const std::vector<std::string> lines = ReadPlainLines(path.toStdString());
    // A missing second line parses as an empty string, which throws.
    latest_release_ = ParseWholeNumber(lines.size() >= 2 ? lines[1] : std::string());
    GameStore store(options_.store_file);
    store.OpenGameStore(false);
    installed_release_ = store.ReadInt("Release");
    store.CloseGameStore();
  } catch (const std::exception& error) {
    // The list stays for the user to look at.
    dialogs_.ErrorBox(error.what());
    return;
  }
  // Removed only after a successful parse.
  QFile::remove(path);
  // An older release on the server is no news: the updater would refuse it.
  if (latest_release_ > installed_release_) {
    dialogs_.MessageBox(kInfoCaption, kInfoText, BoxIcon::Warning);
  } else if (requested) {
    dialogs_.MessageBox(kInfoCaption, kUpToDateText, BoxIcon::Information);
  }
}

bool UpdateCheck::WaitForDownloads(int timeout_ms) {
  // One deadline is shared by all downloads, not given to each.
  QDeadlineTimer deadline(timeout_ms);
  for (auto& download : downloads_) {
    if (*download.ended) continue;
    if (download.process->state() != QProcess::NotRunning &&
        !download.process->waitForFinished(static_cast<int>(deadline.remainingTime()))) {
      return false;
    }
    // A helper that never started has not set ended yet; processing events lets its failed-start
    // handler run.
    if (!*download.ended) QCoreApplication::processEvents();  // a start that failed
  }
  return true;
}

}  // namespace kap::update
