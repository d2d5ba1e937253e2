#pragma once

// The game's side of updating: the check at start-up or on request, which
// downloads the update list in a helper process (fetch_process.h: the
// network and TLS libraries stay out of the game), and the one-second poll
// (Timer6) that reads it and tells the user when the server's release differs.
//
// Wiring in the main window (keep one UpdateCheck for the program's life):
//   start-up, step 3, right after LoadSettings and before the first reset:
//     check.RunSchedule(calendar);   // may throw StoreError ("PeriodDate")
//   when the settings dialog returns with "UpdateNow" = 1:
//     check.StartUpdateCheck();
// A check the person asked for always answers (a newer release, none, or
// the server cannot be reached); the scheduled one speaks only of a newer
// release.
// Both open an accessor of their own on the game key, without creating it.
// The message box and the error report go through the Dialogs seam.

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <vector>

#include "bridge/game_store.h"
#include "core/seams/calendar.h"
#include "core/seams/dialogs.h"
#include "shell/update/fetch.h"

class QProcess;

namespace kap::update {

inline constexpr const char* kGameListFile = "UPDlist.txt";
inline constexpr const char* kInfoCaption = "Информация об обновлении";
inline constexpr const char* kInfoText =
    "Внимание: на сервере доступна новая версия программы Kapitalia NEW.\r"
    "Для загрузки обновлений запустите программу kapupdate.exe";
// The answers only a requested check gives.
inline constexpr const char* kUpToDateText =
    "Обновлений нет: установлена последняя версия программы Kapitalia NEW.";
inline constexpr const char* kUnreachableText =
    "Не удалось связаться с сервером обновлений. Проверьте подключение к сети и повторите "
    "запрос позже.";

struct UpdateCheckOptions {
  QString folder = ".";  // the working folder, where "UPDlist.txt" appears
  std::filesystem::path store_file = kStoreFileName;
  int timeout_ms = 60000;   // a stalled download gives up after this long
  int deadline_ms = 60000;  // and any download, however slowly it flows
  qint64 max_bytes = 64 << 10;
  // The download helper; empty: "kapitalia-fetch" in the program folder.
  QString fetch_program = {};
};

class UpdateCheck : public QObject {
 public:
  using Options = UpdateCheckOptions;

  UpdateCheck(Dialogs& dialogs, Options options, QObject* parent = nullptr);
  explicit UpdateCheck(Dialogs& dialogs, QObject* parent = nullptr)
      : UpdateCheck(dialogs, Options{}, parent) {}
  // Stops downloads still running (the helper then removes what it wrote).
  ~UpdateCheck() override;

  // The start-up schedule ("UpdatePeriod", "PeriodDate", "UpdateNow"). The
  // store must be on the game key. A missing "PeriodDate" throws StoreError.
  void RunSchedule(GameStore& store, const CalendarDate& today);
  void RunSchedule(Calendar& calendar);
  // When the settings dialog asked for a check ("UpdateNow" = 1), starts one.
  void AfterSettingsDialog(GameStore& store);
  // StartUpdateCheck: a download of the list by the helper at lower
  // priority, then Timer6 polls. The address comes from the store; the
  // helper refuses an address the rules do not accept, without sending
  // anything (the check never completes).
  // `requested`: the person asked, so the outcome is told whatever it is.
  void StartUpdateCheck(GameStore& store, bool requested = false);
  // The check the settings dialog asks for.
  void StartUpdateCheck();
  // Timer6Timer: consumes "UPDlist.txt" once it exists. Public for tests.
  void Timer6Timer();

  QTimer& Timer6() { return timer6_; }
  int LatestRelease() const { return latest_release_; }
  int InstalledRelease() const { return installed_release_; }
  int DownloadsStarted() const { return static_cast<int>(downloads_.size()); }
  // Waits for every download started so far; false on time-out (for tests).
  bool WaitForDownloads(int timeout_ms);

 private:
  struct Download {
    std::unique_ptr<QProcess> process;
    std::shared_ptr<FetchResult> result;
    std::shared_ptr<bool> ended;  // the helper has exited (or never started)
  };
  QString ListPath() const;
  // When every download has ended and the requested one failed, says so.
  void AnswerFailedRequest();

  Dialogs& dialogs_;
  Options options_;
  QTimer timer6_;
  // Kept until the check object goes: a helper ends when its download ends.
  std::vector<Download> downloads_;
  std::size_t requested_download_ = 0;  // index + 1 of the last requested one
  bool request_pending_ = false;
  int latest_release_ = 0;
  int installed_release_ = 0;
};

}  // namespace kap::update
