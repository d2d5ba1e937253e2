#include "shell/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "bridge/installation.h"
#include "modules/common/module_skeleton.h"
#include "persistence/settings.h"
#include "shell/chance_worker.h"
#include "shell/resume_question.h"
#include "shell/stats_window.h"
#include "shell/store_watch.h"
#include "shell/winner_stats_button.h"

namespace kap::shell {

void ShowStartFailure(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), message,
                  QMessageBox::Ok);
  box.exec();
}

Program::Program(ModuleCaller& modules, const SoundFactory& make_sound,
                 std::unique_ptr<DisplayModeService> display_mode)
    : display_mode_(display_mode ? std::move(display_mode) : std::make_unique<FixedDisplayMode>()) {
  fitting_mode_ = std::make_unique<FittingDisplayMode>(*display_mode_, layout::kClient, [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
  });
  if (make_sound) sound_ = make_sound(pacing_);
  if (!sound_) sound_ = std::make_unique<SilentSound>();
  EngineServices services{pacing_, draws_, dice_, calendar_, *sound_, dialogs_, modules};
  game_ = std::make_unique<Game>(services, kStoreFileName);
  game_->SetMainWindow(kMainWindowId);
  game_->EnableAutosave();
  game_->AddObserver(&stats_);
}

Program::~Program() {
  pacing_.SetRefresh({});
  window_.reset();
}

bool Program::CreateMainWindow(WindowServices services) {
  // 1. The result animation and the intro picture first, then the rest of
  //    what the board draws.
  try {
    pictures_.Load(Pictures::WindowFiles());
  } catch (const MissingPicture& missing) {
    ShowStartFailure(MissingPictureMessage(missing.File()));
    return false;
  }
  // 2. The preferences (which may take over the display).
  Settings settings;
  try {
    GameStore store;
    EnsureGameKey(store);
    settings = LoadSettings(store, *fitting_mode_);
  } catch (const std::exception& e) {
    // A store that cannot be used (damaged, foreign) is named and left alone.
    ShowStartFailure(QString::fromUtf8(e.what()));
    return false;
  }
  if (services.display_mode == nullptr) services.display_mode = fitting_mode_.get();
  if (!services.show_statistics) services.show_statistics = [this] { ShowStatistics(); };
  // 3. The update schedule.
  if (services.update_schedule) services.update_schedule();
  window_ = std::make_unique<MainWindow>(*game_, pacing_, pictures_, std::move(services));
  kap::modules::MarkOwner(window_.get(), kMainWindowId);
  pacing_.SetRefresh([window = window_.get()] { window->Refresh(); });
  // At rest the publication ticks once a second; any change wakes it.
  pacing_.SetPublicationIdle([game = game_.get()] { return game->PublicationIdle(); });
  QObject::connect(window_.get(), &MainWindow::Refreshed, &pacing_, &QtPacing::WakeIfDue);
  auto* store_watch =
      new StoreWatch(QDir::current().filePath(QString::fromUtf8(kStoreFileName)), window_.get());
  QObject::connect(store_watch, &StoreWatch::Changed, &pacing_, &QtPacing::Wake);
  dialogs_.SetParent(window_.get());
  // 4. The first game reset, with the publications and clocks on.
  game_->StartUp(settings);
  window_->Refresh();
  if (settings.TakeOverWindow) {
    // Full screen is a request a window manager may not serve (or serve
    // late): a window larger than its screen is made to fit it first.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect whole = screen->geometry();
      if (window_->width() > whole.width() || window_->height() > whole.height()) {
        window_->setGeometry(whole);
      }
    }
    window_->showFullScreen();
  } else {
    FitOnScreen(*window_, layout::kClient);
    window_->show();
  }
  auto* chances = new ChanceWorker(
      *game_, stats_, QCoreApplication::applicationDirPath() + QStringLiteral("/kapitalia-chances"),
      window_.get());
  chances_ = chances;
  auto* winner_button =
      new WinnerStatsButton(*game_, window_->Board(), [this] { ShowStatistics(); });
  // Both follow the game at the window's refreshes: no timers of their own.
  QObject::connect(window_.get(), &MainWindow::Refreshed, chances, &ChanceWorker::Poll);
  QObject::connect(window_.get(), &MainWindow::Refreshed, winner_button,
                   &WinnerStatsButton::Follow);
  OfferToResume(window_.get(), *game_);
  return true;
}

void Program::ShowStatistics() {
  if (!stats_window_) {
    auto* window = new StatsWindow(*game_, stats_, window_.get());
    if (auto* worker = qobject_cast<ChanceWorker*>(chances_.data())) {
      window->SetChances(worker->Chances());
      QObject::connect(worker, &ChanceWorker::ChancesChanged, window,
                       [window, worker] { window->SetChances(worker->Chances()); });
    }
    stats_window_ = window;
  }
  stats_window_->show();
  stats_window_->raise();
  stats_window_->activateWindow();
}

}  // namespace kap::shell
