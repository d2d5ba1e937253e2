/*
 * Tests music through MusicSwitch over FluidMusic without an audio driver, so each test drives
 * playback itself by calling Render and reads the position in MIDI ticks. A generated two-second
 * tune lets tick positions be predicted from rendered time at about 1.04 ms a tick. Further tests
 * check failure cases that must stay silent with one log line, a run with the system audio driver
 * that must not block, and the game's own track when present. The last test checks the switch's
 * call order against ScriptTrack, which records each call as a word.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "shell/sound/music.h"
#include "shell/sound/tests/test_waves.h"

namespace kap::sound {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// A two-second tune: eight piano notes of 240 ticks at 480 ticks a quarter
// note and 120 beats a minute, so one tick lasts 1.04 ms.
std::vector<std::uint8_t> TwoSecondTune() {
  std::vector<std::uint8_t> events = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                                      0x00, 0xC0, 0x00};                         // piano
  for (std::uint8_t note : {60, 62, 64, 65, 67, 69, 71, 72}) {
    // Each note adds nine bytes to the event list, in the timing given by the comment above.
    events.insert(events.end(), {0x00, 0x90, note, 100, 0x81, 0x70, 0x80, note, 0});
  }
  events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                    0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const auto size = static_cast<std::uint32_t>(events.size());
  // The track length is written most significant byte first: a length of 90 gives 0, 0, 0, 90.
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<std::uint8_t>(size >> shift));
  file.insert(file.end(), events.begin(), events.end());
  return file;
}

// Eight notes of 240 ticks, 1920 ticks in all.
constexpr int kTuneTicks = 8 * 240;

struct Rendered {
  double rms = 0;
  int peak = 0;
};

// Counts each 882-sample block as 10 ms, so 1000 ms renders 100 blocks; rms covers every sample
// rendered and peak is the largest absolute sample.
Rendered RenderMs(FluidMusic& music, int ms) {
  std::vector<std::int16_t> block(2 * 441);
  double sum = 0;
  std::size_t count = 0;
  Rendered result;
  for (int done = 0; done < ms; done += 10) {
    music.Render(block);
    for (std::int16_t s : block) {
      sum += static_cast<double>(s) * s;
      result.peak = std::max(result.peak, std::abs(static_cast<int>(s)));
    }
    count += block.size();
  }
  result.rms = std::sqrt(sum / static_cast<double>(count));
  return result;
}

struct Music : ::testing::Test {
  Music() { WriteFile(folder.path() / "Track.mid", TwoSecondTune()); }
  // audio_driver false leaves playback to Render calls; log lines collect in lines.
  std::unique_ptr<FluidMusic> Track(std::filesystem::path file, std::filesystem::path font = {}) {
    return std::make_unique<FluidMusic>(
        FluidMusic::Options{.track = std::move(file),
                            .soundfont = std::move(font),
                            .audio_driver = false,
                            .log = [this](const std::string& line) { lines.push_back(line); }});
  }
  TempFolder folder;
  std::vector<std::string> lines;
};

TEST_F(Music, LoadsOnlyWhenFirstSwitchedOnAndPlaysAudibly) {
  // Needs a soundfont found on this machine; without one the checks below cannot pass.
  ASSERT_FALSE(FluidMusic::FindSoundfont().empty());
  MusicSwitch music(Track(folder.path() / "Track.mid"));
  // The cast holds because Track built the track as a FluidMusic.
  auto& track = static_cast<FluidMusic&>(music.Track());
  EXPECT_FALSE(track.Loaded());
  EXPECT_TRUE(music.Set(true));
  EXPECT_TRUE(track.Loaded());
  const Rendered sound = RenderMs(track, 1000);
  EXPECT_GT(sound.rms, 300);
  EXPECT_LT(sound.peak, 32000);  // the gain leaves headroom
  // 1000 ms at about 1.04 ms a tick is about 960 ticks.
  EXPECT_NEAR(track.CurrentTick(), 960, 40);
  EXPECT_EQ(track.TotalTicks(), kTuneTicks);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Music, OffPausesAndOnResumesWhereItWasPaused) {
  MusicSwitch music(Track(folder.path() / "Track.mid"));
  auto& track = static_cast<FluidMusic&>(music.Track());
  music.Set(true);
  const double playing = RenderMs(track, 500).rms;
  const int paused_at = track.CurrentTick();

  EXPECT_TRUE(music.Set(false));
  // The 200 ms rendered right after off are not measured; only the 500 ms that follow must be near
  // silent.
  RenderMs(track, 200);
  const Rendered pause = RenderMs(track, 500);
  // While paused the position must not move at all.
  EXPECT_EQ(track.CurrentTick(), paused_at);
  EXPECT_LT(pause.rms, playing / 20);
  EXPECT_FALSE(music.CheckEnd());

  EXPECT_TRUE(music.Set(true));
  const Rendered resumed = RenderMs(track, 250);
  // 250 ms of playing is about 240 ticks past the paused position.
  EXPECT_NEAR(track.CurrentTick(), paused_at + 240, 40);
  EXPECT_GT(resumed.rms, playing / 4);
}

TEST_F(Music, TheTracksEndTurnsTheSwitchOffAndOnPlaysItFromTheStart) {
  MusicSwitch music(Track(folder.path() / "Track.mid"));
  auto& track = static_cast<FluidMusic&>(music.Track());
  music.Set(true);
  // 1900 ms is about 1824 ticks, short of 1920, so the track has not ended; 300 ms more reaches
  // past it.
  RenderMs(track, 1900);
  EXPECT_FALSE(music.CheckEnd());
  RenderMs(track, 300);
  EXPECT_TRUE(track.AtEnd());
  EXPECT_TRUE(music.CheckEnd());
  EXPECT_FALSE(music.On());
  EXPECT_FALSE(music.CheckEnd());  // once

  music.Set(true);
  const Rendered again = RenderMs(track, 300);
  // About 288 ticks, counted from the start: switching on after the end rewound the track.
  EXPECT_NEAR(track.CurrentTick(), 288, 40);
  EXPECT_GT(again.rms, 300);
  // And it ends again, also after a pause in the middle.
  music.Set(false);
  music.Set(true);
  // 2000 ms from near tick 288 passes 1920, so the track must end again despite the pause.
  RenderMs(track, 2000);
  EXPECT_TRUE(music.CheckEnd()) << track.CurrentTick() << " of " << track.TotalTicks();
}

TEST_F(Music, WithoutTrackOrSoundfontTheSwitchWorksSilentlyWithOneLogLine) {
  WriteFile(folder.path() / "NotMidi.mid", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
  struct Case {
    const char* name;
    std::filesystem::path track;
    std::filesystem::path font;
  };
  for (const Case& c :
       {Case{"missing track", folder.path() / "None.mid", {}},
        Case{"not a MIDI file", folder.path() / "NotMidi.mid", {}},
        Case{"missing soundfont", folder.path() / "Track.mid", folder.path() / "none.sf2"}}) {
    SCOPED_TRACE(c.name);
    lines.clear();
    MusicSwitch music(Track(c.track, c.font));
    auto& track = static_cast<FluidMusic&>(music.Track());
    // Each Set is a change and returns true even though nothing could be loaded.
    for (bool on : {true, false, true}) EXPECT_TRUE(music.Set(on));
    music.HideToTray();
    music.RestoreFromTray();
    EXPECT_TRUE(music.On());
    EXPECT_FALSE(track.Loaded());
    EXPECT_FALSE(music.CheckEnd());
    // Nothing loaded, so every rendered sample is zero.
    EXPECT_EQ(RenderMs(track, 100).peak, 0);
    // Exactly one line per case, however often the switch was used.
    EXPECT_EQ(lines.size(), 1u);
  }
}

TEST_F(Music, TheSystemAudioDriverPlaysOrFallsSilentWithoutHoldingTheWindow) {
  // With whatever this machine has (usually no sound server on a test
  // machine), the switch answers at once and at most one line is logged.
  // The first switching on loads the soundfont; pausing and resuming must
  // not wait for the sound server (closing a stream can take it seconds).
  MusicSwitch music(std::make_unique<FluidMusic>(
      FluidMusic::Options{.track = folder.path() / "Track.mid",
                          .soundfont = {},
                          .audio_driver = true,
                          .log = [this](const std::string& line) { lines.push_back(line); }}));
  music.Set(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (bool on : {false, true, false, true}) {
    const auto start = std::chrono::steady_clock::now();
    music.Set(on);
    // Each switch must return within 500 ms whether or not a sound server answers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << on;
  }
  EXPECT_LE(lines.size(), 1u);
}

TEST_F(Music, TheGamesOwnTrackIsAudibleAndNeverClips) {
  // KAP_PROGRAM_DIR names the program folder; without the track the test is skipped.
  const std::filesystem::path game_track = KAP_PROGRAM_DIR "/sound/Track.mid";
  if (!std::filesystem::exists(game_track)) GTEST_SKIP() << "no " << game_track;
  MusicSwitch music(Track(game_track));
  auto& track = static_cast<FluidMusic&>(music.Track());
  music.Set(true);
  Rendered whole;
  int seconds = 0;
  // Renders a second at a time, stopping at the end or after 600 s.
  while (!track.AtEnd() && seconds < 600) {
    const Rendered part = RenderMs(track, 1000);
    whole.peak = std::max(whole.peak, part.peak);
    // whole.rms holds the loudest single second's rms, not that of the whole track.
    whole.rms = std::max(whole.rms, part.rms);
    ++seconds;
  }
  EXPECT_TRUE(music.CheckEnd()) << "still playing after " << seconds << " s";
  EXPECT_GT(whole.rms, 300);
  EXPECT_LT(whole.peak, 32767);
  RecordProperty("track_seconds", seconds);
  RecordProperty("peak", whole.peak);
  RecordProperty("loudest_second_rms", static_cast<int>(whole.rms));
}

// --- The switch's rules, against a track that only records ------------------

class ScriptTrack : public MusicTrack {
 public:
  // Appends the name of each call to a string the test owns; at_end is set by the test and cleared
  // by Rewind.
  explicit ScriptTrack(std::string& calls) : calls_(calls) {}
  void Play() override { calls_ += "play "; }
  void PauseOrResume() override { calls_ += "pause "; }
  void Rewind() override {
    calls_ += "rewind ";
    at_end = false;
  }
  bool AtEnd() const override { return at_end; }
  bool at_end = false;

 private:
  std::string& calls_;
};

TEST(MusicSwitchRules, EventsRunOnlyWhenTheStateChanges) {
  struct Case {
    const char* steps;  // 1 on, 0 off, h to the tray, r back, e the track ends
    const char* calls;
  };
  // For example "1ehr": on plays; the track ends; hiding while on pauses; restoring finds the end,
  // so rewinds and plays.
  for (const Case& c : {
           Case{"11", "play "},
           Case{"0", ""},
           Case{"100", "play pause "},
           Case{"hr", ""},
           Case{"1hr", "play pause play "},
           Case{"1e0", "play pause "},
           Case{"1e01", "play pause rewind play "},
           Case{"1ehr", "play pause rewind play "},
       }) {
    SCOPED_TRACE(c.steps);
    std::string calls;
    auto owned = std::make_unique<ScriptTrack>(calls);
    // A reference kept before ownership moves, so the test can still set at_end; calls is declared
    // first, so it outlives the track.
    ScriptTrack& track = *owned;
    MusicSwitch music(std::move(owned));
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case '1':
          music.Set(true);
          break;
        case '0':
          music.Set(false);
          break;
        case 'h':
          music.HideToTray();
          break;
        case 'r':
          music.RestoreFromTray();
          break;
        case 'e':
          track.at_end = true;
          break;
      }
    }
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace kap::sound
