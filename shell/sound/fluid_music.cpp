// FluidSynth as the media player of the background music. The player runs
// on the synthesiser's sample clock, so it advances only while sound is
// rendered (by the audio driver's thread, or by Render() without one).

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

#include "shell/sound/music.h"

namespace kap::sound {
namespace {

// FluidSynth writes its complaints to stderr; keep the last one for our own
// single log line instead.
std::mutex last_error_mutex;
std::string last_error;

void KeepMessage(int level, const char* message, void*) {
  if (level > FLUID_WARN || message == nullptr) return;
  std::lock_guard lock(last_error_mutex);
  last_error = message;
}

std::string TakeLastError() {
  std::lock_guard lock(last_error_mutex);
  std::string message;
  message.swap(last_error);
  return message;
}

void CaptureFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, &KeepMessage, nullptr);
    }
  });
}

bool IsFile(const std::filesystem::path& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

}  // namespace

FluidMusic::FluidMusic(Options options) : options_(std::move(options)) {}

FluidMusic::~FluidMusic() {
  Unload();
}

std::filesystem::path FluidMusic::FindSoundfont() {
  CaptureFluidLog();
  std::filesystem::path found;
  if (fluid_settings_t* settings = new_fluid_settings()) {
    char* name = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &name) == FLUID_OK &&
        name != nullptr) {
      found = name;
      fluid_free(name);
    }
    delete_fluid_settings(settings);
  }
  if (IsFile(found)) return found;
  for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3"}) {
    const std::filesystem::path preferred = std::filesystem::path(folder) / "default-GM.sf2";
    if (IsFile(preferred)) return preferred;
    std::error_code ec;
    std::vector<std::filesystem::path> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const auto ext = entry.path().extension();
      if ((ext == ".sf2" || ext == ".sf3") && IsFile(entry.path())) fonts.push_back(entry.path());
    }
    if (!fonts.empty()) return *std::min_element(fonts.begin(), fonts.end());
  }
  return {};
}

bool FluidMusic::Load() {
  tried_ = true;
  CaptureFluidLog();
  auto fail = [&](const std::string& why) {
    Unload();
    options_.log("music: " + why + "; the music switch works without sound");
    return false;
  };
  const std::string track = options_.track.string();
  if (!IsFile(options_.track)) return fail(track + ": no such file");
  if (!fluid_is_midifile(track.c_str())) return fail(track + ": not a MIDI file");
  const std::filesystem::path font =
      options_.soundfont.empty() ? FindSoundfont() : options_.soundfont;
  if (!IsFile(font)) return fail("no General MIDI soundfont found");

  settings_ = new_fluid_settings();
  if (settings_ == nullptr) return fail("FluidSynth could not start");
  fluid_settings_setnum(settings_, "synth.gain", options_.gain);
  fluid_settings_setnum(settings_, "synth.sample-rate", 44100.0);
  // Music needs no low latency: each period costs a wake-up and a write to
  // the sound server (64 frames cost 11% of a core, 1024 2%, 4096 0.5%).
  // The player runs on the synthesiser's sample clock, so its notes keep
  // their timing whatever the period.
  fluid_settings_setint(settings_, "audio.period-size", 4096);
  fluid_settings_setint(settings_, "audio.periods", 2);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) return fail("FluidSynth could not start: " + TakeLastError());
  if (fluid_synth_sfload(synth_, font.string().c_str(), 1) == FLUID_FAILED) {
    return fail(font.string() + ": " + TakeLastError());
  }
  player_ = new_fluid_player(synth_);
  if (player_ == nullptr || fluid_player_add(player_, track.c_str()) != FLUID_OK) {
    return fail(track + ": " + TakeLastError());
  }
  if (options_.audio_driver) {
    std::string reasons;
    if (!OpenDriver(&reasons)) return fail("no audio output (" + reasons + ")");
  }
  return true;
}

int FluidMusic::RenderForDriver(void* data, int len, int, float*[], int nout, float* out[]) {
  auto* self = static_cast<FluidMusic*>(data);
  for (int i = 0; i < nout; ++i) std::fill(out[i], out[i] + len, 0.0f);
  // A driver still closing after a pause may call once more while the next
  // one starts: the synthesiser renders for one of them at a time.
  std::lock_guard lock(self->render_mutex_);
  if (!self->rendering_.load() || nout < 2) return FLUID_OK;
  float* effects[4] = {out[0], out[1], out[0], out[1]};  // reverb and chorus into the mix
  return fluid_synth_process(self->synth_, len, 4, effects, nout, out);
}

bool FluidMusic::OpenDriver(std::string* reasons) {
  for (const char* driver : {"pulseaudio", "alsa"}) {
    fluid_settings_setstr(settings_, "audio.driver", driver);
    driver_ = new_fluid_audio_driver2(settings_, &FluidMusic::RenderForDriver, this);
    if (driver_ != nullptr) return true;
    *reasons += std::string(reasons->empty() ? "" : "; ") + driver + ": " + TakeLastError();
  }
  return false;
}

void FluidMusic::EnsureDriver() {
  if (!options_.audio_driver || driver_ != nullptr) return;
  std::string reasons;
  if (!OpenDriver(&reasons) && !driver_lost_) {
    driver_lost_ = true;
    options_.log("music: the audio output did not open again (" + reasons +
                 "); the music switch works without sound");
  }
}

void FluidMusic::CloseDriverLater() {
  if (driver_ == nullptr) return;
  // Closing waits until the sound server has taken the driver's last
  // buffer, which a server with a long latency makes seconds: not on the
  // user-interface thread, and not waiting for an earlier closing either.
  std::erase_if(closers_, [](Closer& closer) {
    if (!closer.done->load()) return false;
    closer.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  closers_.push_back({std::thread([driver = driver_, done] {
                        delete_fluid_audio_driver(driver);
                        *done = true;
                      }),
                      done});
  driver_ = nullptr;
}

void FluidMusic::Unload() {
  // The drivers' threads render the synthesiser and run the player: they
  // go first.
  if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
  driver_ = nullptr;
  for (Closer& closer : closers_) closer.thread.join();
  closers_.clear();
  if (player_ != nullptr) delete_fluid_player(player_);
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
  player_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
}

void FluidMusic::Play() {
  if (!tried_) Load();
  if (player_ == nullptr) return;
  if (fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) return;
  EnsureDriver();
  fluid_player_play(player_);
  rendering_ = true;
  state_ = State::Playing;
}

void FluidMusic::PauseOrResume() {
  if (player_ == nullptr) return;
  if (state_ == State::Playing) {
    // Stopping keeps the position; the sounds still ringing are cut.
    fluid_player_stop(player_);
    fluid_player_join(player_);
    fluid_synth_all_sounds_off(synth_, -1);
    // Paused, the driver would still wake up to play silence: it closes
    // until the music resumes.
    rendering_ = false;
    CloseDriverLater();
    state_ = State::Paused;
  } else if (state_ == State::Paused) {
    EnsureDriver();
    fluid_player_play(player_);
    rendering_ = true;
    state_ = State::Playing;
  }
}

void FluidMusic::Rewind() {
  if (player_ == nullptr) return;
  const bool playing = fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
  if (playing) fluid_player_stop(player_);
  // A finished player loads the file again by itself when it is played;
  // the seek also drops the position a pause at the end left behind.
  fluid_player_seek(player_, 0);
  if (playing) fluid_player_play(player_);
}

int FluidMusic::CurrentTick() const {
  return player_ == nullptr ? 0 : fluid_player_get_current_tick(player_);
}

int FluidMusic::TotalTicks() const {
  return player_ == nullptr ? 0 : fluid_player_get_total_ticks(player_);
}

bool FluidMusic::AtEnd() const {
  // The player reports "done" well after the last note has faded; the
  // position reaching the track's length is the end that counts.
  const int total = TotalTicks();
  return total > 0 && CurrentTick() >= total;
}

void FluidMusic::Render(std::span<std::int16_t> stereo) {
  if (synth_ == nullptr || options_.audio_driver) {
    std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
    return;
  }
  const int frames = static_cast<int>(stereo.size() / 2);
  fluid_synth_write_s16(synth_, frames, stereo.data(), 0, 2, stereo.data(), 1, 2);
}

}  // namespace kap::sound
