#pragma once

// The game's real SoundOutput. The window creates one at start-up and puts
// it into EngineServices:
//
//   kap::sound::SoundService sound(kap::sound::OpenOutput(kap::sound::SystemDevices(),
//                                                         kap::sound::DefaultLog()),
//                                  [&](int ms) { pacing.PumpingDelay(ms); });
//
// Effects start at once and cut each other off; a voice keeps the window
// alive through the pump until the file's duration has passed. Without a
// sound device everything still works, silently (one line in the log), and
// a voice still takes its time.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/seams/sound.h"
#include "shell/sound/clip.h"
#include "shell/sound/log.h"
#include "shell/sound/pcm_output.h"

namespace kap::sound {

class SoundService : public SoundOutput {
 public:
  // Waits `ms` while the window keeps handling its events (PumpingDelay).
  using Pump = std::function<void(int ms)>;

  // Files are named relative to `folder` (the program folder). Without a
  // pump a voice simply sleeps.
  SoundService(std::unique_ptr<PcmOutput> output, Pump pump, Log log = DefaultLog(),
               std::filesystem::path folder = ".");
  ~SoundService() override;

  void PlayEffect(std::string_view file) override;
  void PlayVoice(std::string_view file) override;

  // SoundOff for callers that do not check it themselves (the card room):
  // silent cuts off what plays, and later calls neither play nor wait.
  void SetSilent(bool silent);
  bool Silent() const { return silent_; }

  // A voice waits at most this long past its duration for the device to
  // take its last samples.
  static constexpr int kVoiceTailMs = 250;

 private:
  std::shared_ptr<const Clip> ClipFor(std::string_view file);

  std::unique_ptr<PcmOutput> output_;
  Pump pump_;
  Log log_;
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
  bool silent_ = false;
};

}  // namespace kap::sound
