#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/seams/pacing.h"
#include "core/seams/sound.h"

class QWidget;

namespace kap::sound {
class SoundService;
}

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

// Wave files from the working folder through the game's own output (its
// audio plugin, opened on the first sound): a new sound cuts off the one
// playing, as the game's effects do. Without an audio output it plays
// nothing, with one log line.
class WavePlayer : public QObject, public SoundOutput {
 public:
  explicit WavePlayer(QObject* parent = nullptr);
  ~WavePlayer() override;
  void PlayEffect(std::string_view file) override;
  // The modules have no voices; a voice is played as an effect.
  void PlayVoice(std::string_view file) override { PlayEffect(file); }

 private:
  std::unique_ptr<sound::SoundService> service_;  // made on the first sound
};

// Runs one handler's work on a model. No exception may cross Qt's event loop,
// so a failure (a store error) is shown in an error box here and reported as
// false; the dialog then closes.
bool RunGuarded(QWidget* parent, const std::function<void()>& action);

}  // namespace kap::modules
