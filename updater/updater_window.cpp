/*
 * Builds and runs the updater window: a fixed-size tool window whose five buttons check for,
 * download, start, open the website and exit. A check fetches the release list into a private
 * temporary folder. It reads the server's version and release from the list's first two lines,
 * shows the remaining lines as notes with the package size, and enables download only when the
 * server release is newer than the installed one. A download fetches the package with progress,
 * then a detached signature, and checks the signature and the release statement it carries against
 * the release keys; only then is start enabled. Each network wait pumps a nested event loop, so
 * `busy_` blocks re-entry and `closing_` is checked after every wait, since `closeEvent` may run
 * meanwhile.
 */
#include "updater/updater_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <climits>

#include "core/money.h"
#include "persistence/cp1251.h"
#include "persistence/package_file.h"
#include "persistence/text_files.h"
#include "persistence/text_numbers.h"
#include "shell/update/fetch.h"
#include "shell/update/release_statement.h"
#include "shell/update/update_settings.h"

namespace kap::updater {
namespace {

constexpr const char* kConnectionCaption = "Ошибка соединения";
constexpr const char* kCheckFailedText =
    "Возникла ошибка при проверке на наличие обновлений\n\rПопробуйте повторить запрос еще раз.";
constexpr const char* kDownloadFailedText =
    "Возникла ошибка при загрузке обновления! Попробуйте позже.";

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

void Place(QWidget* widget, const assets::Zone& zone) {
  widget->setGeometry(zone.x, zone.y, zone.width, zone.height);
}

QToolButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint,
                        int index) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QString::fromUtf8(text));
  button->setToolTip(QString::fromUtf8(hint));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // With kWidth 495 and kButtonWidth 83 the gap is (495 - 40 - 415) / 4 = 10, so the five buttons
  // start at x 20, 113, 206, 299 and 392, and the last ends at 475, leaving the same 20-pixel
  // margin as the left side.
  const int gap = (kWidth - 40 - 5 * Layout::kButtonWidth) / 4;
  button->setGeometry(20 + index * (Layout::kButtonWidth + gap), Layout::kButtonsTop,
                      Layout::kButtonWidth, Layout::kButtonHeight);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const assets::Zone& rect) {
  // The placeholder stays until the store or the list supplies a value.
  auto* label = new QLabel(QString::fromUtf8("нет данных"), parent);
  label->setObjectName(name);
  // The server's words are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  Place(label, rect);
  return label;
}

}  // namespace

UpdaterWindow::UpdaterWindow(UpdaterServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // A tool window does not end the program when it closes unless told to.
  setAttribute(Qt::WA_QuitOnClose, true);
  setFixedSize(kWidth, kHeight);

  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setCursor(Qt::PointingHandCursor);
  Place(Image2, Layout::kLogo);
  // Clicks on the banner reach eventFilter, which opens the maker's site.
  Image2->installEventFilter(this);
  RxLabel4 = MakeLabel(this, "RxLabel4", Layout::kInstalled);
  RxLabel6 = MakeLabel(this, "RxLabel6", Layout::kServer);
  RxLabel8 = MakeLabel(this, "RxLabel8", Layout::kStatus);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Place(Memo1, Layout::kNotes);
  ProgressCyl1 = new QProgressBar(this);
  ProgressCyl1->setObjectName("ProgressCyl1");
  ProgressCyl1->setRange(0, 100);
  ProgressCyl1->setValue(0);
  ProgressCyl1->setTextVisible(true);
  ProgressCyl1->setAlignment(Qt::AlignCenter);
  Place(ProgressCyl1, Layout::kProgress);
  SpeedButton2 =
      MakeButton(this, "SpeedButton2", "Проверить", "Проверить на наличие обновления", 0);
  SpeedButton1 = MakeButton(this, "SpeedButton1", "Загрузить", "Загрузить обновление", 1);
  SpeedButton3 = MakeButton(this, "SpeedButton3", "Установить", "Установить обновления", 2);
  SpeedButton4 = MakeButton(this, "SpeedButton4", "Сайт", "Переход на сайт Kapitalia", 3);
  SpeedButton5 = MakeButton(this, "SpeedButton5", "Выход", "Выход", 4);
  connect(SpeedButton2, &QToolButton::clicked, this, &UpdaterWindow::Button1Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &UpdaterWindow::Button2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &UpdaterWindow::Button3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &UpdaterWindow::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &UpdaterWindow::SpeedButton5Click);

  // If the picture fails to load, paintEvent fills a plain colour instead.
  background_.load(kBackground);
  // Centres on the primary screen's free area; with no primary screen the window keeps Qt's
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // FormCreate sets text and enabled state on the controls, so it must run after they are built.
  FormCreate();
}

UpdaterWindow::~UpdaterWindow() = default;

void UpdaterWindow::FormCreate() {
  // A folder of our own (mode 0700, unpredictable name) instead of fixed
  // names in the shared temporary folder.
  const QString root = services_.temp_root.isEmpty() ? QDir::tempPath() : services_.temp_root;
  // The XXXXXX part becomes a unique name; if the folder cannot be made, package_path_ stays empty
  // and both check and download skip fetching.
  private_dir_.emplace(QDir(root).filePath("kapupdate-XXXXXX"));
  if (private_dir_->isValid()) package_path_ = private_dir_->filePath(kPackageName);
  // Download and start stay off until a check and a verified download turn them on.
  SpeedButton1->setEnabled(false);
  SpeedButton3->setEnabled(false);

  store_ = std::make_unique<GameStore>(services_.store_file);
  store_->OpenGameStore(true);
  const std::string version = store_->ReadText("Version");
  // A store without a Release value counts as release 0, so any positive server release is newer.
  installed_release_ = store_->HasValue("Release") ? store_->ReadInt("Release") : 0;
  RxLabel4->setText(Text(version) + " Update: " + QString::number(installed_release_));

  // When the address is refused, server_ stays empty and ServerUrl returns an empty QUrl; fetches
  // are then skipped.
  server_ = update::AcceptedServer(update::ServerAddressText(*store_));
  keys_ = services_.release_keys.empty() ? update::BuiltInReleaseKeys() : services_.release_keys;
  if (!server_) qWarning("kapupdate: the update server's address is refused");
}

QUrl UpdaterWindow::ServerUrl(const char* path) const {
  return server_ ? update::ServerFile(*server_, path) : QUrl();
}

// Runs a nested event loop for ms milliseconds so the window repaints and takes clicks, including
// close; callers must check closing_ afterwards because closeEvent may have reset store_
// meanwhile.
void UpdaterWindow::PumpingDelay(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void UpdaterWindow::Button1Click() {
  if (busy_ || closing_) return;
  busy_ = true;
  // Idle clears busy_ on every return path below.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};
  RxLabel8->setText(QString::fromUtf8("Ждите..."));
  SpeedButton2->setEnabled(false);
  // A 1 ms pump lets the wait text and the disabled button paint before the blocking fetch.
  PumpingDelay(1);
  if (closing_) return;

  // The window keeps painting and taking clicks ("Выход" among them) while
  // the list arrives; the other buttons are off meanwhile.
  if (server_ && !package_path_.isEmpty()) {
    // The result is only logged; whether the list file exists afterwards decides success below.
    const update::FetchResult result = update::FetchToFile(
        ServerUrl(update::kListPath), ListPath(),
        FetchOptionsFor(services_.limits.list_bytes, services_.limits.list_deadline_ms));
    if (!result.ok) qWarning("kapupdate: list: %s", qPrintable(result.error));
  }
  // Cleared so closeEvent does not abort a reply that has finished.
  transfer_ = nullptr;
  if (closing_) return;
  PumpingDelay(100);
  if (closing_) return;
  // On failure the check button comes back so the user can retry.
  if (package_path_.isEmpty() || !QFile::exists(ListPath())) {
    services_.dialogs->MessageBox(kConnectionCaption, kCheckFailedText, BoxIcon::Warning);
    RxLabel8->clear();
    SpeedButton2->setEnabled(true);
    return;
  }

  std::vector<std::string> notes;
  try {
    // The first line is the server version, the second its release number, the rest are notes; for
    // lines "2.0", "15", "Fixes" the label reads "2.0 Update: 15" and the notes are just "Fixes".
    notes = ReadPlainLines(ListPath().toStdString());
    server_version_ = notes.size() > 0 ? notes[0] : std::string();
    const std::string release = notes.size() > 1 ? notes[1] : std::string();
    RxLabel6->setText(Text(server_version_) + " Update: " + Text(release));
    server_release_ = ParseWholeNumber(release);
    // min keeps a list shorter than two lines from erasing past its end.
    notes.erase(notes.begin(), notes.begin() + std::min<std::size_t>(2, notes.size()));
    std::string rest;
    for (const std::string& line : notes) rest += line + "\r\n";
    // The list file is rewritten with only the notes, CR LF separated and CP1251 encoded.
    WriteFileAtomically(ListPath().toStdString(), Utf8ToCp1251(rest));
  } catch (const std::exception& error) {
    services_.dialogs->ErrorBox(error.what());
    return;
  }

  const qint64 size =
      update::UrlContentLength(ServerUrl(update::kPackagePath), services_.limits.silence_ms);
  if (closing_) return;
  QStringList lines;
  for (const std::string& line : notes) lines << Text(line);
  Memo1->setPlainText(lines.join('\n'));
  // DivRoundHalfEven rounds the byte count to kilobytes: 1536 bytes shows 2, and 2560 bytes (2.5)
  // also shows 2.
  RxLabel8->setText(QString::number(DivRoundHalfEven(size, 1024)) + " " + QString::fromUtf8("Кб"));

  // An older release would be refused after its download: not offered.
  if (server_release_ <= installed_release_) {
    QFont font = RxLabel8->font();
    font.setPointSize(14);
    RxLabel8->setFont(font);
    RxLabel8->setText(QString::fromUtf8("Обновление не требуется"));
    return;
  }
  PumpingDelay(100);
  if (closing_) return;
  QFile::remove(ListPath());
  SpeedButton1->setEnabled(true);
}

// silence_ms limits time without data, deadline_ms the whole transfer and max_bytes its size.
// Redirects are followed only to addresses AddressAllowed accepts, and the started callback
// records the reply in transfer_ so closeEvent can abort it.
update::FetchOptions UpdaterWindow::FetchOptionsFor(qint64 max_bytes, int deadline_ms) {
  update::FetchOptions options;
  options.timeout_ms = services_.limits.silence_ms;
  options.deadline_ms = deadline_ms;
  options.max_bytes = max_bytes;
  options.allow_redirect = [](const QUrl& to) { return update::AddressAllowed(to); };
  options.started = [this](QNetworkReply* reply) { transfer_ = reply; };
  return options;
}

void UpdaterWindow::Button2Click() {
  if (busy_ || closing_) return;
  busy_ = true;
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};
  SpeedButton1->setEnabled(false);
  // Cleared first so start cannot run a file that the new download is replacing.
  verified_ = false;
  update::FetchResult result;
  if (server_ && !package_path_.isEmpty()) {
    update::FetchOptions options =
        FetchOptionsFor(services_.limits.package_bytes, services_.limits.package_deadline_ms);
    options.require_length = true;
    // Each progress report from the fetch goes straight to the progress bar.
    options.progress = [this](qint64 total, qint64 received) { HTTPGet1Progress(total, received); };
    result = update::FetchToFile(ServerUrl(update::kPackagePath), package_path_, options);
  }
  transfer_ = nullptr;
  if (closing_) return;
  if (result.ok) {
    HTTPGet1DoneFile(package_path_, result.size);
  } else {
    qWarning("kapupdate: package: %s", qPrintable(result.error));
    // A full disk is named, with the file: trying later will not help.
    HTTPGet1Error(result.failure == update::FetchResult::Failure::Disk ? result.error : QString());
  }
}

void UpdaterWindow::HTTPGet1Progress(qint64 total, qint64 received) {
  // An unknown total leaves the bar as it was.
  if (total <= 0) return;
  // The bar counts in int: scale very large packages down.
  const qint64 scale = total / INT_MAX + 1;
  ProgressCyl1->setMaximum(static_cast<int>(total / scale));
  // received is clamped to total so the value never passes the maximum; when they meet, the
  // completion text replaces the percentage.
  ProgressCyl1->setValue(static_cast<int>(std::min(received, total) / scale));
  ProgressCyl1->setFormat(ProgressCyl1->value() == ProgressCyl1->maximum()
                              ? QString::fromUtf8("Загрузка завершена!")
                              : QString("%p%"));
}

std::string UpdaterWindow::VerifyPackage() {
  // The signature is fetched into the same private folder, beside the package.
  const QString signature_path = package_path_ + ".minisig";
  const update::FetchResult fetched = update::FetchToFile(
      ServerUrl(update::kSignaturePath), signature_path,
      FetchOptionsFor(services_.limits.signature_bytes, services_.limits.list_deadline_ms));
  transfer_ = nullptr;
  if (!fetched.ok) return "signature: " + fetched.error.toStdString();
  try {
    const update::Prehash hash = update::HashPackageFile(package_path_.toStdString());
    const std::string signature = ReadFileBytes(signature_path.toStdString());
    // This starting reason is what an empty key list returns.
    std::string refused = "no release key";
    for (const update::PublicKey& key : keys_) {
      std::string comment;
      refused = update::VerifyPrehashed(key, hash, signature, &comment);
      // The first key that verifies decides: its trusted comment must parse as a release statement
      // and match the expected file, version, release, size and installed release. Later keys are
      // not tried, and if none verifies, the last key's reason is returned.
      if (!refused.empty()) continue;
      const std::optional<update::ReleaseStatement> statement = update::ParseStatement(comment);
      if (!statement) return "the signature does not say which release it is for";
      update::ReleaseExpectation expected;
      // The expected file name is the last path segment of the package's server path.
      expected.file = QUrl(QString::fromLatin1(update::kPackagePath)).fileName().toStdString();
      expected.version = server_version_;
      expected.release = server_release_;
      // The size is taken from the hashed file itself rather than from the fetch result.
      expected.size = hash.size;
      expected.installed = installed_release_;
      return update::CheckStatement(*statement, expected);
    }
    return refused;
  } catch (const std::exception& error) {
    return error.what();
  }
}

void UpdaterWindow::HTTPGet1DoneFile(const QString& file, qint64 size) {
  Q_UNUSED(size);
  const std::string refused = VerifyPackage();
  // The signature fetch pumps events, so the window may have closed meanwhile.
  if (closing_) return;
  if (!refused.empty()) {
    qWarning("kapupdate: package refused: %s", refused.c_str());
    // A refusal is reported like a failed download and turns download back on.
    HTTPGet1Error();
    return;
  }
  // Runnable by its owner only, and only once its signature holds.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  verified_ = true;
  SpeedButton1->setEnabled(false);
  SpeedButton3->setEnabled(true);
}

void UpdaterWindow::HTTPGet1Error(const QString& reason) {
  services_.dialogs->MessageBox(
      kConnectionCaption,
      reason.isEmpty() ? std::string(kDownloadFailedText)
                       : std::string(kDownloadFailedText) + "\n" + reason.toStdString(),
      BoxIcon::Warning);
  SpeedButton1->setEnabled(true);
}

void UpdaterWindow::Button3Click() {
  // Only a package that passed VerifyPackage in this session can be started.
  if (!verified_) return;
  if (services_.start_package) {
    services_.start_package(package_path_);
  } else {
    // Without a start_package service the package runs as a detached program in the current
    // folder.
    QProcess::startDetached(package_path_, {}, QDir::currentPath());
  }
  // Start is turned off once the package has been launched.
  SpeedButton3->setEnabled(false);
}

void UpdaterWindow::SpeedButton4Click() {
  if (services_.open_url) services_.open_url(QUrl(update::kRulesPage));
}

void UpdaterWindow::RxGIFAnimator1Click() {
  if (services_.open_url) services_.open_url(QUrl(update::kMakerSite));
}

void UpdaterWindow::SpeedButton5Click() {
  // Removing the package before close; the QTemporaryDir removes its folder when the window is
  // destroyed.
  if (!package_path_.isEmpty()) QFile::remove(package_path_);
  close();
}

void UpdaterWindow::closeEvent(QCloseEvent* event) {
  // A transfer still running ends here; its handler then returns quietly.
  closing_ = true;
  // Aborting makes the pending fetch return, and the handler waiting on it sees closing_ and
  // returns.
  if (transfer_) transfer_->abort();
  // The store is closed here rather than at destruction.
  store_.reset();
  event->accept();
  // The program ends with its window, even from inside a running download.
  if (services_.quit) services_.quit();
}

bool UpdaterWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on the banner is taken; every other event goes on to QWidget.
  if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    RxGIFAnimator1Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void UpdaterWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // This fallback colour is used when the background picture could not be loaded.
  if (background_.isNull()) {
    painter.fillRect(rect(), QColor(0xE8, 0xE4, 0xD8));
  } else {
    painter.drawPixmap(rect(), background_);
  }
  QWidget::paintEvent(event);
}

}  // namespace kap::updater
