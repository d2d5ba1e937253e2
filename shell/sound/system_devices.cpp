// The two device kinds a Debian desktop offers: a Pulse server (PulseAudio
// or PipeWire) and ALSA. Both are opened with a short buffer: effects follow
// clicks, so latency matters more than a few extra wake-ups.

#include <alsa/asoundlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include "shell/sound/pcm_output.h"

namespace kap::sound {
namespace {

constexpr std::uint32_t BytesFor(int ms) {
  return kOutputRate * 2 * ms / 1000;
}

class PulseDevice : public PcmDevice {
 public:
  explicit PulseDevice(pa_simple* stream) : stream_(stream) {}
  ~PulseDevice() override { pa_simple_free(stream_); }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    int error = 0;
    return pa_simple_write(stream_, samples, count * 2, &error) == 0;
  }
  void Flush() override {
    int error = 0;
    pa_simple_flush(stream_, &error);
  }

 private:
  pa_simple* stream_;
};

std::unique_ptr<PcmDevice> OpenPulse(std::string* why) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kOutputRate, 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = BytesFor(40);
  // A small prebuffer: after an idle pause the stream starts again as soon
  // as the first piece of a clip arrives.
  attr.prebuf = BytesFor(10);
  attr.minreq = BytesFor(10);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Kapitalia", PA_STREAM_PLAYBACK, nullptr,
                                    "sound effects", &spec, nullptr, &attr, &error);
  if (stream == nullptr) {
    *why = pa_strerror(error);
    return nullptr;
  }
  return std::make_unique<PulseDevice>(stream);
}

class AlsaPcm : public PcmDevice {
 public:
  explicit AlsaPcm(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaPcm() override { snd_pcm_close(pcm_); }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    while (count > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, count);
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);  // underrun after a pause
      if (n < 0) return false;
      samples += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }
  void Flush() override {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
  }

 private:
  snd_pcm_t* pcm_;
};

// ALSA prints its configuration complaints on stderr; a machine without a
// sound card would get a screenful of them.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<PcmDevice> OpenAlsa(const std::string& name, std::string* why) {
  snd_lib_error_set_handler(&QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  int error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (error == 0) {
    error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               kOutputRate, 1, 40000);
    if (error != 0) snd_pcm_close(pcm);
  }
  if (error != 0) {
    *why = snd_strerror(error);
    return nullptr;
  }
  return std::make_unique<AlsaPcm>(pcm);
}

}  // namespace

DeviceOpener AlsaDevice(const std::string& pcm) {
  return {"alsa", [pcm](std::string* why) { return OpenAlsa(pcm, why); }};
}

std::vector<DeviceOpener> SystemDevices() {
  return {{"pulse", &OpenPulse}, AlsaDevice("default")};
}

}  // namespace kap::sound
