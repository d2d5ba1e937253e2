// One thread per output owns the device and feeds it in 10 ms pieces, so a
// new clip can cut in between two pieces and the caller never blocks. The
// device is opened on the first clip, not before.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "shell/sound/pcm_output.h"

namespace kap::sound {
namespace {

constexpr std::size_t kPiece = kOutputRate / 100;

class ThreadedOutput : public PcmOutput {
 public:
  ThreadedOutput(std::vector<DeviceOpener> devices, Log log)
      : devices_(std::move(devices)), log_(std::move(log)) {
    worker_ = std::thread([this] { Run(); });
  }

  ~ThreadedOutput() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }

  void Start(std::shared_ptr<const Clip> clip) override { Request(std::move(clip)); }
  void Stop() override { Request(nullptr); }
  bool Busy() const override { return busy_.load(); }

 private:
  void Request(std::shared_ptr<const Clip> clip) {
    {
      std::lock_guard lock(mutex_);
      if (dead_) return;
      pending_ = std::move(clip);
      busy_ = pending_ != nullptr && !pending_->samples.empty();
      ++generation_;
    }
    wake_.notify_one();
  }

  std::unique_ptr<PcmDevice> OpenDevice() {
    std::string reasons;
    for (const DeviceOpener& opener : devices_) {
      std::string why;
      if (auto device = opener.open(&why)) return device;
      if (!reasons.empty()) reasons += "; ";
      reasons += opener.name + ": " + why;
    }
    log_("no audio output, playing silently (" + (reasons.empty() ? "none tried" : reasons) + ")");
    return nullptr;
  }

  void GoSilent() {
    std::lock_guard lock(mutex_);
    dead_ = true;
    busy_ = false;
  }

  void Run() {
    // The device (and the libraries behind it) only once there is a sound.
    std::unique_ptr<PcmDevice> device;
    std::uint64_t played = 0;
    for (;;) {
      std::shared_ptr<const Clip> clip;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || generation_ != played; });
        if (quit_) return;
        clip = pending_;
        played = generation_;
      }
      if (!device) {
        if (!clip) continue;
        device = OpenDevice();
        if (!device) {
          GoSilent();
          return;
        }
      }
      device->Flush();  // what the cut-off clip still had buffered
      if (clip) {
        const std::size_t total = clip->samples.size();
        for (std::size_t at = 0; at < total && generation_.load() == played; at += kPiece) {
          if (!device->Write(clip->samples.data() + at, std::min(kPiece, total - at))) {
            log_("the audio output was lost, playing silently from now on");
            GoSilent();
            return;
          }
        }
      }
      std::lock_guard lock(mutex_);
      if (generation_ == played) busy_ = false;
    }
  }

  const std::vector<DeviceOpener> devices_;
  const Log log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<const Clip> pending_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<bool> busy_{false};
  bool dead_ = false;
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<PcmOutput> OpenOutput(std::vector<DeviceOpener> devices, Log log) {
  return std::make_unique<ThreadedOutput>(std::move(devices), std::move(log));
}

}  // namespace kap::sound
