/*
 * Tests the sound path in three layers: DecodeWave turning WAV bytes into clips, the output
 * returned by OpenOutput driving a PcmDevice on its own thread, and SoundService over a
 * RecordingOutput. The output tests use a PacedDevice that sleeps as long as real playback would
 * and logs writes and flushes under a mutex, since the output thread and the test both touch it.
 * Service tests write generated tone files into a temporary folder and pass a pump that records
 * each requested wait and sleeps at most 20 ms of it. Timing checks allow generous slack above the
 * expected durations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "shell/sound/clip.h"
#include "shell/sound/pcm_output.h"
#include "shell/sound/sound_service.h"
#include "shell/sound/tests/test_waves.h"

namespace kap::sound {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TempFolder;
using testing::ToneWave;
using testing::WriteFile;

// Whole milliseconds since start, truncated toward zero.
int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Largest absolute sample as a fraction of full scale: a sample of 16384 gives about 0.5.
double Peak(const Clip& clip) {
  int peak = 0;
  for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32767.0;
}

// --- Decoding ---------------------------------------------------------------

TEST(Wave, DecodesEveryPcmLayoutToMonoAtTheOutputRate) {
  struct Case {
    int rate, channels, bits;
  };
  for (const Case c : {Case{44100, 1, 16}, Case{22050, 1, 16}, Case{11025, 2, 8},
                       Case{48000, 2, 24}, Case{44100, 2, 32}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bit");
    std::string error;
    // rate / 2 sample frames last half a second at any rate, so every layout must come out near
    // 500 ms.
    const auto clip = DecodeWave(ToneWave(c.rate, c.channels, c.bits, c.rate / 2), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->DurationMs(), 500, 1);
    EXPECT_NEAR(Peak(*clip), 0.5, 0.02);  // channels averaged, not summed
  }
}

TEST(Wave, RefusesWhatIsNotPcmWaveAndPlaysWhatACutFileHas) {
  // Each of these four buffers must be refused with a non-empty error message.
  auto float_wave = ToneWave(44100, 1, 32, 100, 3);
  auto no_riff = ToneWave(44100, 1, 16, 100);
  no_riff[0] = 'X';
  auto odd_bits = ToneWave(44100, 1, 16, 100);
  odd_bits[34] = 12;
  // header_only is the first 20 bytes of no_riff, far short of a full header.
  const std::vector<std::uint8_t> header_only(no_riff.begin(), no_riff.begin() + 20);
  for (const auto& bytes : {float_wave, no_riff, odd_bits, header_only}) {
    std::string error;
    EXPECT_FALSE(DecodeWave(bytes, &error));
    EXPECT_FALSE(error.empty());
  }

  // 44100 16-bit mono samples need 88200 data bytes; keeping 44 header bytes plus 44100 bytes
  // leaves 22050 samples, which must all be decoded instead of the file being refused.
  auto cut = ToneWave(44100, 1, 16, 44100);
  cut.resize(44 + 44100);  // half the samples the header promises
  // A null error pointer is passed here, so DecodeWave must accept one when it succeeds.
  const auto clip = DecodeWave(cut, nullptr);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples.size(), 22050u);
}

// --- The output thread -------------------------------------------------------

// A device that takes samples at real-time pace and remembers what it got.
class PacedDevice : public PcmDevice {
 public:
  // Shared by the test thread and the output thread; every access goes through mutex.
  struct Log {
    std::mutex mutex;
    std::vector<std::pair<char, std::size_t>> events;  // 'w' samples written, 'f' flush
    std::size_t Written() {
      std::lock_guard lock(mutex);
      std::size_t n = 0;
      // Adds up only the 'w' entries, so flushes count nothing.
      for (auto [kind, count] : events) n += kind == 'w' ? count : 0;
      return n;
    }
  };
  explicit PacedDevice(Log& log) : log_(log) {}
  bool Write(const std::int16_t*, std::size_t count) override {
    // Sleeps as long as the samples would play: kOutputRate / 100 samples take 10 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(count * 1'000'000 / kOutputRate));
    std::lock_guard lock(log_.mutex);
    log_.events.push_back({'w', count});
    return true;
  }
  void Flush() override {
    std::lock_guard lock(log_.mutex);
    log_.events.push_back({'f', 0});
  }

 private:
  Log& log_;
};

// All-zero samples, kOutputRate * ms / 1000 of them, so the clip lasts ms.
std::shared_ptr<const Clip> Silence(int ms) {
  auto clip = std::make_shared<Clip>();
  clip->samples.resize(static_cast<std::size_t>(kOutputRate) * ms / 1000);
  return clip;
}

// Polls every 2 ms and returns false once limit passes, so a stuck output fails the test instead
// of hanging it.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = 3000ms) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(Output, ANewClipCutsOffTheOnePlayingAtOnce) {
  PacedDevice::Log log;
  std::vector<std::string> lines;
  auto output =
      OpenOutput({{"paced", [&](std::string*) { return std::make_unique<PacedDevice>(log); }}},
                 [&](const std::string& line) { lines.push_back(line); });
  const auto first = Silence(2000);
  const auto second = Silence(100);

  // Busy must already be true before the thread has opened the device or written anything.
  output->Start(first);
  EXPECT_TRUE(output->Busy());
  // Waiting for the first write and then 100 ms more makes sure the cut lands in the middle of the
  // first clip.
  ASSERT_TRUE(WaitFor([&] { return log.Written() > 0; }));
  std::this_thread::sleep_for(100ms);
  const auto cut_at = Clock::now();
  output->Start(second);
  ASSERT_TRUE(WaitFor([&] { return !output->Busy(); }));
  EXPECT_LT(MsSince(cut_at), 1000);  // the first clip's 1.9 s left were dropped

  // Held to the end of the test, so the output thread cannot add events while they are counted.
  std::lock_guard lock(log.mutex);
  // The flush that drops the first clip's buffered tail comes right before
  // the second clip, which is written whole.
  std::size_t after_flush = 0;
  bool flushed = false;
  std::size_t before = 0;
  // Writes count toward before until the first flush that follows some writes; from then on they
  // count toward after_flush, so a flush before any write is ignored.
  for (auto [kind, count] : log.events) {
    if (kind == 'f' && before > 0) flushed = true;
    (flushed ? after_flush : before) += kind == 'w' ? count : 0;
  }
  EXPECT_TRUE(flushed);
  // Only about 100 ms of the 2 s clip should reach the device, well under half its samples.
  EXPECT_LT(before, first->samples.size() / 2);
  // The second clip must reach the device whole, not cut or mixed with the first.
  EXPECT_EQ(after_flush, second->samples.size());
  EXPECT_TRUE(lines.empty());
}

TEST(Output, WithoutAnyDeviceItIsSilentNeverBusyAndLogsOneLine) {
  std::vector<std::string> lines;
  std::mutex mutex;
  // Builds an opener that fails with the given reason and returns no device.
  auto refuse = [](const char* why) {
    return [why](std::string* reason) -> std::unique_ptr<PcmDevice> {
      *reason = why;
      return nullptr;
    };
  };
  auto output =
      OpenOutput({{"pulse", refuse("Connection refused")}, {"alsa", refuse("No such file")}},
                 [&](const std::string& line) {
                   std::lock_guard lock(mutex);
                   lines.push_back(line);
                 });
  const auto start = Clock::now();
  // Twenty starts of 500 ms clips must return in under 250 ms in total, which holds only if
  // opening devices happens off the caller's thread.
  for (int i = 0; i < 20; ++i) output->Start(Silence(500));
  EXPECT_LT(MsSince(start), 250);  // the caller never waits for a device
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return !lines.empty();
  }));
  EXPECT_TRUE(WaitFor([&] { return !output->Busy(); }));
  output->Start(Silence(500));
  // Once both openers have failed, a new start leaves the output idle at once.
  EXPECT_FALSE(output->Busy());
  // The output is destroyed before lines is read without the mutex.
  output.reset();
  ASSERT_EQ(lines.size(), 1u);
  // The single line must carry each opener's name with its reason.
  EXPECT_NE(lines[0].find("pulse: Connection refused"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("alsa: No such file"), std::string::npos) << lines[0];
}

TEST(Output, TheSystemDevicesOpenOrFallSilentWithoutHoldingTheCaller) {
  // Whatever this machine has (a test machine usually has no sound server),
  // starting sounds returns at once and at most one line is logged.
  std::vector<std::string> lines;
  std::mutex mutex;
  const auto start = Clock::now();
  {
    auto output = OpenOutput(SystemDevices(), [&](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    });
    for (int i = 0; i < 5; ++i) output->Start(Silence(50));
    EXPECT_LT(MsSince(start), 250);
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_LE(lines.size(), 1u);
}

TEST(Output, PlaysThroughAnAlsaDevice) {
  // ALSA's "null" device takes the samples like a card would, so the ALSA
  // path runs here without one.
  std::vector<std::string> lines;
  std::mutex mutex;
  auto output = OpenOutput({AlsaDevice("null")}, [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  // The second start cuts off the first; the output must then go idle and log nothing.
  output->Start(Silence(300));
  output->Start(Silence(200));
  EXPECT_TRUE(WaitFor([&] { return !output->Busy(); }));
  output.reset();
  EXPECT_TRUE(lines.empty()) << lines.front();
}

// --- The service ---------------------------------------------------------------

// Remembers what the service asked of the output.
class RecordingOutput : public PcmOutput {
 public:
  // Keeps every clip handed to it, counts stops, and reports whatever busy is set to.
  void Start(std::shared_ptr<const Clip> clip) override { started.push_back(std::move(clip)); }
  void Stop() override { ++stops; }
  bool Busy() const override { return busy; }
  std::vector<std::shared_ptr<const Clip>> started;
  int stops = 0;
  bool busy = false;
};

struct Service : ::testing::Test {
  Service() {
    // 2205 samples at 22050 Hz last 100 ms; 13230 samples at 44100 Hz last 300 ms.
    WriteFile(folder.path() / "sound/short.wav", ToneWave(22050, 1, 16, 22050 / 10));      // 100 ms
    WriteFile(folder.path() / "sound/voice.wav", ToneWave(44100, 1, 16, 44100 * 3 / 10));  // 300 ms
    auto owned = std::make_unique<RecordingOutput>();
    // A raw pointer kept after ownership moves to the service; it stays valid while service lives.
    output = owned.get();
    service = std::make_unique<SoundService>(
        std::move(owned),
        [this](int ms) {
          pumped.push_back(ms);
          // Records the wait asked for but sleeps at most 20 ms of it, so a 300 ms voice takes
          // many pump calls.
          std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
        },
        [this](const std::string& line) { lines.push_back(line); }, folder.path());
  }
  TempFolder folder;
  RecordingOutput* output = nullptr;
  std::unique_ptr<SoundService> service;
  std::vector<int> pumped;
  std::vector<std::string> lines;
};

TEST_F(Service, EffectsStartWithoutWaitingAndEachCutsThePrevious) {
  const auto start = Clock::now();
  service->PlayEffect("sound/short.wav");
  service->PlayEffect("sound/voice.wav");
  service->PlayEffect("sound/short.wav");
  EXPECT_LT(MsSince(start), 250);
  // Effects never call the pump.
  EXPECT_TRUE(pumped.empty());
  ASSERT_EQ(output->started.size(), 3u);
  EXPECT_NEAR(output->started[0]->DurationMs(), 100, 1);
  EXPECT_NEAR(output->started[1]->DurationMs(), 300, 1);
  // The same pointer both times shows the file was decoded once and then taken from the cache.
  EXPECT_EQ(output->started[0], output->started[2]);  // decoded once
  EXPECT_TRUE(lines.empty());
}

TEST_F(Service, AVoiceKeepsTheWindowAliveForTheFilesDuration) {
  struct Case {
    const char* name;
    bool device_busy;  // a stalled device that never says it is done
  };
  for (const Case c : {Case{"silent device", false}, Case{"stalled device", true}}) {
    SCOPED_TRACE(c.name);
    // With busy true, the voice waits its 300 ms and then the tail, about 550 ms; with busy false
    // it waits about 300 ms; both fit under 300 + 250 + 400.
    output->busy = c.device_busy;
    pumped.clear();
    const auto start = Clock::now();
    service->PlayVoice("sound/voice.wav");
    const int waited = MsSince(start);
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 300 + SoundService::kVoiceTailMs + 400);
    // Pumps of at most 20 ms over 300 ms take at least 15 calls, well above 10.
    EXPECT_GE(pumped.size(), 10u);  // the window kept handling its events
  }
}

TEST(ServiceWithoutDevice, AVoiceStillTakesItsTimeAndOneLineIsLogged) {
  TempFolder folder;
  // 6615 samples at 22050 Hz, 300 ms.
  WriteFile(folder.path() / "sound/voice.wav", ToneWave(22050, 1, 16, 22050 * 3 / 10));
  std::vector<std::string> lines;
  std::mutex mutex;
  auto log = [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  int pumps = 0;
  SoundService service(
      OpenOutput({}, log),
      [&](int ms) {
        ++pumps;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
      },
      log, folder.path());
  for (int i = 0; i < 3; ++i) {
    // The effect is cut off by the voice that follows; each voice must still wait its full
    // duration.
    service.PlayEffect("sound/voice.wav");
    const auto start = Clock::now();
    service.PlayVoice("sound/voice.wav");
    const int waited = MsSince(start);
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 300 + SoundService::kVoiceTailMs + 400);
  }
  EXPECT_GT(pumps, 0);
  std::lock_guard lock(mutex);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(Service, AMissingFilePlaysTheDefaultSoundAndIsLoggedOnce) {
  service->PlayEffect("sound/none.wav");
  service->PlayEffect("sound/none.wav");
  ASSERT_EQ(output->started.size(), 2u);
  // The missing file yields the fallback clip itself, not a copy, and the second play takes it
  // from the cache without another log line.
  EXPECT_EQ(output->started[0].get(), &FallbackClip());
  // The fallback must be audible, peaking above a tenth of full scale.
  EXPECT_GT(Peak(FallbackClip()), 0.1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sound/none.wav"), std::string::npos);

  const auto start = Clock::now();
  service->PlayVoice("sound/none.wav");  // a missing voice takes the chime's time
  EXPECT_GE(MsSince(start), FallbackClip().DurationMs());
}

TEST_F(Service, SilentCutsOffAndNeitherPlaysNorWaits) {
  service->PlayEffect("sound/short.wav");
  // Going silent stops the output once; the later effect and voice must neither start a clip nor
  // pump.
  service->SetSilent(true);
  EXPECT_EQ(output->stops, 1);
  const auto start = Clock::now();
  service->PlayEffect("sound/short.wav");
  service->PlayVoice("sound/voice.wav");
  EXPECT_LT(MsSince(start), 250);
  EXPECT_TRUE(pumped.empty());
  EXPECT_EQ(output->started.size(), 1u);

  // Leaving silence lets effects start again.
  service->SetSilent(false);
  service->PlayEffect("sound/short.wav");
  EXPECT_EQ(output->started.size(), 2u);
}

}  // namespace
}  // namespace kap::sound
