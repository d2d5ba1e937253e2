#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kap::assets {

inline constexpr int kSampleRate = 22050;

// Mono sound as floating-point samples in -1..1 at kSampleRate.
using Samples = std::vector<float>;

// Scales a sound so its loudness (RMS) meets the common target times level
// without the peak going above kPeakLimit; a silent sound is an error.
inline constexpr double kTargetRms = 0.16;
inline constexpr double kPeakLimit = 0.7;
void Normalise(Samples& s, double level = 1.0);

// Evens out speech: peaks above a quarter of the loudest are pressed down
// (ratio 4:1, fast attack, slow release) so that a voice, once normalised,
// is as loud as the effects instead of being held back by a few peaks.
void Compress(Samples& s);

// 16-bit PCM mono RIFF/WAVE. Throws std::runtime_error on failure.
void WriteWav(const std::string& path, const Samples& s);
// Reads a 16-bit PCM mono WAVE at any rate (espeak-ng writes 22050 Hz).
Samples ReadWav(const std::string& path, int* rate);

}  // namespace kap::assets
