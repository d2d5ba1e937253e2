#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "core/seams/pacing.h"
#include "core/seams/sound.h"

class QSoundEffect;
class QWidget;

namespace kap::modules {

// The models' waits inside a dialog: the dialog is refreshed first so every
// step is seen, then a local event loop runs until a single-shot timer fires,
// so input, painting and the main window's timers go on meanwhile. `scale`
// shortens the waits (tests run with 0).
class VisiblePacing : public Pacing {
 public:
  explicit VisiblePacing(double scale = 1.0) : scale_(scale) {}
  void SetBeforeWait(std::function<void()> refresh) { before_wait_ = std::move(refresh); }

  void PumpingDelay(int ms) override;
  // The module models keep no timers of their own; these only record.
  void StartTimer(TimerId timer, int) override { running_[static_cast<int>(timer)] = true; }
  void StopTimer(TimerId timer) override { running_[static_cast<int>(timer)] = false; }
  bool TimerRunning(TimerId timer) const override { return running_[static_cast<int>(timer)]; }
  void SetTimerSink(TimerSink*) override {}

 private:
  double scale_;
  std::function<void()> before_wait_;
  std::array<bool, kTimerCount> running_{};
};

// Wave files from the program folder through QSoundEffect. Without an audio
// output it plays nothing, silently.
class WavePlayer : public QObject, public SoundOutput {
 public:
  explicit WavePlayer(QObject* parent = nullptr);
  void PlayEffect(std::string_view file) override;
  // The modules have no voices; a voice is played as an effect.
  void PlayVoice(std::string_view file) override { PlayEffect(file); }

 private:
  int has_output_ = -1;  // asked on the first sound
  std::map<std::string, QSoundEffect*> effects_;
};

// Runs one handler's work on a model. No exception may cross Qt's event loop,
// so a failure (a store error) is shown in an error box here and reported as
// false; the dialog then closes.
bool RunGuarded(QWidget* parent, const std::function<void()>& action);

}  // namespace kap::modules
