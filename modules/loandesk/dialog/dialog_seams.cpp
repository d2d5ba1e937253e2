#include "modules/loandesk/dialog/dialog_seams.h"

#include <QAudioDevice>
#include <QDir>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <exception>

namespace kap::modules {

void VisiblePacing::PumpingDelay(int ms) {
  if (before_wait_) before_wait_();
  QEventLoop loop;
  const int wait = ms <= 0 ? 0 : static_cast<int>(std::lround(ms * scale_));
  QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

void WavePlayer::PlayEffect(std::string_view file) {
  if (has_output_ < 0) has_output_ = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
  if (has_output_ == 0) return;
  const std::string name(file);
  QSoundEffect*& effect = effects_[name];
  if (effect == nullptr) {
    effect = new QSoundEffect(this);
    effect->setSource(
        QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(name))));
  }
  // A new start cuts the same sound still playing, as the game's effects do.
  effect->stop();
  effect->play();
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
  return false;
}

}  // namespace kap::modules
