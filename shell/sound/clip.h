#pragma once

// Decoded wave files, ready for an output stream: 16-bit mono at one rate,
// so the stream never has to be reopened between sounds.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kap::sound {

inline constexpr int kOutputRate = 44100;

struct Clip {
  std::vector<std::int16_t> samples;  // mono, kOutputRate
  int DurationMs() const {
    return static_cast<int>((static_cast<std::int64_t>(samples.size()) * 1000 + kOutputRate - 1) /
                            kOutputRate);
  }
};

// Reads a RIFF/WAVE file of PCM samples (8, 16, 24 or 32 bit, any channel
// count, any rate) and converts it to the output format. Anything else, or a
// damaged file, gives nullopt and says why in `error`.
std::optional<Clip> DecodeWave(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<Clip> LoadWave(const std::filesystem::path& file, std::string* error);

// What plays in place of a missing or unreadable file: a short soft chime of
// our own, as a desktop plays its default sound.
const Clip& FallbackClip();

}  // namespace kap::sound
