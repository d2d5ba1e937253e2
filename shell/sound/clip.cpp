/*
 * Decodes RIFF/WAVE bytes into the output format. A walk over the chunks finds the format and data
 * chunks. The header fields are checked, each frame's channels are averaged to mono, and a clip at
 * another rate is resampled by linear interpolation to kOutputRate. LoadWave reads a whole file
 * into memory for DecodeWave. FallbackClip synthesises a chime once and keeps it.
 */
#include "shell/sound/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kap::sound {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  // Little-endian. The top byte is widened to unsigned before its shift of 24, since in int a byte
  // of 128 or more would reach the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One sample of any supported width as a value in -1..1.
double SampleAt(const std::uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      // 8-bit wave data is unsigned with 128 as silence: 0 gives -1.0 and 255 gives about 0.992.
      return (p[0] - 128) / 128.0;
    case 16:
      return static_cast<std::int16_t>(Le16(p)) / 32768.0;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Sign extension: 0xFFFFFF becomes -1, about -1.2e-7 after scaling.
      if (v & 0x800000) v -= 0x1000000;
      return v / 8388608.0;
    }
    default:
      // Only 32 bits reaches here, since the caller has checked the width.
      return static_cast<std::int32_t>(Le32(p)) / 2147483648.0;
  }
}

std::int16_t ToSample(double v) {
  // Scaling by 32767 makes -1.0 give -32767, never -32768.
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Always false; error may be null.
bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

std::optional<Clip> DecodeWave(std::span<const std::uint8_t> bytes, std::string* error) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  // The first 12 bytes are the RIFF tag, the file length, and the WAVE tag.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF/WAVE file");
    return std::nullopt;
  }
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcm_size = 0;
  std::size_t at = 12;
  // Each chunk is a 4-byte id, a 4-byte length, and its body.
  while (at + 8 <= size) {
    const std::uint8_t* chunk = data + at;
    const std::size_t length = Le32(chunk + 4);
    // This cannot underflow, since the loop guarantees 8 header bytes.
    const std::size_t available = size - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A format chunk shorter than 16 bytes ends the walk with the format still 0, giving "no
      // format chunk".
      if (length < 16 || available < 16) break;
      format = Le16(chunk + 8);
      channels = Le16(chunk + 10);
      rate = Le32(chunk + 12);
      // The rate is at offset 12, and the bits at 22, after the byte rate and the block alignment.
      bits = Le16(chunk + 22);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format.
      if (format == 0xFFFE && length >= 40 && available >= 40) format = Le16(chunk + 32);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = chunk + 8;
      pcm_size = std::min(length, available);  // a cut-off file plays what it has
      break;
    }
    // A chunk claiming more than remains ends the walk.
    if (length > available) break;
    // Chunk bodies are padded to even lengths: a 5-byte chunk advances 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  // Only format 1, integer PCM, is decoded. A format of 0 means no format chunk was read.
  if (format != 1) {
    Fail(error, format == 0 ? "no format chunk" : "not PCM samples");
    return std::nullopt;
  }
  if (channels < 1 || channels > 8 || rate < 4000 || rate > 192000 ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    Fail(error, "unsupported sample format");
    return std::nullopt;
  }
  if (pcm == nullptr) {
    Fail(error, "no sample data");
    return std::nullopt;
  }
  // For example, 24 bits gives 3 bytes per sample, so a stereo frame is 6 bytes.
  const std::size_t sample_bytes = static_cast<std::size_t>(bits / 8);
  const std::size_t frame_bytes = static_cast<std::size_t>(channels) * sample_bytes;
  // A trailing partial frame is dropped.
  const std::size_t frames = pcm_size / frame_bytes;
  // Two minutes is far beyond any sound of the game.
  if (frames > static_cast<std::size_t>(rate) * 120) {
    // Reached past rate × 120 frames, for example 5,292,000 at 44,100 Hz.
    Fail(error, "too long");
    return std::nullopt;
  }
  // Channels are averaged, not summed, so a stereo file is as loud as mono.
  auto mono = [&](std::size_t f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += SampleAt(pcm + f * frame_bytes + c * sample_bytes, bits);
    // Stereo samples of 0.5 and -0.1 average to 0.2.
    return sum / channels;
  };

  Clip clip;
  // At the output rate, each frame gives one output sample with no interpolation.
  if (rate == kOutputRate) {
    clip.samples.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) clip.samples.push_back(ToSample(mono(f)));
    return clip;
  }
  // Linear interpolation is plenty for short effects and speech.
  const double step = static_cast<double>(rate) / kOutputRate;
  // Step is the source rate over the output rate: 22,050 Hz gives 0.5, so 10,000 frames become
  // 20,000.
  const auto out_frames = static_cast<std::size_t>(static_cast<double>(frames) / step);
  clip.samples.reserve(out_frames);
  for (std::size_t i = 0; i < out_frames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const auto j = static_cast<std::size_t>(pos);
    const double t = pos - static_cast<double>(j);
    const double a = mono(j);
    // The last frame has no successor and repeats itself.
    const double b = j + 1 < frames ? mono(j + 1) : a;
    clip.samples.push_back(ToSample(a + (b - a) * t));
  }
  return clip;
}

std::optional<Clip> LoadWave(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(error, "cannot open the file");
    return std::nullopt;
  }
  // The whole file is read into memory at once. The extra parentheses keep this a variable
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return DecodeWave(bytes, error);
}

const Clip& FallbackClip() {
  // Built on the first call only; static initialisation is thread-safe in C++.
  static const Clip chime = [] {
    Clip c;
    // 44100 × 3 / 10 = 13,230 frames.
    const int frames = kOutputRate * 3 / 10;  // 300 ms
    c.samples.resize(frames);
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kOutputRate;
      // The envelope rises linearly to 1 over 2.5 ms, where t × 400 reaches 1, then decays as
      // e^(-12t), to about 0.027 at 300 ms.
      const double envelope = std::exp(-t * 12.0) * std::min(1.0, t * 400.0);
      // 880 Hz plus 1320 Hz at 0.4 weight peaks at most 1.4; times 0.3 that stays under 0.43, well
      // clear of clipping.
      const double tone = std::sin(2 * M_PI * 880.0 * t) + 0.4 * std::sin(2 * M_PI * 1320.0 * t);
      c.samples[i] = ToSample(0.3 * envelope * tone);
    }
    return c;
  }();
  return chime;
}

}  // namespace kap::sound
