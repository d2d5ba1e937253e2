/*
 * Switches the display to the given size at 32 bits and 75 Hz, and applies the mode only after the
 * service's test of it succeeds.
 */
#include "persistence/display_mode.h"

namespace kap {

bool SetDisplayMode(DisplayModeService& service, int width, int height) {
  constexpr int kBitsPerPixel = 32;
  constexpr int kRefreshHz = 75;
  if (!service.TestMode(width, height, kBitsPerPixel, kRefreshHz)) return false;
  return service.ApplyMode(width, height, kBitsPerPixel, kRefreshHz);
}

}  // namespace kap
