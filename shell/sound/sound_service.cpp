#include "shell/sound/sound_service.h"

#include <chrono>
#include <thread>

namespace kap::sound {
namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

SoundService::SoundService(std::unique_ptr<PcmOutput> output, Pump pump, Log log,
                           std::filesystem::path folder)
    : output_(std::move(output)),
      pump_(std::move(pump)),
      log_(std::move(log)),
      folder_(std::move(folder)) {
  if (!pump_) pump_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

SoundService::~SoundService() = default;

std::shared_ptr<const Clip> SoundService::ClipFor(std::string_view file) {
  if (auto known = clips_.find(file); known != clips_.end()) return known->second;
  std::string error;
  std::shared_ptr<const Clip> clip;
  if (auto loaded = LoadWave(folder_ / std::filesystem::path(file), &error)) {
    clip = std::make_shared<const Clip>(std::move(*loaded));
  } else {
    // As the desktop would, play the default sound; the player is not told.
    log_(std::string(file) + ": " + error + ", playing the default sound");
    clip = std::shared_ptr<const Clip>(&FallbackClip(), [](const Clip*) {});
  }
  clips_.emplace(std::string(file), clip);
  return clip;
}

void SoundService::PlayEffect(std::string_view file) {
  if (silent_) return;
  output_->Start(ClipFor(file));
}

void SoundService::PlayVoice(std::string_view file) {
  if (silent_) return;
  std::shared_ptr<const Clip> clip = ClipFor(file);
  const Clock::time_point start = Clock::now();
  output_->Start(clip);
  // The file's duration bounds the wait, whatever the device reports: a
  // missing or stalled device must not hold the game, nor shorten a voice.
  const int duration = clip->DurationMs();
  for (int left = duration; left > 0; left = duration - MsSince(start)) pump_(left);
  while (output_->Busy() && MsSince(start) < duration + kVoiceTailMs) pump_(10);
}

void SoundService::SetSilent(bool silent) {
  silent_ = silent;
  if (silent) output_->Stop();
}

}  // namespace kap::sound
