// The game program: splash, then the main window, until the window quits
// the process with exit code 4.
#include <malloc.h>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bridge/module_binding.h"
#include "shell/program.h"
#include "shell/splash.h"

#ifdef KAP_HAVE_PLATFORM
#include "shell/platform/desktop_display_mode.h"
#include "shell/platform/instance_lock.h"
#include "shell/platform/shell_open.h"
#include "shell/platform/termination_guard.h"
#include "shell/platform/translations.h"
#else
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#endif
#ifdef KAP_HAVE_INSTALL
#include "shell/install/working_folder.h"
#endif
#ifdef KAP_HAVE_UPDATE
#include "shell/update/update_check.h"
#endif
#ifdef KAP_HAVE_SOUND
#include "shell/sound/audio_plugin.h"
#include "shell/sound/music.h"
#include "shell/sound/sound_service.h"
#endif

namespace {

using namespace kap;
using namespace kap::shell;

[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

#ifndef KAP_HAVE_PLATFORM
constexpr const char* kSite = "https://kapitalia.example.org";
void OpenFile(const QString& file) {
  const QUrl url = file.contains(QLatin1String("://"))
                       ? QUrl(file)
                       : QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  QDesktopServices::openUrl(url);
}
#endif

WindowServices DesktopServices(Program& program) {
  WindowServices s;
#ifdef KAP_HAVE_SOUND
  // Nothing of the music is loaded before it is first switched on.
  static kap::sound::MusicSwitch music([] {
    kap::sound::FluidMusic::Options options;
    options.track = "sound/Track.mid";
    return kap::sound::PluginMusic(std::move(options));
  }());
  s.music = [](bool on) { music.Set(on); };
  s.music_hide = [] { music.HideToTray(); };
  s.music_restore = [] { music.RestoreFromTray(); };
  s.music_ended = [] { return music.CheckEnd(); };
#endif
  s.exit_process = [](int code) { EndProcess(code); };
#ifdef KAP_HAVE_UPDATE
  // The update check: the schedule at start-up, and a check now when the
  // settings dialog asks for one; its one-second list poll is its own timer.
  static kap::update::UpdateCheck check(program.MessageBoxes());
  s.update_schedule = [&program] {
    try {
      check.RunSchedule(program.Clock());
    } catch (const std::exception& e) {
      program.MessageBoxes().ErrorBox(e.what());
    }
  };
  s.start_update_check = [] { check.StartUpdateCheck(); };
#endif
#ifdef KAP_HAVE_PLATFORM
  auto* desktop = dynamic_cast<platform::DesktopDisplayMode*>(&program.DisplayMode());
  if (desktop != nullptr) s.restore_desktop = [desktop] { desktop->RestoreDesktop(); };
  s.open_with_shell = [](const QString& file) {
    if (platform::OpenWithShell(file)) return;
    // No browser or no file: say so, with the address or path to open by hand.
    QMessageBox box(QMessageBox::Warning, platform::CannotOpenCaption(),
                    platform::CannotOpenText(file), QMessageBox::Ok, QApplication::activeWindow());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
  };
  s.help_file = platform::HelpFile();
  s.site_address = QString::fromUtf8(platform::kProjectAddress);
  s.launch_multiplayer = [] { return platform::LaunchMultiplayer(); };
  s.multiplayer_caption = platform::MultiplayerInfoCaption();
  s.multiplayer_text = platform::MultiplayerInfoText();
#else
  (void)program;
  s.open_with_shell = OpenFile;
  s.site_address = QString::fromUtf8(kSite);
  s.launch_multiplayer = [] { return false; };
  s.multiplayer_caption = QStringLiteral("Информация о тестировании нового модуля программы");
  s.multiplayer_text =
      QStringLiteral("Компонент для игры 3-4-х игроков не установлен. Адрес сайта программы: ") +
      QString::fromUtf8(kSite);
#endif
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks (pictures decoded for one drawing, the splash) always come
  // from their own mappings and go back to the system when freed. glibc
  // would otherwise raise this threshold after the first such free and
  // keep later ones in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  // The program ends only by quitting (exit code 4) or by a signal: not when
  // its last visible window, a box over the window hidden in the tray, closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // Every file is named relative to the working folder: the program folder,
  // or the player's own folder for an installed game.
#ifdef KAP_HAVE_INSTALL
  const PreparedFolder folder = PrepareWorkingFolder();
  if (!folder.ok()) {
    ShowStartFailure(folder.error);
    return 1;
  }
#else
  QDir::setCurrent(QCoreApplication::applicationDirPath());
#endif
#ifdef KAP_HAVE_PLATFORM
  platform::InstallRussianTranslations(app);
#else
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (translator->load(QStringLiteral("qt_ru"), folder) ||
      translator->load(QStringLiteral("qtbase_ru"), folder)) {
    QCoreApplication::installTranslator(translator);
  }
#endif

#ifdef KAP_HAVE_PLATFORM
  // One game per working folder, decided before anything touches the store.
  platform::InstanceLock::Attempt single = platform::InstanceLock::Take(QDir::currentPath());
  if (single.outcome == platform::InstanceLock::Outcome::HeldByAnother) {
    if (!platform::InstanceLock::AskToShow(QDir::currentPath())) {
      QMessageBox box(QMessageBox::Information, QString::fromUtf8(kApplicationTitle),
                      platform::AlreadyRunningText(), QMessageBox::Ok);
      box.exec();
    }
    return 0;
  }
  // A lock file that cannot be made (a read-only folder) does not stop the
  // game; the store reports such a folder itself.
  if (single.outcome == platform::InstanceLock::Outcome::Unusable) {
    std::fprintf(stderr, "kapitalia: no single-copy lock: %s\n", qPrintable(single.error));
  }
#endif

  // Every module is bound before any window opens.
  std::optional<BoundModules> modules;
  try {
    modules = BoundModules::Bind(ProgramFolder(), kModules);
  } catch (const ModuleBindError& e) {
    ShowStartFailure(QString::fromUtf8(e.what()));
    return 1;
  }
  // Read as an image: a pixmap loaded from a file would also stay in Qt's
  // pixmap cache after the splash is gone.
  QImage logo_image;
  if (!logo_image.load(QString::fromUtf8(kLogoFile))) {
    ShowStartFailure(MissingPictureMessage(QString::fromUtf8(kLogoFile)));
    return 1;
  }

  std::unique_ptr<DisplayModeService> display_mode;
#ifdef KAP_HAVE_PLATFORM
  display_mode = platform::CreateDesktopDisplayMode();
#endif
  Program::SoundFactory make_sound;
#ifdef KAP_HAVE_SOUND
  make_sound = [](QtPacing& pacing) -> std::unique_ptr<SoundOutput> {
    return std::make_unique<kap::sound::SoundService>(
        kap::sound::OpenOutput(kap::sound::PluginDevices(), kap::sound::DefaultLog()),
        [&pacing](int ms) { pacing.PumpingDelay(ms); });
  };
#endif
  // The program's parts refer to each other; it lives until the process ends.
  Program* program = nullptr;
  try {
    program = new Program(*modules, make_sound, std::move(display_mode));
  } catch (const std::exception& e) {
    ShowStartFailure(QString::fromUtf8(e.what()));
    return 1;
  }
#ifdef KAP_HAVE_PLATFORM
  // Ended by a signal: the desktop gets its mode back first.
  auto* desktop = dynamic_cast<platform::DesktopDisplayMode*>(&program->DisplayMode());
  new platform::TerminationGuard(
      [desktop, program] {
        program->GetGame().SaveBeforeClosing();
        if (desktop != nullptr) desktop->RestoreDesktop();
      },
      &app);
#endif

  // The splash frees itself and its pictures once it is over.
  QPixmap logo = QPixmap::fromImage(std::move(logo_image));
  auto* splash = new LogoType(logo, [program] {
    if (!program->CreateMainWindow(DesktopServices(*program))) EndProcess(1);
  });
  splash->setAttribute(Qt::WA_DeleteOnClose);
  logo = QPixmap();
#ifdef KAP_HAVE_PLATFORM
  if (single.lock) {
    single.lock->OnShowRequest([program] {
      if (program->Window() != nullptr) program->Window()->BringToFront();
    });
  }
#endif
  splash->show();
  // Never through static destructors: the music's threads may still run,
  // and destroying them running aborts the process.
  EndProcess(app.exec());
}
