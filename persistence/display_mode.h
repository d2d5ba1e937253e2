#pragma once

namespace kap {

struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

// The desktop's display mode.
class DisplayModeService {
 public:
  virtual ~DisplayModeService() = default;
  virtual ScreenSize DesktopSize() = 0;
  // Asks whether a full-screen mode could be set, without setting it.
  virtual bool TestMode(int width, int height, int bits_per_pixel, int refresh_hz) = 0;
  virtual bool ApplyMode(int width, int height, int bits_per_pixel, int refresh_hz) = 0;
};

// Tests, then applies a 32-bit 75 Hz mode; true only when both succeed.
bool SetDisplayMode(DisplayModeService& service, int width, int height);

}  // namespace kap
