/*
 * Writes RIFF/WAVE file bytes by hand for the sound tests, so no audio library is involved in
 * making their inputs, and gives a scratch folder that cleans itself up. ToneWave lays out the
 * 12-byte RIFF header, a 16-byte PCM fmt chunk and a data chunk, then appends samples frame by
 * frame through Put; WriteFile saves such bytes, creating parent folders first.
 */
#include "shell/sound/tests/test_waves.h"

#include <cmath>
#include <fstream>
#include <random>
#include <string>

namespace kap::sound::testing {
namespace {

// Little-endian, lowest byte first: 0x1234 with bytes 2 gives 0x34 then 0x12; bytes above the
// count are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> ToneWave(int rate, int channels, int bits, int frames, int format) {
  const int frame_bytes = channels * bits / 8;
  const std::uint32_t data_size = static_cast<std::uint32_t>(frames * frame_bytes);
  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts all after its own 8 bytes: 4 for "WAVE", 24 for fmt, 8 for the data
  // header, hence 36 plus data; stereo 16-bit 100 frames gives 400 data bytes and 436.
  Put(out, 36 + data_size, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, static_cast<std::uint32_t>(format), 2);
  Put(out, static_cast<std::uint32_t>(channels), 2);
  Put(out, static_cast<std::uint32_t>(rate), 4);
  Put(out, static_cast<std::uint32_t>(rate * frame_bytes), 4);
  Put(out, static_cast<std::uint32_t>(frame_bytes), 2);
  Put(out, static_cast<std::uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, data_size, 4);
  for (int f = 0; f < frames; ++f) {
    const double v = 0.5 * std::sin(2 * M_PI * 440.0 * f / rate);
    for (int c = 0; c < channels; ++c) {
      // 8-bit PCM is unsigned around 128, so half scale spans about 64 to 192.
      if (bits == 8) {
        Put(out, static_cast<std::uint32_t>(std::lround(128 + v * 127)), 1);
      } else {
        // Wider PCM is signed: 16 bits gives scale 32767 and peaks near ±16384; the int32 cast
        // keeps negatives in two's complement so Put's low bytes form the sample.
        const double scale = std::ldexp(1.0, bits - 1) - 1;
        Put(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * scale))),
            bits / 8);
      }
    }
  }
  return out;
}

void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("kap-sound-test-" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kap::sound::testing
