// The wave files and the music in the program folder's sound/.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "assets/tests/midi_reader.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSound = fs::path(KAP_PROGRAM_DIR) / "sound";

// Reads the whole file as raw bytes, with no newline translation.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Little-endian unsigned 32-bit read at a byte offset. The top byte is widened to uint32_t before
// its shift by 24, because an unsigned char promoted to int would overflow there for values of 128
// and above. The caller keeps at + 3 inside the string.
uint32_t Le32(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8) |
         (static_cast<unsigned char>(s[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24);
}
// Little-endian 16-bit read giving 0..65535; sample reads cast it to int16_t to get the sign back.
int Le16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

struct Wave {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<double> samples;  // -1..1
  double Seconds() const { return rate ? double(samples.size()) / rate : 0; }
  double Peak() const {
    double p = 0;
    for (double v : samples) p = std::max(p, std::fabs(v));
    return p;
  }
  // Root mean square of n samples starting at index from. n is clipped to what remains, so the
  // default covers the rest of the wave, and an empty range gives 0. from must not exceed the
  // sample count.
  double Rms(size_t from = 0, size_t n = SIZE_MAX) const {
    n = std::min(n, samples.size() - from);
    double s = 0;
    for (size_t i = from; i < from + n; ++i) s += samples[i] * samples[i];
    return n ? std::sqrt(s / n) : 0;
  }
};

// Reads a RIFF WAVE strictly: the sizes in the headers must match the file.
Wave ReadWave(const fs::path& p) {
  const std::string s = Slurp(p);
  Wave w;
  // 44 bytes is the smallest file that holds the RIFF header, a 16-byte fmt chunk and a data chunk
  // header.
  if (s.size() < 44 || s.compare(0, 4, "RIFF") || s.compare(8, 4, "WAVE"))
    throw std::runtime_error("not RIFF/WAVE");
  // The RIFF size counts everything after its own 8-byte tag and size field.
  if (Le32(s, 4) != s.size() - 8) throw std::runtime_error("RIFF size does not match the file");
  // Walks the file chunk by chunk. Each chunk has an 8-byte header of tag and length, and chunks
  // other than fmt and data are skipped.
  for (size_t at = 12; at + 8 <= s.size();) {
    const uint32_t n = Le32(s, at + 4);
    if (at + 8 + n > s.size()) throw std::runtime_error("chunk runs past the end");
    if (!s.compare(at, 4, "fmt ")) {
      w.format = Le16(s, at + 8);
      w.channels = Le16(s, at + 10);
      w.rate = static_cast<int>(Le32(s, at + 12));
      w.bits = Le16(s, at + 22);
      // The byte rate must agree with the other fields: 22050 Hz, mono, 16 bits gives 22050 × 1 ×
      // 2 = 44100.
      if (Le32(s, at + 16) != uint32_t(w.rate * w.channels * w.bits / 8))
        throw std::runtime_error("byte rate");
    } else if (!s.compare(at, 4, "data")) {
      // Data is read as 16-bit samples scaled by 1/32768 into -1..1, whatever the fmt chunk says.
      // An odd last byte is dropped.
      for (size_t i = 0; i + 1 < n; i += 2)
        w.samples.push_back(int16_t(Le16(s, at + 8 + i)) / 32768.0);
    }
    // A chunk of odd length is followed by one pad byte.
    at += 8 + n + (n & 1);
  }
  return w;
}

// A wave's file name in sound/ and the shortest and longest length it may have, in seconds.
struct Expected {
  const char* file;
  double min_s, max_s;
};
// Effects are short; voices are whole sentences.
const Expected kWaves[] = {
    {"snd16.wav", 0.03, 0.3}, {"snd12.wav", 0.03, 0.2}, {"snd10.wav", 0.03, 0.2},
    {"snd15.wav", 0.2, 1.5},  {"snd13.wav", 0.2, 1.5},  {"snd7.wav", 0.2, 1.5},
    {"snd11.wav", 0.2, 1.5},  {"snd2.wav", 0.2, 1.5},   {"snd18.wav", 0.1, 1.0},
    {"snd19.wav", 0.1, 1.0},  {"snd23.wav", 0.1, 1.0},  {"oblom!.wav", 0.1, 1.0},
    {"snd22.wav", 0.2, 1.5},  {"sav.wav", 0.1, 1.0},    {"snd21.wav", 0.2, 1.5},
    {"snd8.wav", 0.05, 0.5},  {"oops!.wav", 0.3, 2.0},  {"snd20.wav", 0.3, 2.0},
    {"voice5.wav", 2.5, 9.0}, {"voice3.wav", 1.2, 6.0}, {"voice4.wav", 1.2, 6.0},
};

// Format tag 1 is uncompressed PCM.
TEST(Sounds, EveryWaveIsMonoSixteenBitPcmOfItsLength) {
  for (const Expected& e : kWaves) {
    SCOPED_TRACE(e.file);
    Wave w;
    ASSERT_NO_THROW(w = ReadWave(kSound / e.file));
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.rate, 22050);
    EXPECT_GE(w.Seconds(), e.min_s);
    EXPECT_LE(w.Seconds(), e.max_s);
  }
}

// No sound is silent, none startlingly loud, and they sit at one loudness.
TEST(Sounds, LevelsAreNormalised) {
  for (const Expected& e : kWaves) {
    SCOPED_TRACE(e.file);
    const Wave w = ReadWave(kSound / e.file);
    ASSERT_FALSE(w.samples.empty());
    EXPECT_LE(w.Peak(), 0.71);
    EXPECT_GE(w.Peak(), 0.2);
    EXPECT_GE(w.Rms(), 0.06);
    EXPECT_LE(w.Rms(), 0.17);
    // No click at the end: the last 5 ms are quiet.
    const size_t tail = static_cast<size_t>(w.rate * 0.005);
    EXPECT_LT(w.Rms(w.samples.size() - tail, tail), 0.05);
  }
}

TEST(Sounds, EachEffectIsDifferent) {
  // Whole files are compared byte for byte; insert returns false for a second identical file.
  std::set<std::string> seen;
  for (const Expected& e : kWaves)
    EXPECT_TRUE(seen.insert(Slurp(kSound / e.file)).second) << e.file;
}

// Speech comes in words: loud stretches separated by short pauses.
TEST(Sounds, VoicesAreSpeech) {
  for (const char* file : {"voice3.wav", "voice4.wav", "voice5.wav"}) {
    SCOPED_TRACE(file);
    const Wave w = ReadWave(kSound / file);
    // Windows are 20 ms, 441 samples at 22050 Hz, and a trailing part window is not looked at. A
    // burst is counted at each step from a window at RMS 0.05 or below to one above it.
    const size_t win = static_cast<size_t>(w.rate * 0.02);
    int bursts = 0;
    bool loud = false;
    for (size_t at = 0; at + win <= w.samples.size(); at += win) {
      const bool now = w.Rms(at, win) > 0.05;
      if (now && !loud) ++bursts;
      loud = now;
    }
    EXPECT_GE(bursts, 3);
  }
}

// Only the top level of sound/ is listed, by file name; the expected set is the wave table plus
// Track.mid.
TEST(Sounds, FolderHoldsExactlyTheBuildsFiles) {
  std::set<std::string> on_disk, listed;
  for (const auto& entry : fs::directory_iterator(kSound))
    on_disk.insert(entry.path().filename().string());
  std::ifstream list(KAP_SOUND_LIST);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) listed.insert(line);
  }
  std::set<std::string> table = {"Track.mid"};
  for (const Expected& e : kWaves) table.insert(e.file);
  EXPECT_EQ(on_disk, listed);
  EXPECT_EQ(listed, table);
}

// ---- Track.mid ------------------------------------------------------------

using kap::assets::testing::MidiData;
using kap::assets::testing::ReadMidi;

TEST(Music, TrackIsALoopableGeneralMidiPieceOfAMinuteOrMore) {
  MidiData d;
  ASSERT_NO_THROW(d = ReadMidi(Slurp(kSound / "Track.mid")));
  EXPECT_EQ(d.format, 1);
  EXPECT_EQ(d.unmatched, 0);
  ASSERT_FALSE(d.notes.empty());
  const double seconds = d.Seconds(d.LastTick());
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 240.0);
  // Percussion plus at least three melodic instruments.
  std::set<int> channels;
  for (const auto& n : d.notes) channels.insert(n.channel);
  EXPECT_TRUE(channels.count(9));
  // programs is keyed by channel, so this asks for program changes on at least three channels.
  EXPECT_GE(d.programs.size(), 3u);
  // Loops cleanly: music starts at once and every track ends together, on a bar line.
  long first = d.LastTick();
  for (const auto& n : d.notes) first = std::min(first, n.start);
  EXPECT_EQ(first, 0);
  // A bar here is four quarters, 4 × division ticks.
  for (long end : d.track_ends) EXPECT_EQ(end % (4L * d.division), 0);
  for (size_t i = 1; i < d.track_ends.size(); ++i) EXPECT_EQ(d.track_ends[i], d.track_ends[0]);
}

// The same way the game plays it: FluidSynth with the Debian General MIDI font.
TEST(Music, RendersThroughFluidSynthWithoutSilentStretches) {
  const char* font = "/usr/share/sounds/sf2/default-GM.sf2";
  ASSERT_TRUE(fs::exists(font)) << "timgm6mb-soundfont missing";
  // Turning off FluidSynth's warning, info and debug logging leaves only errors in the test
  // output.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = new_fluid_settings();
  const int rate = 22050;
  fluid_settings_setnum(settings, "synth.sample-rate", rate);
  // The player advances by rendered samples rather than by the wall clock, so rendering faster
  // than real time keeps the music in step.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  // Loading the font with reset set to 1 assigns its presets to the channels.
  ASSERT_NE(fluid_synth_sfload(synth, font, 1), FLUID_FAILED);
  fluid_player_t* player = new_fluid_player(synth);
  ASSERT_EQ(fluid_player_add(player, (kSound / "Track.mid").c_str()), FLUID_OK);
  ASSERT_EQ(fluid_player_play(player), FLUID_OK);
  // Room for 1024 stereo frames, left and right interleaved.
  std::vector<int16_t> block(2 * 1024);
  std::vector<double> window_rms;
  const size_t window = rate * 2;  // two seconds
  double sum = 0;
  size_t in_window = 0, frames = 0;
  // Renders until the player stops, capped at 300 s of audio (6,615,000 frames).
  while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < size_t(rate) * 300) {
    // Left samples go to even indexes and right samples to odd ones, both in the one buffer with
    // stride 2.
    fluid_synth_write_s16(synth, 1024, block.data(), 0, 2, block.data(), 1, 2);
    for (int i = 0; i < 1024; ++i) {
      // The mean of left and right, scaled into -1..1: (L + R) / 2 / 32768.
      const double v = (block[2 * i] + block[2 * i + 1]) / 65536.0;
      sum += v * v;
      // Each full 44100-frame window yields one RMS value; a final part window is dropped.
      if (++in_window == window) {
        window_rms.push_back(std::sqrt(sum / window));
        sum = 0;
        in_window = 0;
      }
    }
    frames += 1024;
  }
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  // Every two seconds of the piece sound, up to its last bar.
  const MidiData d = ReadMidi(Slurp(kSound / "Track.mid"));
  const double piece = d.Seconds(d.LastTick());
  EXPECT_GE(double(frames) / rate, piece);
  // size_t(piece / 2) truncates, so for a 75-s piece windows 0..36 are checked, covering the first
  // 74 s.
  ASSERT_GE(window_rms.size(), size_t(piece / 2));
  for (size_t i = 0; i < size_t(piece / 2); ++i)
    EXPECT_GT(window_rms[i], 0.005) << "silent around " << 2 * i << " s";
}

}  // namespace
