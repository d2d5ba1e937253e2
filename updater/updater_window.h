#pragma once

// The updater's one window: shows the installed and the newest release,
// fetches the list, the package and its signature into a private folder, and
// starts the package once its signature holds.

#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "assets/layout.h"
#include "bridge/game_store.h"
#include "core/seams/dialogs.h"
#include "shell/update/fetch.h"
#include "shell/update/signature.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace kap::updater {

inline constexpr const char* kCaption = "Обновление Kapitalia NEW";
inline constexpr int kWidth = 495;
inline constexpr int kHeight = 577;
inline constexpr const char* kBackground = "imgs/updater.png";
inline constexpr const char* kPackageName = "kpupd20.exe";

// Where the controls sit on the background picture, which carries the
// captions of the three rows and of the notes (assets/layout.h).
// The value part of a caption's row.
constexpr assets::Zone ValueZone(const assets::Zone& row) {
  return {assets::kUpdaterValueX, row.y, row.x + row.width - assets::kUpdaterValueX, row.height};
}

struct Layout {
  using Zone = assets::Zone;
  static constexpr Zone kLogo{0, 0, kWidth, 82};  // Image2: the banner
  static constexpr Zone kInstalled = ValueZone(assets::kUpdaterInstalledRow);
  static constexpr Zone kServer = ValueZone(assets::kUpdaterServerRow);
  static constexpr Zone kStatus = ValueZone(assets::kUpdaterStatusRow);
  static constexpr Zone kNotes{20, assets::kUpdaterNotesTop, 455, 250};
  static constexpr Zone kProgress{20, 448, 455, 28};
  static constexpr int kButtonsTop = 490;
  static constexpr int kButtonWidth = 83;
  static constexpr int kButtonHeight = 60;
};

// How much each download may bring and how long it may take in all.
struct DownloadLimits {
  qint64 list_bytes = 64 << 10;
  qint64 signature_bytes = 4 << 10;
  qint64 package_bytes = qint64{200} << 20;
  int list_deadline_ms = 60000;
  int package_deadline_ms = 30 * 60000;
  int silence_ms = 60000;  // without any data flowing
};

struct UpdaterServices {
  Dialogs* dialogs = nullptr;
  // The system shell: web pages.
  std::function<void(const QUrl&)> open_url;
  // Starts the verified package; by default directly, as a program.
  std::function<bool(const QString&)> start_package;
  // Ends the program once the window has closed.
  std::function<void()> quit;
  std::filesystem::path store_file = kStoreFileName;
  QString temp_root;  // the private folder is made here; default the system's
  // Keys a release may be signed with; empty: the built-in ones. Never
  // taken from the store.
  std::vector<update::PublicKey> release_keys;
  DownloadLimits limits;
};

class UpdaterWindow : public QWidget {
 public:
  explicit UpdaterWindow(UpdaterServices services, QWidget* parent = nullptr);
  ~UpdaterWindow() override;

  // Event handlers, named as wired in the window.
  void Button1Click();  // check
  void Button2Click();  // download
  void Button3Click();  // start the package
  void SpeedButton4Click();
  void RxGIFAnimator1Click();
  void SpeedButton5Click();  // exit
  void HTTPGet1Progress(qint64 total, qint64 received);
  void HTTPGet1DoneFile(const QString& file, qint64 size);
  void HTTPGet1Error(const QString& reason = {});

  QString PackagePath() const { return package_path_; }
  QString ListPath() const { return package_path_ + "UPDlist"; }
  int InstalledRelease() const { return installed_release_; }
  int ServerRelease() const { return server_release_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void PumpingDelay(int ms);
  QUrl ServerUrl(const char* path) const;
  update::FetchOptions FetchOptionsFor(qint64 max_bytes, int deadline_ms);
  // Checks the downloaded package against its detached signature and what
  // the signature says it is for; empty when both hold, else why not.
  std::string VerifyPackage();

  UpdaterServices services_;
  std::optional<QTemporaryDir> private_dir_;
  QString package_path_;
  std::unique_ptr<GameStore> store_;
  std::optional<QUrl> server_;
  std::vector<update::PublicKey> keys_;
  int installed_release_ = 0;
  int server_release_ = 0;
  std::string server_version_;
  bool closing_ = false;
  bool busy_ = false;      // a check or a download is running (nested loops re-enter)
  bool verified_ = false;  // the package on disk passed its signature check
  QPointer<QNetworkReply> transfer_;
  QPixmap background_;

  QLabel* RxLabel4;
  QLabel* RxLabel6;
  QLabel* RxLabel8;
  QPlainTextEdit* Memo1;
  QProgressBar* ProgressCyl1;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  QToolButton* SpeedButton5;
  QLabel* Image2;
};

}  // namespace kap::updater
