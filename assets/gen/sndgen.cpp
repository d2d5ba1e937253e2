// Makes the game's sounds and music.
//   kapitalia-sndgen effects <sound folder>
//   kapitalia-sndgen voice <espeak-ng output.wav> <voice.wav>
//   kapitalia-sndgen music <score.txt> <Track.mid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "assets/gen/effects.h"
#include "assets/gen/score.h"
#include "assets/gen/wave.h"

namespace {

using namespace kap::assets;

// espeak-ng speaks at 22050 Hz already; any other rate is resampled linearly.
Samples Resample(const Samples& in, int rate) {
  // Linear interpolation between neighbouring input samples. At 44100 Hz the output has half as
  // many samples and output i reads input position 2i.
  if (rate == kSampleRate) return in;
  if (rate < 8000 || rate > 192000)
    throw std::runtime_error("unexpected sample rate " + std::to_string(rate));
  Samples out(static_cast<size_t>(in.size() * double(kSampleRate) / rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = i * double(rate) / kSampleRate;
    const size_t k = static_cast<size_t>(x);
    const double f = x - k;
    // Past the last input sample the missing neighbour counts as 0.
    out[i] = static_cast<float>(in[k] * (1 - f) + (k + 1 < in.size() ? in[k + 1] : 0) * f);
  }
  return out;
}

// The game waits for a voice to finish: cut the speaker's leading and
// trailing silence, keeping 50 ms either side.
Samples TrimSilence(const Samples& in) {
  // Samples quieter than 0.01 count as silence.
  const float quiet = 0.01f;
  size_t first = 0, last = in.size();
  while (first < last && std::fabs(in[first]) < quiet) ++first;
  while (last > first && std::fabs(in[last - 1]) < quiet) --last;
  // An all-quiet sound is returned untrimmed.
  if (first == last) return in;
  // 22050 / 20 = 1102 samples, about 50 ms.
  const size_t margin = kSampleRate / 20;
  first = first > margin ? first - margin : 0;
  last = std::min(in.size(), last + margin);
  return Samples(in.begin() + static_cast<long>(first), in.begin() + static_cast<long>(last));
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A stream that failed to open or to write tests false after flush, so either failure throws.
  if (!f.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "effects" && argc == 3) {
      for (Effect& e : AllEffects()) {
        // Each effect is scaled to its own loudness level before it is written.
        Normalise(e.samples, e.level);
        WriteWav(std::string(argv[2]) + "/" + e.file, e.samples);
      }
      return 0;
    }
    if (mode == "voice" && argc == 4) {
      int rate = 0;
      const Samples spoken = ReadWav(argv[2], &rate);
      // Order matters: resampling comes first so the trim margin and compressor timings are in
      // 22050 Hz samples, and compression comes before Normalise so the gain is not held down by a
      // few peaks.
      Samples s = TrimSilence(Resample(spoken, rate));
      Compress(s);
      Normalise(s);
      WriteWav(argv[3], s);
      return 0;
    }
    if (mode == "music" && argc == 4) {
      std::ifstream in(argv[2]);
      if (!in) throw std::runtime_error(std::string("cannot read ") + argv[2]);
      std::stringstream text;
      text << in.rdbuf();
      const Score score = ParseScore(text.str());
      WriteFile(argv[3], MidiFile(score));
      std::printf("music: %zu tracks, %.1f s\n", score.tracks.size(), score.Seconds());
      return 0;
    }
    std::fprintf(stderr,
                 "usage: kapitalia-sndgen effects <folder> | voice <in.wav> <out.wav> | music "
                 "<score> <out.mid>\n");
    // Exit code 2 means bad arguments, 1 means a thrown error, and 0 means success.
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kapitalia-sndgen: %s\n", e.what());
    return 1;
  }
}
