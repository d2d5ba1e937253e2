#include "shell/update/update_check.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <exception>

#include "persistence/text_files.h"
#include "persistence/text_numbers.h"
#include "shell/update/fetch.h"
#include "shell/update/update_settings.h"

namespace kap::update {

UpdateCheck::UpdateCheck(Dialogs& dialogs, Options options, QObject* parent)
    : QObject(parent), dialogs_(dialogs), options_(std::move(options)) {
  timer6_.setInterval(1000);
  connect(&timer6_, &QTimer::timeout, this, &UpdateCheck::Timer6Timer);
}

UpdateCheck::~UpdateCheck() {
  // quit() also leaves the nested loop a download waits in; its transfer is
  // then dropped with its network manager.
  for (auto& download : downloads_) download.thread->quit();
  for (auto& download : downloads_) download.thread->wait();
}

QString UpdateCheck::ListPath() const {
  return QDir(options_.folder).filePath(kGameListFile);
}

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
  const std::optional<QUrl> server = AcceptedServer(ServerAddressText(store));
  if (requested) request_pending_ = true;
  if (server) {
    const QUrl url = ServerFile(*server, kListPath);
    const QString target = ListPath();
    FetchOptions fetch;
    fetch.timeout_ms = options_.timeout_ms;
    fetch.deadline_ms = options_.deadline_ms;
    fetch.max_bytes = options_.max_bytes;
    fetch.allow_redirect = [](const QUrl& to) { return AddressAllowed(to); };
    // The file's appearance is the signal; the outcome matters only to a
    // check the person asked for, when no list comes.
    auto result = std::make_shared<FetchResult>();
    std::unique_ptr<QThread> thread(QThread::create(
        [url, target, fetch, result] { *result = FetchToFile(url, target, fetch); }));
    thread->start(QThread::LowPriority);
    downloads_.push_back({std::move(thread), result});
    if (requested) requested_download_ = downloads_.size();
  } else if (requested) {
    requested_download_ = 0;  // nothing will come: the first poll answers
  }
  timer6_.start();
}

void UpdateCheck::AnswerFailedRequest() {
  if (!request_pending_) return;
  for (const Download& download : downloads_) {
    if (!download.thread->isFinished()) return;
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

void UpdateCheck::Timer6Timer() {
  const QString path = ListPath();
  if (!QFile::exists(path)) {
    AnswerFailedRequest();
    return;
  }
  timer6_.stop();
  const bool requested = request_pending_;
  request_pending_ = false;
  try {
    const std::vector<std::string> lines = ReadPlainLines(path.toStdString());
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
  QFile::remove(path);
  // An older release on the server is no news: the updater would refuse it.
  if (latest_release_ > installed_release_) {
    dialogs_.MessageBox(kInfoCaption, kInfoText, BoxIcon::Warning);
  } else if (requested) {
    dialogs_.MessageBox(kInfoCaption, kUpToDateText, BoxIcon::Information);
  }
}

bool UpdateCheck::WaitForDownloads(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  for (auto& download : downloads_) {
    if (!download.thread->wait(deadline)) return false;
  }
  return true;
}

}  // namespace kap::update
