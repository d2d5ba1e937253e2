#pragma once

// A sound stream that plays one clip at a time: a new clip cuts off the one
// playing. SoundService drives it; tests put a recorder in its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/sound/clip.h"
#include "shell/sound/log.h"

namespace kap::sound {

class PcmOutput {
 public:
  virtual ~PcmOutput() = default;
  // Starts the clip and returns at once; whatever played is cut off.
  virtual void Start(std::shared_ptr<const Clip> clip) = 0;
  // Cuts off whatever plays.
  virtual void Stop() = 0;
  // True while a started clip still has samples on their way to the device.
  // A silent output is never busy.
  virtual bool Busy() const = 0;
};

// A device the output thread writes to, blocking at the device's pace.
class PcmDevice {
 public:
  virtual ~PcmDevice() = default;
  // Mono 16-bit samples at kOutputRate; false when the device is lost.
  virtual bool Write(const std::int16_t* samples, std::size_t count) = 0;
  // Drops what is buffered and not yet heard.
  virtual void Flush() = 0;
};

// Opens one kind of device, or says why it cannot (nullptr and `why`).
struct DeviceOpener {
  std::string name;
  std::function<std::unique_ptr<PcmDevice>(std::string* why)> open;
};

// PulseAudio (also PipeWire's Pulse server), then ALSA's default device.
// Linked into the audio plugin (audio_plugin.h), not into the window.
std::vector<DeviceOpener> SystemDevices();
// One ALSA device by name ("default", "null", "hw:0").
DeviceOpener AlsaDevice(const std::string& pcm);

// An output that plays on the first device of `devices` that opens. Devices
// are opened on the output's own thread when the first clip comes, so the
// caller never waits for a sound server and a silent game opens none. When
// none opens the output stays silent and `log` gets one line.
std::unique_ptr<PcmOutput> OpenOutput(std::vector<DeviceOpener> devices, Log log);

}  // namespace kap::sound
