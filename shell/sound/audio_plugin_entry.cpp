// The entry of "kapitalia-audio.so": the code that needs the audio libraries.
#include "shell/sound/audio_plugin.h"

extern "C" __attribute__((visibility("default"))) const kap::sound::AudioPlugin*
kap_audio_plugin() {
  static const kap::sound::AudioPlugin plugin{
      sizeof(kap::sound::AudioPlugin), &kap::sound::SystemDevices,
      [](kap::sound::FluidMusic::Options options) -> std::unique_ptr<kap::sound::MusicTrack> {
        return std::make_unique<kap::sound::FluidMusic>(std::move(options));
      }};
  return &plugin;
}
