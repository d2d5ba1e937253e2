// The score text and the MIDI file written from it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/gen/score.h"
#include "assets/tests/midi_reader.h"

namespace {

using kap::assets::kTicksPerQuarter;
using kap::assets::MidiFile;
using kap::assets::ParseScore;
using kap::assets::Score;

// The riff lasts an eighth, a dotted eighth and a sixteenth rest, three eighths in all. So the
// track is a half-note chord (2 quarters), the riff twice (3 quarters) and a dotted half (3
// quarters): 8 quarters, which at tempo 100 is 4.8 seconds.
TEST(Score, NotesChordsRestsAndPatternsLandOnTheirTicks) {
  const Score s = ParseScore(
      "tempo 100\n"
      "pattern riff\n  C4:8 D4:8. | R:16\nend\n"
      "track Lead channel 2 program 11 velocity 80\n"
      "  [C4,E4,G4]:2 play riff x2 A4^:2.\n");
  ASSERT_EQ(s.tracks.size(), 1u);
  const auto& t = s.tracks[0];
  EXPECT_EQ(t.channel, 2);
  EXPECT_EQ(t.program, 11);
  // Three chord notes, the riff's two notes played twice, and the closing A4.
  ASSERT_EQ(t.notes.size(), 3u + 4u + 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.notes[i].start, 0);
  EXPECT_EQ(t.notes[0].pitch, 60);
  EXPECT_EQ(t.notes[2].pitch, 67);
  const long half = 2 * kTicksPerQuarter, eighth = kTicksPerQuarter / 2;
  EXPECT_EQ(t.notes[3].start, half);                                         // C4:8
  EXPECT_EQ(t.notes[4].start, half + eighth);                                // D4:8.
  // The second riff starts three eighths after the first: an eighth, then a dotted eighth's one
  // and a half, then the sixteenth rest's half.
  EXPECT_EQ(t.notes[5].start, half + 2 * eighth + eighth / 2 + eighth / 2);  // after the rest
  EXPECT_EQ(t.notes[7].pitch, 69);
  // The ^ mark lifts this note above the track's velocity of 80.
  EXPECT_EQ(t.notes[7].velocity, 100);  // accented
  EXPECT_EQ(t.end, 8L * kTicksPerQuarter);
  EXPECT_DOUBLE_EQ(s.Seconds(), 8 * 60.0 / 100);
}

// Each bad text must throw std::runtime_error whose message contains the given words; a text that
// parses counts as a failure.
TEST(Score, MistakesAreReportedWithTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"track A\n  C4:3\n", "line 2"},
      {"track A\n  H4:4\n", "line 2"},
      {"track A\n  C:4\n", "line 2"},
      {"track A\n  play nothing\n", "unknown pattern"},
      {"C4:4\n", "before any track"},
      {"pattern p\n C4:4\n", "no end"},
      {"track A channel 16\n", "out of range"},
      {"track A\n C4:1\ntrack B\n C4:2\n", "track B"},
      {"track A\n C4:2\n", "bar line"},
      {"tempo 500\n", "tempo"},
      {"# nothing\n", "no tracks"},
  };
  for (const auto& c : cases) {
    try {
      ParseScore(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.text << " gave: " << e.what();
    }
  }
}

// At tempo 120 a quarter lasts 0.5 s, stored as 500000 microseconds. Two C5 quarters and a
// half-note chord fill four quarters, 2.0 s, and so do the drums. Channel 9 gets no program
// change, and the file declares one track more than the score's two.
TEST(Score, MidiFileCarriesTheNotesTempoAndInstruments) {
  const Score s = ParseScore(
      "tempo 120\n"
      "track Tune channel 0 program 73\n  C5:4 C5:4 [E5,G5]:2\n"
      "track Drums channel 9\n  n36:2 n38:2\n");
  const auto d = kap::assets::testing::ReadMidi(MidiFile(s));
  EXPECT_EQ(d.format, 1);
  EXPECT_EQ(d.division, kTicksPerQuarter);
  EXPECT_EQ(d.declared_tracks, 3);
  EXPECT_EQ(d.unmatched, 0);
  ASSERT_EQ(d.notes.size(), 6u);
  EXPECT_EQ(d.programs.at(0), 73);
  EXPECT_EQ(d.programs.count(9), 0u);
  ASSERT_EQ(d.tempos.size(), 1u);
  EXPECT_EQ(d.tempos[0].second, 500000);
  // The repeated C5 is heard twice: the first ends before the second begins.
  std::vector<kap::assets::testing::MidiNote> c5;
  for (const auto& n : d.notes) {
    if (n.pitch == 72) c5.push_back(n);
  }
  ASSERT_EQ(c5.size(), 2u);
  EXPECT_LT(c5[0].end, c5[1].start + 1);
  EXPECT_EQ(c5[1].start, kTicksPerQuarter);
  EXPECT_DOUBLE_EQ(d.Seconds(d.LastTick()), 2.0);
}

}  // namespace
