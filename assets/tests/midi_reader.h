/*
 * Parses Standard MIDI File bytes into notes, program changes, tempo changes and track end ticks
 * so tests can check written files. ReadMidi reads the MThd header, then walks each MTrk chunk,
 * accumulating delta times into absolute ticks. Note-ons are kept open per channel and pitch until
 * a matching note-off closes them. Unknown chunks are skipped, and truncation or a missing
 * end-of-track throws std::runtime_error.
 */
#pragma once

// A small Standard MIDI File reader of the tests' own, independent of the
// writer under test.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kap::assets::testing {

struct MidiNote {
  int track, channel, pitch, velocity;
  long start, end;  // ticks
};

struct MidiData {
  int format = -1, division = 0;
  int declared_tracks = 0;
  std::vector<MidiNote> notes;
  std::map<int, int> programs;                // channel -> program
  std::vector<std::pair<long, long>> tempos;  // tick -> microseconds per quarter
  std::vector<long> track_ends;               // tick of each track's end-of-track event
  int unmatched = 0;                          // note-ons without off, offs without on

  // Adds the time of each tempo stretch before tick, at 500000 microseconds per quarter until the
  // first change. For example, at division 480 and 500000 us, tick 960 is 1 s. Tempos are taken in
  // the order they were read.
  double Seconds(long tick) const {
    double s = 0;
    long last = 0, us = 500000;
    for (const auto& [at, t] : tempos) {
      if (at >= tick) break;
      s += double(at - last) * us / division / 1e6;
      last = at;
      us = t;
    }
    return s + double(tick - last) * us / division / 1e6;
  }
  // The latest end-of-track tick of any track, or 0 if none.
  long LastTick() const {
    long n = 0;
    for (long e : track_ends) n = std::max(n, e);
    return n;
  }
};

inline MidiData ReadMidi(const std::string& bytes) {
  MidiData d;
  size_t at = 0;
  auto need = [&](size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("truncated at byte " + std::to_string(at));
  };
  auto u8 = [&]() -> int {
    need(1);
    return static_cast<unsigned char>(bytes[at++]);
  };
  auto u16 = [&]() { return (u8() << 8) | u8(); };
  auto u32 = [&]() { return (static_cast<uint32_t>(u16()) << 16) | static_cast<uint32_t>(u16()); };
  // Variable-length numbers take at most four bytes; a fourth byte with its high bit still set
  // throws.
  auto var = [&]() {
    long v = 0;
    for (int i = 0; i < 4; ++i) {
      const int b = u8();
      v = (v << 7) | (b & 0x7f);
      if (!(b & 0x80)) return v;
    }
    throw std::runtime_error("variable-length number too long");
  };
  need(14);
  if (bytes.compare(0, 4, "MThd") != 0) throw std::runtime_error("no MThd");
  at = 4;
  if (u32() != 6) throw std::runtime_error("header length");
  d.format = u16();
  d.declared_tracks = u16();
  d.division = u16();
  // A set top bit means SMPTE timing rather than ticks per quarter, which is refused.
  if (d.division & 0x8000) throw std::runtime_error("SMPTE division");
  int track = 0;
  while (at < bytes.size()) {
    need(8);
    const std::string id = bytes.substr(at, 4);
    at += 4;
    const uint32_t len = u32();
    need(len);
    const size_t end = at + len;
    // Chunks other than MTrk are skipped whole.
    if (id != "MTrk") {
      at = end;
      continue;
    }
    long tick = 0;
    int status = 0;
    bool ended = false;
    // Open notes keyed by (channel, pitch); each list is first in, first out, so overlapping notes
    // of the same pitch close in the order they started.
    std::map<std::pair<int, int>, std::vector<MidiNote>> open;
    while (at < end && !ended) {
      tick += var();
      int b = u8();
      if (b == 0xff) {  // meta event; cancels running status
        const int type = u8();
        const long n = var();
        need(n);
        if (type == 0x51 && n == 3) {
          const long us = (static_cast<unsigned char>(bytes[at]) << 16) |
                          (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                          static_cast<unsigned char>(bytes[at + 2]);
          d.tempos.push_back({tick, us});
        }
        if (type == 0x2f) {
          ended = true;
          d.track_ends.push_back(tick);
        }
        at += n;
        status = 0;
        continue;
      }
      if (b == 0xf0 || b == 0xf7) {  // system exclusive
        const long n = var();
        need(n);
        at += n;
        status = 0;
        continue;
      }
      // A data byte with no status byte reuses the last channel status (running status).
      if (b & 0x80) {
        status = b;
        b = u8();
      } else if (status == 0) {
        throw std::runtime_error("running status without status");
      }
      const int kind = status & 0xf0, ch = status & 0x0f;
      const int a = b;
      // Program change and channel pressure carry one data byte; the other channel messages carry
      // two.
      const int v = (kind == 0xc0 || kind == 0xd0) ? 0 : u8();
      if (kind == 0xc0) d.programs[ch] = a;
      if (kind == 0x90 && v > 0) {
        open[{ch, a}].push_back({track, ch, a, v, tick, -1});
      } else if (kind == 0x80 || (kind == 0x90 && v == 0)) {
        auto& list = open[{ch, a}];
        if (list.empty()) {
          ++d.unmatched;
        } else {
          MidiNote n = list.front();
          list.erase(list.begin());
          n.end = tick;
          d.notes.push_back(n);
        }
      }
    }
    if (!ended) throw std::runtime_error("track " + std::to_string(track) + " has no end-of-track");
    // Notes still open at end-of-track count as unmatched.
    for (const auto& [key, list] : open) d.unmatched += static_cast<int>(list.size());
    at = end;
    ++track;
  }
  // The number of MTrk chunks read must equal the header's track count.
  if (track != d.declared_tracks) throw std::runtime_error("track count differs from the header");
  return d;
}

}  // namespace kap::assets::testing
