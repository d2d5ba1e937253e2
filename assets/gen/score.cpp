/*
 * Reads the score text line by line into tracks of timed notes, then writes those tracks out as a
 * Standard MIDI File. ParseScore keeps a pattern table, a pointer to the current track and a
 * default velocity, and feeds each note token through one play step that appends notes and
 * advances the track's end tick. Once the last line is read, every track must end on the same bar
 * line. MidiFile then builds a header chunk, a tempo track ending at Score::Length(), and one
 * track chunk per ScoreTrack, whose note-on and note-off events are sorted by tick. Any error
 * throws std::runtime_error naming the score line.
 */
#include "assets/gen/score.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kap::assets {
namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("score line " + std::to_string(line) + ": " + what);
}

// A whole number written in the score.
int Int(const std::string& s, int line) {
  // used stays 0 when stoi throws, so a word with no digits and a word with trailing characters
  // both end in the same error below.
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != s.size()) Fail(line, "not a number '" + s + "'");
  return v;
}

// "C4" = 60, "F#3", "Bb5"; percussion as "n36".
int Pitch(const std::string& s, int line) {
  // A leading 'n' gives a raw note number, so "n36" yields 36 with no range check here.
  if (s.size() >= 2 && s[0] == 'n') return Int(s.substr(1), line);
  static const std::map<char, int> kSteps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
  const auto step = kSteps.find(s.empty() ? '?' : s[0]);
  if (step == kSteps.end()) Fail(line, "bad pitch '" + s + "'");
  size_t i = 1;
  int pitch = step->second;
  // Each '#' raises the step by one semitone and each 'b' lowers it by one, so "Bb5" gives 11 - 1
  // = 10.
  for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) pitch += s[i] == '#' ? 1 : -1;
  if (i >= s.size()) Fail(line, "no octave in '" + s + "'");
  const int octave = Int(s.substr(i), line);
  // Octave 4 starts at 60: "C4" = 0 + 5 * 12 = 60, "F#3" = 6 + 48 = 54, "Bb5" = 10 + 72 = 82.
  pitch += (octave + 1) * 12;
  if (pitch < 0 || pitch > 127) Fail(line, "pitch out of range '" + s + "'");
  return pitch;
}

// "4" quarter, "8." dotted eighth, "2" half, "1" whole.
long Duration(const std::string& s, int line) {
  const bool dotted = !s.empty() && s.back() == '.';
  const int d = std::atoi(s.c_str());
  if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) Fail(line, "bad duration '" + s + "'");
  // The value counts notes per whole: "4" gives 480 * 4 / 4 = 480 ticks, "16" gives 120, and "8."
  // gives 240 * 3 / 2 = 360.
  const long ticks = kTicksPerQuarter * 4L / d;
  return dotted ? ticks * 3 / 2 : ticks;
}

void Put(std::string& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<char>(b));
}

// Writes a MIDI variable-length number: 7 bits per byte, most significant group first, with the
// high bit set on every byte except the last. For example, 200 becomes 0x81 0x48.
void PutVarLen(std::string& out, long v) {
  unsigned char buf[5];
  int n = 0;
  buf[n++] = v & 0x7f;
  while ((v >>= 7) > 0) buf[n++] = 0x80 | (v & 0x7f);
  while (n > 0) out.push_back(static_cast<char>(buf[--n]));
}

// Chunk layout: a four-character id, then the body length as a big-endian 32-bit value, then the
// body.
void PutChunk(std::string& out, const char* id, const std::string& body) {
  out += id;
  const uint32_t n = static_cast<uint32_t>(body.size());
  Put(out, {int(n >> 24) & 0xff, int(n >> 16) & 0xff, int(n >> 8) & 0xff, int(n) & 0xff});
  out += body;
}

// A meta event is 0xff, its type, the data length as a variable-length number, then the data.
void PutMeta(std::string& out, int type, const std::string& data) {
  Put(out, {0xff, type});
  PutVarLen(out, static_cast<long>(data.size()));
  out += data;
}

}  // namespace

long Score::Length() const {
  long n = 0;
  // Yields 0 when there are no tracks.
  for (const ScoreTrack& t : tracks) n = std::max(n, t.end);
  return n;
}

double Score::Seconds() const {
  // Ticks become quarters, then minutes at tempo_bpm. For example, 15360 ticks at 120 bpm is 32
  // quarters, or 16 s.
  return Length() / double(kTicksPerQuarter) * 60.0 / tempo_bpm;
}

Score ParseScore(const std::string& text) {
  Score score;
  std::map<std::string, std::vector<std::pair<std::string, int>>>
      patterns;  // tokens with their line
  // Holds the pattern now being recorded; while it is non-empty, lines are stored rather than
  // played.
  std::string defining;
  // Points into score.tracks and is reset after each emplace_back, so it always names the last
  // track.
  ScoreTrack* track = nullptr;
  // Default note velocity, reset to 90 by every track line.
  int velocity = 90;
  std::istringstream in(text);
  std::string raw;
  int line_no = 0;

  // Plays one token into the current track.
  auto play = [&](const std::string& tok, int line) {
    if (tok == "|") return;
    // The duration follows the last colon.
    const size_t colon = tok.rfind(':');
    if (tok == "play") Fail(line, "'play' inside a pattern");
    if (colon == std::string::npos) Fail(line, "token without duration '" + tok + "'");
    const long len = Duration(tok.substr(colon + 1), line);
    std::string body = tok.substr(0, colon);
    int vel = velocity;
    // Each trailing '^' accents the note by 20, capped at 127: "C4^^:4" at velocity 90 plays at
    // 110, then 127.
    while (!body.empty() && body.back() == '^') {
      vel = std::min(127, vel + 20);
      body.pop_back();
    }
    std::vector<int> pitches;
    // A rest "R" adds no notes but still advances the track's end below.
    if (body == "R") {
    } else if (body.size() > 2 && body.front() == '[' && body.back() == ']') {
      // "[C4,E4,G4]:2" becomes three pitches starting at the same tick.
      std::string inner = body.substr(1, body.size() - 2);
      std::replace(inner.begin(), inner.end(), ',', ' ');
      std::istringstream parts(inner);
      for (std::string p; parts >> p;) pitches.push_back(Pitch(p, line));
    } else {
      pitches.push_back(Pitch(body, line));
    }
    // Notes sound slightly shorter than their value so repeated notes are heard apart.
    for (int p : pitches) track->notes.push_back({track->end, len * 15 / 16, p, vel});
    // Every note of a chord starts at the old end, and the end moves once by the full value, so a
    // quarter note sounds 450 of its 480 ticks.
    track->end += len;
  };

  while (std::getline(in, raw)) {
    ++line_no;
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (!defining.empty()) {
      if (w[0] == "end") {
        defining.clear();
        continue;
      }
      // Tokens are stored with their own line numbers, so an error when the pattern is played
      // names the line where it was written.
      for (const std::string& tok : w) patterns[defining].push_back({tok, line_no});
      continue;
    }
    if (w[0] == "tempo" && w.size() == 2) {
      score.tempo_bpm = Int(w[1], line_no);
      if (score.tempo_bpm < 20 || score.tempo_bpm > 300) Fail(line_no, "tempo out of range");
    } else if (w[0] == "pattern" && w.size() == 2) {
      defining = w[1];
      // Redefining a pattern name discards its earlier tokens.
      patterns[defining].clear();
    } else if (w[0] == "track" && w.size() >= 2) {
      score.tracks.emplace_back();
      track = &score.tracks.back();
      track->name = w[1];
      velocity = 90;
      // Settings come as name/value pairs after the track name; a lone trailing word is ignored
      // because i + 1 must still be in range.
      for (size_t i = 2; i + 1 < w.size(); i += 2) {
        const int v = Int(w[i + 1], line_no);
        if (w[i] == "channel") {
          track->channel = v;
        } else if (w[i] == "program") {
          track->program = v;
        } else if (w[i] == "volume") {
          track->volume = v;
        } else if (w[i] == "pan") {
          track->pan = v;
        } else if (w[i] == "velocity") {
          velocity = v;
        } else {
          Fail(line_no, "unknown track setting '" + w[i] + "'");
        }
        // Every setting must be 0..127, and channel must also be at most 15.
        if (v < 0 || v > 127 || (w[i] == "channel" && v > 15)) Fail(line_no, "value out of range");
      }
    } else {
      if (!track) Fail(line_no, "notes before any track");
      for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != "play") {
          play(w[i], line_no);
          continue;
        }
        if (i + 1 >= w.size()) Fail(line_no, "play <pattern> [xN]");
        // w[++i] consumes the pattern name so the loop resumes after it.
        const auto p = patterns.find(w[++i]);
        if (p == patterns.end()) Fail(line_no, "unknown pattern '" + w[i] + "'");
        int times = 1;
        // An optional following word such as "x4" repeats the pattern; any other word is played as
        // a note token.
        if (i + 1 < w.size() && w[i + 1].size() > 1 && w[i + 1][0] == 'x') {
          ++i;
          times = Int(w[i].substr(1), line_no);
          if (times < 1 || times > 999) Fail(line_no, "bad repeat count '" + w[i] + "'");
        }
        for (int k = 0; k < times; ++k) {
          // Each repetition replays the stored tokens with their recorded line numbers.
          for (const auto& [tok, l] : p->second) play(tok, l);
        }
      }
    }
  }
  if (!defining.empty()) Fail(line_no, "pattern '" + defining + "' has no end");
  if (score.tracks.empty()) Fail(line_no, "no tracks");
  // With the default 4 beats per bar, a bar is 1920 ticks.
  const long bar = kTicksPerQuarter * score.beats_per_bar;
  for (const ScoreTrack& t : score.tracks) {
    // All tracks are compared with the first one, so they must all have the same length, which
    // also makes Length() equal to that length.
    if (t.end != score.tracks[0].end) {
      throw std::runtime_error("track " + t.name + " is " + std::to_string(t.end) +
                               " ticks, the first " + std::to_string(score.tracks[0].end));
    }
    if (t.end % bar != 0)
      throw std::runtime_error("track " + t.name + " does not end on a bar line");
  }
  return score;
}

std::string MidiFile(const Score& score) {
  std::string file;
  std::string header;
  // One extra track holds the tempo and other meta events.
  const int ntracks = static_cast<int>(score.tracks.size()) + 1;
  // Header fields: format 1, the track count, then the ticks per quarter as two bytes (480 is 0x01
  // 0xe0).
  Put(header, {0, 1, 0, ntracks, kTicksPerQuarter >> 8, kTicksPerQuarter & 0xff});
  PutChunk(file, "MThd", header);

  std::string tempo;
  // Microseconds per quarter: 120 bpm gives 500000.
  const long us = 60000000L / score.tempo_bpm;
  PutVarLen(tempo, 0);
  PutMeta(tempo, 0x03, "Kapitalia");
  PutVarLen(tempo, 0);
  // Time signature meta: beats_per_bar over 2^2 (quarter notes), 24 MIDI clocks per click, and 8
  // thirty-second notes per quarter.
  PutMeta(tempo, 0x58, std::string{char(score.beats_per_bar), 2, 24, 8});
  PutVarLen(tempo, 0);
  PutMeta(tempo, 0x51,
          std::string{char((us >> 16) & 0xff), char((us >> 8) & 0xff), char(us & 0xff)});
  // The end-of-track event is placed at the score length, so the tempo track spans the same time
  // as the parts.
  PutVarLen(tempo, score.Length());
  PutMeta(tempo, 0x2f, "");
  PutChunk(file, "MTrk", tempo);

  for (const ScoreTrack& t : score.tracks) {
    struct Event {
      long tick;
      int order;  // note-offs before note-ons at the same tick
      int status, a, b;
    };
    std::vector<Event> events;
    for (const ScoreNote& n : t.notes) {
      events.push_back({n.start, 1, 0x90 | t.channel, n.pitch, n.velocity});
      events.push_back({n.start + n.length, 0, 0x80 | t.channel, n.pitch, 0});
    }
    // At the same tick, note-offs sort before note-ons, so a note ending where the same pitch
    // starts again is not cut off. stable_sort keeps the note order for ties.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
      return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
    });
    std::string body;
    PutVarLen(body, 0);
    PutMeta(body, 0x03, t.name);
    // Channel 9 is percussion in General MIDI, so it gets no program change.
    if (t.channel != 9) {
      PutVarLen(body, 0);
      Put(body, {0xc0 | t.channel, t.program});
    }
    PutVarLen(body, 0);
    // Controller 7 sets channel volume and controller 10 sets pan.
    Put(body, {0xb0 | t.channel, 7, t.volume});
    PutVarLen(body, 0);
    Put(body, {0xb0 | t.channel, 10, t.pan});
    long now = 0;
    for (const Event& e : events) {
      // Delta times are relative to the previous event, starting from tick 0.
      PutVarLen(body, e.tick - now);
      now = e.tick;
      Put(body, {e.status, e.a, e.b});
    }
    // Notes end at 15/16 of their value, so the last note-off lies before t.end; this delta places
    // end-of-track exactly at the track's end.
    PutVarLen(body, std::max(0L, t.end - now));
    PutMeta(body, 0x2f, "");
    PutChunk(file, "MTrk", body);
  }
  return file;
}

}  // namespace kap::assets
