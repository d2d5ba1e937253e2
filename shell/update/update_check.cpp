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
  for (auto& thread : threads_) thread->quit();
  for (auto& thread : threads_) thread->wait();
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
  StartUpdateCheck(store);
}

void UpdateCheck::AfterSettingsDialog(GameStore& store) {
  if (store.ReadFlag("UpdateNow")) StartUpdateCheck(store);
}

void UpdateCheck::StartUpdateCheck(GameStore& store) {
  const std::optional<QUrl> server = AcceptedServer(ServerAddressText(store));
  if (server) {
    const QUrl url = ServerFile(*server, kListPath);
    const QString target = ListPath();
    FetchOptions fetch;
    fetch.timeout_ms = options_.timeout_ms;
    // The outcome is ignored: the file's appearance is the only signal.
    std::unique_ptr<QThread> thread(
        QThread::create([url, target, fetch] { FetchToFile(url, target, fetch); }));
    thread->start(QThread::LowPriority);
    threads_.push_back(std::move(thread));
  }
  timer6_.start();
}

void UpdateCheck::Timer6Timer() {
  const QString path = ListPath();
  if (!QFile::exists(path)) return;
  timer6_.stop();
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
  if (installed_release_ != latest_release_) {
    dialogs_.MessageBox(kInfoCaption, kInfoText, BoxIcon::Warning);
  }
}

bool UpdateCheck::WaitForDownloads(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  for (auto& thread : threads_) {
    if (!thread->wait(deadline)) return false;
  }
  return true;
}

}  // namespace kap::update
