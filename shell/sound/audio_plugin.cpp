/*
 * Loads the audio plugin library and hands out its function table. ProgramAudioPlugin loads the
 * program folder's copy once and caches either the table or the reason it failed. PluginDevices
 * and PluginMusic wrap the plugin's devices and music in objects that trigger that load only when
 * first used. Nothing here calls dlclose, so a loaded table stays valid for the program's life.
 */
#include "shell/sound/audio_plugin.h"

#include <dlfcn.h>

#include <mutex>

#include "bridge/module_binding.h"

namespace kap::sound {

const AudioPlugin* LoadAudioPlugin(const std::filesystem::path& file, std::string* why) {
  // A pipe or a link loop would hold dlopen; looked at first, as modules are.
  if (std::string problem = LibraryFileProblem(file); !problem.empty()) {
    *why = problem;
    return nullptr;
  }
  // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than at a later
  // call. RTLD_LOCAL keeps the plugin's symbols from serving libraries loaded afterwards.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    *why = error != nullptr ? error : "dlopen failed";
    return nullptr;
  }
  using Entry = const AudioPlugin* (*)();
  // A missing entry symbol gives null and is rejected below along with a bad table.
  auto entry = reinterpret_cast<Entry>(dlsym(library, kAudioPluginEntry));
  const AudioPlugin* plugin = entry != nullptr ? entry() : nullptr;
  // A size mismatch means a table laid out by another build. Both function pointers must be set
  // before callers use them.
  if (plugin == nullptr || plugin->size != sizeof(AudioPlugin) ||
      plugin->system_devices == nullptr || plugin->fluid_music == nullptr) {
    *why = file.string() + " is not this build's audio plugin";
    return nullptr;
  }
  return plugin;
}

const AudioPlugin* ProgramAudioPlugin(std::string* why) {
  // These statics with call_once make a failed load final: every later caller gets the same null
  // and the stored reason, with no retry.
  static std::once_flag once;
  static const AudioPlugin* plugin = nullptr;
  static std::string problem;
  std::call_once(once,
                 [] { plugin = LoadAudioPlugin(ProgramFolder() / kAudioPluginFile, &problem); });
  // why is written only on failure.
  if (plugin == nullptr) *why = problem;
  return plugin;
}

std::vector<DeviceOpener> PluginDevices() {
  std::vector<DeviceOpener> devices;
  // Pulse comes first, then ALSA, in the order callers are given the openers.
  for (const char* name : {"pulse", "alsa"}) {
    devices.push_back(
        {name, [kind = std::string(name)](std::string* why) -> std::unique_ptr<PcmDevice> {
           // The plugin is loaded on the first open of either device, not when the list is built.
           const AudioPlugin* plugin = ProgramAudioPlugin(why);
           if (plugin == nullptr) return nullptr;
           // The system opener of the same name is looked up on each open.
           for (const DeviceOpener& opener : plugin->system_devices()) {
             if (opener.name == kind) return opener.open(why);
           }
           *why = "not in the audio plugin";
           return nullptr;
         }});
  }
  return devices;
}

namespace {

// Stands for the plugin's track until the first Play loads it.
class PluginTrack : public MusicTrack {
 public:
  explicit PluginTrack(FluidMusic::Options options) : options_(std::move(options)) {}
  void Play() override {
    // Play loads at most once; if that load failed, every later Play does nothing.
    if (Load()) track_->Play();
  }
  void PauseOrResume() override {
    // Before a successful load, pause and rewind have no track and do nothing.
    if (track_) track_->PauseOrResume();
  }
  void Rewind() override {
    if (track_) track_->Rewind();
  }
  // Without a track the music is never at its end, so the switch is not turned off.
  bool AtEnd() const override { return track_ && track_->AtEnd(); }

 private:
  bool Load() {
    // Once tried, a failed load is not repeated, and its log line is written only once.
    if (!tried_) {
      tried_ = true;
      std::string why;
      if (const AudioPlugin* plugin = ProgramAudioPlugin(&why)) {
        track_ = plugin->fluid_music(options_);
      } else if (options_.log) {
        options_.log("no music: " + why);
      }
    }
    return track_ != nullptr;
  }

  FluidMusic::Options options_;
  bool tried_ = false;
  std::unique_ptr<MusicTrack> track_;
};

}  // namespace

// Cheap: nothing is loaded until the first Play.
std::unique_ptr<MusicTrack> PluginMusic(FluidMusic::Options options) {
  return std::make_unique<PluginTrack>(std::move(options));
}

}  // namespace kap::sound
