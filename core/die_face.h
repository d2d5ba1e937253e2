#pragma once

namespace kap {

// The next face of a rolling die from a uniform draw of 1..6: two
// successive faces always differ, so a draw equal to the face shown gives
// the next lower face instead (2 for a drawn 1).
constexpr int NextDieFace(int shown, int drawn) {
  if (drawn != shown) return drawn;
  return drawn == 1 ? 2 : drawn - 1;
}

}  // namespace kap
