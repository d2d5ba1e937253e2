#pragma once

#include <string>
#include <vector>

namespace kap::assets {

// A piece of music read from our score text (see assets/music/track.txt).
struct ScoreNote {
  long start;  // ticks
  long length;
  int pitch;  // MIDI note number
  int velocity;
};

struct ScoreTrack {
  std::string name;
  int channel = 0;  // 0..15, 9 is percussion
  int program = 0;  // General MIDI 0..127
  int volume = 100;
  int pan = 64;
  std::vector<ScoreNote> notes;
  long end = 0;  // ticks
};

struct Score {
  int tempo_bpm = 120;
  int beats_per_bar = 4;
  std::vector<ScoreTrack> tracks;
  long Length() const;     // ticks, the longest track
  double Seconds() const;  // playing time
};

inline constexpr int kTicksPerQuarter = 480;

// Parses the score text; throws std::runtime_error naming the line on error.
Score ParseScore(const std::string& text);

// A Standard MIDI File, format 1: a tempo track and one track per part.
std::string MidiFile(const Score& score);

}  // namespace kap::assets
