#pragma once

// Small wave files made by the tests themselves.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kap::sound::testing {

// A RIFF/WAVE file holding `frames` frames of a 440 Hz tone at half scale
// (the same on every channel), PCM of the given width.
std::vector<std::uint8_t> ToneWave(int rate, int channels, int bits, int frames, int format = 1);
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// A private folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kap::sound::testing
