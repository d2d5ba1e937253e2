#pragma once

// The background music and its switch (RxSwitch1). The window owns one
// MusicSwitch over a FluidMusic for "sound/Track.mid", made by the audio
// plugin on the first Play (audio_plugin.h):
//
//   kap::sound::MusicSwitch music(kap::sound::PluginMusic(
//       kap::sound::FluidMusic::Options{.track = "sound/Track.mid"}));
//   switch clicked           -> music.Set(checked)  (and the game's SetMusicSwitch)
//   window to / from tray    -> music.HideToTray() / music.RestoreFromTray()
//   every 100 ms publication -> if (music.CheckEnd()) { uncheck the switch; game off }
//
// Nothing is loaded until the music is first switched on. A missing track,
// soundfont, audio device or plugin leaves the switch working without sound
// (one line in the log). Everything here runs on the user-interface thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "shell/sound/log.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

namespace kap::sound {

// A music track with the controls of the media player the switch drives.
class MusicTrack {
 public:
  virtual ~MusicTrack() = default;
  // Plays from the current position; does nothing while playing.
  virtual void Play() = 0;
  // The media player's one pause operation: pauses a playing track and
  // resumes a paused one; a track that never started stays as it is.
  virtual void PauseOrResume() = 0;
  // Back to the start, keeping the state (playing or not).
  virtual void Rewind() = 0;
  // The position has reached the track's real end.
  virtual bool AtEnd() const = 0;
};

// The switch's rules: its events run only when its state changes, whether
// a click or code sets it.
class MusicSwitch {
 public:
  explicit MusicSwitch(std::unique_ptr<MusicTrack> track);
  ~MusicSwitch();

  bool On() const { return on_; }
  // On plays from where the music was paused (from the start when the track
  // stands at its end); off pauses. Returns whether the state changed.
  bool Set(bool on);
  // The window going to the tray pauses the music and coming back plays it
  // again, both only while the switch is on.
  void HideToTray();
  void RestoreFromTray();
  // The end test of the 100 ms figure publication: a track at its end turns
  // the switch off (which pauses it). Returns true when it did.
  bool CheckEnd();

  MusicTrack& Track() { return *track_; }

 private:
  std::unique_ptr<MusicTrack> track_;
  bool on_ = false;
};

// A MIDI file played by FluidSynth with a General MIDI soundfont.
class FluidMusic : public MusicTrack {
 public:
  struct Options {
    std::filesystem::path track;
    // Empty: FluidSynth's synth.default-soundfont, then the first General
    // MIDI soundfont in /usr/share/sounds/sf2 and /usr/share/sounds/sf3.
    std::filesystem::path soundfont;
    // False: no audio driver; the owner renders the sound with Render()
    // (tests, or an output of its own).
    bool audio_driver = true;
    // The game's track then peaks near -8 dBFS and sits about 6 dB under
    // the effects: clear of clipping, and background.
    double gain = 0.5;
    Log log = DefaultLog();
  };

  explicit FluidMusic(Options options);
  ~FluidMusic() override;
  FluidMusic(const FluidMusic&) = delete;
  FluidMusic& operator=(const FluidMusic&) = delete;

  void Play() override;
  void PauseOrResume() override;
  void Rewind() override;
  bool AtEnd() const override;

  // Loaded: the synthesiser, soundfont and track are in memory and sound
  // can be made (with or without an audio driver).
  bool Loaded() const { return player_ != nullptr; }
  bool Playing() const { return state_ == State::Playing; }
  int CurrentTick() const;
  int TotalTicks() const;
  // Renders interleaved stereo frames (only without an audio driver).
  void Render(std::span<std::int16_t> stereo);

  static std::filesystem::path FindSoundfont();

 private:
  enum class State { Idle, Playing, Paused };
  bool Load();  // first Play only
  void Unload();
  bool OpenDriver(std::string* reasons);
  void EnsureDriver();
  void CloseDriverLater();
  static int RenderForDriver(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

  Options options_;
  bool tried_ = false;
  bool driver_lost_ = false;
  std::atomic<bool> rendering_{false};  // read by the drivers' threads
  std::mutex render_mutex_;
  struct Closer {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Closer> closers_;  // drivers of earlier pauses, closing
  State state_ = State::Idle;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_player_t* player_ = nullptr;
  _fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace kap::sound
