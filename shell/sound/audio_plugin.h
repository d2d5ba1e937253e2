#pragma once

// The audio libraries (PulseAudio, ALSA, FluidSynth and all they pull in)
// live in a plugin of their own, "kapitalia-audio.so" beside the program,
// loaded on the first sound or the first music: a game at rest, or played
// without sound, maps none of them. The window and the modules ask for the
// devices and the music here; the plugin's code is in system_devices.cpp and
// fluid_music.cpp.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/sound/music.h"
#include "shell/sound/pcm_output.h"

namespace kap::sound {

inline constexpr const char* kAudioPluginFile = "kapitalia-audio.so";
inline constexpr const char* kAudioPluginEntry = "kap_audio_plugin";

// What the plugin gives. Built with the program from the same sources, so
// C++ types cross; `size` catches a plugin left from another build.
struct AudioPlugin {
  std::size_t size = sizeof(AudioPlugin);
  std::vector<DeviceOpener> (*system_devices)() = nullptr;
  std::unique_ptr<MusicTrack> (*fluid_music)(FluidMusic::Options options) = nullptr;
};

// Loads `file` (never unloaded); nullptr and why when it cannot be.
const AudioPlugin* LoadAudioPlugin(const std::filesystem::path& file, std::string* why);
// The program folder's plugin, loaded once whichever thread asks first.
const AudioPlugin* ProgramAudioPlugin(std::string* why);

// Pulse, then ALSA's default device, as SystemDevices() gives them, each
// loading the program's plugin when it is first opened.
std::vector<DeviceOpener> PluginDevices();
// The background music through the program's plugin, loaded on first Play;
// without the plugin the switch works in silence (one log line).
std::unique_ptr<MusicTrack> PluginMusic(FluidMusic::Options options);

}  // namespace kap::sound
