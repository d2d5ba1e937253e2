/*
 * Supplies three dialog helpers for the loan desk module. The first is a pacing whose waits keep
 * the Qt event loop turning. The second is a sound output whose SoundService is built on demand.
 * The third is a guard that turns a thrown exception into an error box.
 */
#include "modules/loandesk/dialog/dialog_seams.h"

#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <exception>

#include "shell/sound/audio_plugin.h"
#include "shell/sound/sound_service.h"

namespace kap::modules {

void VisiblePacing::PumpingDelay(int ms) {
  if (before_wait_) before_wait_();
  QEventLoop loop;
  // Waits of zero or less stay 0, and others are scaled and rounded: 1500 ms at scale 0.5 gives
  // 750, and any wait at scale 0 gives 0, which still spins the loop once.
  const int wait = ms <= 0 ? 0 : static_cast<int>(std::lround(ms * scale_));
  // The timer's context is the loop, so its quit ends exec() below.
  QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

WavePlayer::~WavePlayer() = default;

void WavePlayer::PlayEffect(std::string_view file) {
  if (!service_) {
    // A module's dialog never waits for its sounds.
    service_ = std::make_unique<sound::SoundService>(
        sound::OpenOutput(sound::PluginDevices(), sound::DefaultLog()), [](int) {},
        sound::DefaultLog(), QDir::currentPath().toStdString());
  }
  service_->PlayEffect(file);
}

bool RunGuarded(QWidget* parent, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    QMessageBox::critical(parent, QStringLiteral("Kapitalia"), QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(parent, QStringLiteral("Kapitalia"), QStringLiteral("unknown error"));
  }
  // Reached only after one of the catch blocks has shown its box.
  return false;
}

}  // namespace kap::modules
