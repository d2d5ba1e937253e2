#pragma once

#include <string_view>

namespace kap {

// Plays wave files named relative to the program folder ("sound/snd16.wav").
// The engine checks SoundOff before it calls.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts playing and returns at once; a new effect cuts the one playing.
  virtual void PlayEffect(std::string_view file) = 0;
  // Plays to the end before returning.
  virtual void PlayVoice(std::string_view file) = 0;
};

}  // namespace kap
