// The audio plugin: the program's own gives the devices and the music; any
// other file at its name is refused with a reason; the window's devices go
// through it and open only on the first sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "shell/sound/audio_plugin.h"
#include "shell/sound/clip.h"
#include "shell/sound/tests/test_waves.h"

namespace kap::sound {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;
using testing::WriteFile;

const std::filesystem::path kPlugin = KAP_PROGRAM_DIR "/kapitalia-audio.so";
const std::filesystem::path kGameTrack = KAP_PROGRAM_DIR "/sound/Track.mid";

struct Lines {
  std::mutex mutex;
  std::vector<std::string> all;
  Log Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex);
      all.push_back(line);
    };
  }
  std::vector<std::string> Copy() {
    std::lock_guard lock(mutex);
    return all;
  }
};

TEST(AudioPlugin, TheProgramsPluginGivesTheDevicesAndAnAudibleTrack) {
  std::string why;
  const AudioPlugin* plugin = LoadAudioPlugin(kPlugin, &why);
  ASSERT_NE(plugin, nullptr) << why;
  std::vector<std::string> names;
  for (const DeviceOpener& opener : plugin->system_devices()) names.push_back(opener.name);
  EXPECT_EQ(names, (std::vector<std::string>{"pulse", "alsa"}));
  if (!std::filesystem::exists(kGameTrack)) GTEST_SKIP() << "no " << kGameTrack;
  Lines lines;
  std::unique_ptr<MusicTrack> track = plugin->fluid_music(
      {.track = kGameTrack, .soundfont = {}, .audio_driver = false, .log = lines.Sink()});
  track->Play();
  auto& music = static_cast<FluidMusic&>(*track);
  ASSERT_TRUE(music.Loaded()) << (lines.all.empty() ? "" : lines.all.front());
  std::vector<std::int16_t> block(2 * 4410);
  int peak = 0;
  for (int i = 0; i < 20; ++i) {
    music.Render(block);
    for (std::int16_t s : block) peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 0);
}

TEST(AudioPlugin, AnyOtherFileAtItsNameIsRefusedWithAReason) {
  TempFolder folder;
  const auto pipe = folder.path() / "pipe.so";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  WriteFile(folder.path() / "text.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  for (const Case& c : {Case{folder.path() / "missing.so", "нет файла"},
                        Case{pipe, "не обычный файл"}, Case{folder.path() / "text.so", "text.so"},
                        // A real library, but not an audio plugin.
                        Case{KAP_PROGRAM_DIR "/infopane.so", "is not this build's audio plugin"}}) {
    std::string why;
    EXPECT_EQ(LoadAudioPlugin(c.file, &why), nullptr) << c.file;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
  }
}

TEST(AudioPlugin, TheWindowsDevicesOpenThroughItOnlyOnTheFirstSound) {
  Lines lines;
  auto output = OpenOutput(PluginDevices(), lines.Sink());
  std::this_thread::sleep_for(200ms);
  // Nothing opened yet: not even a failed attempt to report.
  EXPECT_TRUE(lines.Copy().empty());
  auto clip = std::make_shared<Clip>();
  clip->samples.resize(kOutputRate / 20);
  output->Start(clip);
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (output->Busy() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(output->Busy());
  output.reset();
  // Whatever this machine has: at most one line, and it gives the devices'
  // own reasons, not a missing plugin.
  const std::vector<std::string> seen = lines.Copy();
  ASSERT_LE(seen.size(), 1u);
  if (!seen.empty()) {
    EXPECT_EQ(seen[0].find(kAudioPluginFile), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("pulse: "), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("alsa: "), std::string::npos) << seen[0];
  }
}

}  // namespace
}  // namespace kap::sound
