/*
 * Handles mono sound held as float samples: loudness normalising, a speech compressor, and reading
 * and writing 16-bit PCM WAVE files. Samples map to 16-bit integers as v * 32767 on writing and v
 * / 32768 on reading. WriteWav builds the 44-byte RIFF header in memory before the data. ReadWav
 * walks the chunks after the header until it finds the data chunk.
 */
#include "assets/gen/wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kap::assets {
namespace {

// Little-endian 16-bit output, as the RIFF format requires.
void Put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Builds a little-endian 32-bit value by reading from the highest byte down.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
int Get16(const std::string& s, size_t at) {
  // The cast to int16_t makes the value signed, giving -32768..32767.
  return static_cast<int16_t>(static_cast<unsigned char>(s[at]) |
                              (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

void Normalise(Samples& s, double level) {
  double sum = 0, peak = 0;
  for (float v : s) {
    sum += double(v) * v;
    peak = std::max(peak, double(std::fabs(v)));
  }
  if (s.empty() || peak < 1e-6) throw std::runtime_error("silent sound");
  const double rms = std::sqrt(sum / s.size());
  // The smaller gain wins. For example, with rms 0.08 and peak 0.4 at level 1, the gains are 0.16
  // / 0.08 = 2 and 0.7 / 0.4 = 1.75, so 1.75 is used.
  const double gain = std::min(kTargetRms * level / rms, kPeakLimit / peak);
  for (float& v : s) v = static_cast<float>(v * gain);
}

void Compress(Samples& s) {
  double peak = 0;
  for (float v : s) peak = std::max(peak, double(std::fabs(v)));
  if (peak < 1e-6) return;
  const double threshold = peak / 4, ratio = 4;
  // Envelope coefficients: the envelope rises with a 2 ms time constant and falls with an 80 ms
  // one.
  const double attack = std::exp(-1.0 / (0.002 * kSampleRate));
  const double release = std::exp(-1.0 / (0.08 * kSampleRate));
  double env = 0;
  for (float& v : s) {
    const double level = std::fabs(v);
    env = level > env ? attack * env + (1 - attack) * level : release * env + (1 - release) * level;
    // Above the threshold the gain is (env / threshold)^-0.75. An envelope at twice the threshold
    // is scaled by about 0.59, leaving it about 1.19 times the threshold.
    if (env > threshold) v = static_cast<float>(v * std::pow(env / threshold, 1 / ratio - 1));
  }
}

void WriteWav(const std::string& path, const Samples& s) {
  std::string data;
  data.reserve(s.size() * 2);
  // Values are clamped to -1..1 before scaling, so the integer never overflows.
  for (float v : s) Put16(data, static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)));
  std::string out = "RIFF";
  // RIFF size counts everything after its own field: 36 header bytes plus the data.
  Put32(out, static_cast<uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  // Byte rate is rate * 2 for 16-bit mono, and block align is 2 bytes.
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, static_cast<uint32_t>(data.size()));
  out += data;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

Samples ReadWav(const std::string& path, int* rate) {
  std::ifstream f(path, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
    throw std::runtime_error(path + ": not a WAVE file");
  }
  bool format_ok = false;
  for (size_t at = 12; at + 8 <= s.size();) {
    const std::string id = s.substr(at, 4);
    // espeak-ng streams its output and leaves the chunk sizes unknown
    // (0x7fffffff or 0); the data chunk then runs to the end of the file.
    uint32_t size = Get32(s, at + 4);
    if (id == "fmt " && at + 24 <= s.size()) {
      // Accepts only format tag 1 (PCM), one channel and 16 bits per sample. The rate is read
      // whatever the format.
      format_ok = Get16(s, at + 8) == 1 && Get16(s, at + 10) == 1 && Get16(s, at + 22) == 16;
      *rate = static_cast<int>(Get32(s, at + 12));
    } else if (id == "data") {
      if (!format_ok) throw std::runtime_error(path + ": not 16-bit PCM mono");
      // A zero size, or one that runs past the file, is replaced by the bytes remaining after the
      // chunk header.
      if (size == 0 || at + 8 + size > s.size()) size = static_cast<uint32_t>(s.size() - at - 8);
      Samples out(size / 2);
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(Get16(s, at + 8 + 2 * i) / 32768.0);
      return out;
    }
    // Chunks are padded to an even length, so an odd size skips one extra byte.
    at += 8 + size + (size & 1);
  }
  throw std::runtime_error(path + ": no sound data");
}

}  // namespace kap::assets
