// Measures what the sound library costs on a real sound server (PulseAudio
// or PipeWire; a null sink will do):
//
//   sound_probe latency own|qt [trials]   time from a play call to the sound
//                                         reaching the default sink's monitor
//   sound_probe music <track.mid> [s]     memory the soundfont costs, CPU
//                                         while the music plays and paused
//
// Not a test: it needs a sound server and prints figures.

#include <pulse/simple.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/sound/music.h"
#include "shell/sound/pcm_output.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds, so sub-millisecond differences survive.
double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Listens to the default sink's monitor in 1 ms pieces and notes when a
// loud sample first arrives after being armed.
class Listener {
 public:
  bool Open() {
    // Mono 16-bit at 44100 Hz, the same format Beep makes.
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // 88 bytes is 44 samples, about 1 ms, so a read returns roughly every millisecond; maxlength
    // -1 leaves the buffer limit to the server.
    attr.fragsize = 44100 * 2 / 1000;
    int error = 0;
    // "@DEFAULT_MONITOR@" records whatever the default sink plays.
    stream_ = pa_simple_new(nullptr, "sound_probe", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                            "listener", &spec, nullptr, &attr, &error);
    if (stream_ == nullptr) return false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  // quit_ is only seen between reads, so the join waits for the read in progress; the stream is
  // freed only after the thread that reads it has ended.
  ~Listener() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_ != nullptr) pa_simple_free(stream_);
  }
  // armed_ is set last so the reader cannot start taking samples before heard_ is cleared and
  // armed_at_ is set.
  void Arm() {
    heard_ = false;
    armed_at_ = Clock::now();
    armed_ = true;
  }
  // Milliseconds from Arm to the first loud sample, or -1.
  double Wait(int limit_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (!heard_ && Clock::now() < end) {
      // Pumping Qt events lets QSoundEffect do its work while this thread waits.
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Disarmed so the rest of this beep is not taken for the next trial.
    armed_ = false;
    return heard_ ? MsBetween(armed_at_, heard_at_) : -1;
  }

 private:
  void Run() {
    // 44 samples, 88 bytes, matching fragsize.
    std::int16_t piece[44];
    while (!quit_) {
      int error = 0;
      // A read error ends the thread; later Waits then time out and give -1.
      if (pa_simple_read(stream_, piece, sizeof piece, &error) < 0) return;
      // The time is taken before scanning, so it marks the piece's arrival to within about 1 ms.
      const auto now = Clock::now();
      if (!armed_ || heard_) continue;
      for (std::int16_t s : piece) {
        // 2000 is a tenth of the beep's 20000 amplitude.
        if (std::abs(static_cast<int>(s)) > 2000) {
          heard_at_ = now;
          heard_ = true;
          break;
        }
      }
    }
  }
  pa_simple* stream_ = nullptr;
  std::thread thread_;
  std::atomic<bool> quit_{false}, armed_{false}, heard_{false};
  Clock::time_point armed_at_, heard_at_;
};

std::vector<std::int16_t> Beep() {
  // 8820 samples: 200 ms of 1 kHz.
  std::vector<std::int16_t> samples(44100 / 5);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 1000.0 * i / 44100));
  }
  return samples;
}

void WriteWave(const std::string& file, const std::vector<std::int16_t>& samples) {
  std::ofstream out(file, std::ios::binary);
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put(36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(44100, 4);
  put(88200, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(bytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

void Spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// VmRSS in kB; stol skips the padding and stops at " kB". Gives -1 if the line is absent.
long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Each trial arms the listener, plays the beep, waits up to 1 s, then pauses 400 ms so the 200 ms
// beep has ended before the next trial is armed. Returns 1 if no server or nothing heard.
int Latency(const std::string& kind, int trials) {
  Listener listener;
  if (!listener.Open()) {
    std::fprintf(stderr, "no sound server to listen to\n");
    return 1;
  }
  const std::vector<std::int16_t> beep = Beep();
  std::unique_ptr<kap::sound::PcmOutput> own;
  std::unique_ptr<QSoundEffect> qt;
  auto clip = std::make_shared<kap::sound::Clip>();
  clip->samples = beep;
  if (kind == "own") {
    own = kap::sound::OpenOutput(kap::sound::SystemDevices(),
                                 [](const std::string& line) { std::puts(line.c_str()); });
  } else {
    const std::string file = "/tmp/sound_probe_beep.wav";
    WriteWave(file, beep);
    qt = std::make_unique<QSoundEffect>();
    qt->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
  }
  const long before = RssKb();
  Spin(1000);  // devices open, the effect loads
  std::vector<double> found;
  for (int i = 0; i < trials; ++i) {
    listener.Arm();
    if (own) {
      own->Start(clip);
    } else {
      qt->stop();  // as a caller that cuts the previous sound would
      qt->play();
    }
    const double ms = listener.Wait(1000);
    if (ms >= 0) found.push_back(ms);
    Spin(400);
  }
  std::printf("%s: memory %+ld kB after opening the output and playing\n", kind.c_str(),
              RssKb() - before);
  if (found.empty()) {
    std::printf("%s: nothing heard in %d trials\n", kind.c_str(), trials);
    return 1;
  }
  // Sorted so percentiles are indexes: with 20 heard, the median is found[10] and the 90% figure
  // found[18].
  std::sort(found.begin(), found.end());
  std::printf(
      "%s: click to sound %.1f ms median, %.1f min, %.1f at 90%%, %.1f max (%zu of %d heard)\n",
      kind.c_str(), found[found.size() / 2], found.front(), found[found.size() * 9 / 10],
      found.back(), found.size(), trials);
  return 0;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User plus system time for the whole process, all threads included.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double CpuPercentOver(int seconds) {
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  // Percent of one core: 0.5 s of CPU over 10 s gives 5%; threads together can exceed 100.
  return 100.0 * (CpuSeconds() - cpu) / (MsBetween(start, Clock::now()) / 1000.0);
}

// Times switching the music on, lets it settle for a second before reading memory, then measures
// CPU while playing and again after switching it off.
int Music(const std::string& track, int seconds) {
  const long before = RssKb();
  kap::sound::MusicSwitch music(
      std::make_unique<kap::sound::FluidMusic>(kap::sound::FluidMusic::Options{
          .track = track,
          .soundfont = {},
          .audio_driver = true,
          .log = [](const std::string& line) { std::puts(line.c_str()); }}));
  const auto load_start = Clock::now();
  music.Set(true);
  const double load_ms = MsBetween(load_start, Clock::now());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long loaded = RssKb();
  const double playing = CpuPercentOver(seconds);
  // The track was built as a FluidMusic just above, which this cast relies on.
  auto& fluid = static_cast<kap::sound::FluidMusic&>(music.Track());
  const int tick = fluid.CurrentTick();
  music.Set(false);
  const double paused = CpuPercentOver(seconds);
  std::printf(
      "switching on took %.0f ms; memory %ld kB before, %ld kB loaded (+%ld kB); CPU %.2f%% "
      "playing, %.2f%% paused; position %d of %d ticks\n",
      load_ms, before, loaded, loaded - before, playing, paused, tick, fluid.TotalTicks());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  // Trials default to 20 and seconds to 10; atoi turns a non-number into 0, and Latency with 0
  // trials reports nothing heard.
  if (mode == "latency" && argc > 2) return Latency(argv[2], argc > 3 ? std::atoi(argv[3]) : 20);
  if (mode == "music" && argc > 2) return Music(argv[2], argc > 3 ? std::atoi(argv[3]) : 10);
  std::fprintf(stderr, "usage: sound_probe latency own|qt [trials] | music <track.mid> [s]\n");
  // Exit codes: 2 for usage, 1 for a failed measurement, 0 otherwise.
  return 2;
}
