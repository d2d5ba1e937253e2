// The update list as the game's one-second poll reads it: whatever arrives
// in "UPDlist.txt", the poll either takes the server's release from its
// second line (and consumes the list) or reports the error and leaves the
// list for the user; never anything else. The release expected is worked
// out here on its own: lines end at CR LF, LF or CR; a release is an
// optional sign and decimal digits within 32 bits.

#include <QFile>
#include <QString>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "bridge/installation.h"
#include "fuzz/fuzz_check.h"
#include "shell/update/update_check.h"
#include "testing/recorders.h"

namespace {

constexpr int kInstalledRelease = 5;

struct Folder {
  Folder() {
    char pattern[] = "/tmp/kap-fuzz-update-XXXXXX";
    if (!mkdtemp(pattern)) kap::fuzz::Fail("mkdtemp", "no temporary folder");
    path = pattern;
    kap::GameStore store(path / kap::kStoreFileName);
    kap::EnsureGameKey(store, "2.0", kInstalledRelease);
    store.CloseGameStore();
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

std::optional<std::int32_t> ExpectedRelease(std::string_view bytes) {
  std::size_t line = 1;
  std::size_t at = 0;
  while (line < 2) {
    if (at >= bytes.size()) return std::nullopt;
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      at += 2, ++line;
    } else if (bytes[at] == '\r' || bytes[at] == '\n') {
      at += 1, ++line;
    } else {
      ++at;
    }
  }
  std::size_t end = at;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  std::string_view text = bytes.substr(at, end - at);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
    if (value > std::int64_t{INT_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const std::string_view bytes = kap::fuzz::Bytes(data, size);
  const std::filesystem::path list = folder.path / kap::update::kGameListFile;
  {
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  kap::testing::RecordingDialogs dialogs;
  kap::update::UpdateCheck check(
      dialogs, {QString::fromStdString(folder.path.string()), folder.path / kap::kStoreFileName});
  check.Timer6Timer();

  const std::optional<std::int32_t> expected = ExpectedRelease(bytes);
  const bool list_left = std::filesystem::exists(list);
  std::string boxes;
  for (const auto& box : dialogs.boxes) boxes += (box.error ? "[error] " : "[box] ") + box.text;
  if (expected) {
    KAP_FUZZ_CHECK(!list_left, "a good list was not consumed; " + boxes);
    KAP_FUZZ_CHECK(check.LatestRelease() == *expected,
                   "release " + std::to_string(check.LatestRelease()) + ", expected " +
                       std::to_string(*expected) + "; " + boxes);
    // Only a newer release is news; an older one the updater would refuse.
    const bool newer = *expected > kInstalledRelease;
    KAP_FUZZ_CHECK(dialogs.boxes.size() == (newer ? 1u : 0u), boxes);
    if (newer) KAP_FUZZ_CHECK(!dialogs.boxes[0].error, boxes);
  } else {
    KAP_FUZZ_CHECK(list_left, "a damaged list was removed");
    KAP_FUZZ_CHECK(dialogs.boxes.size() == 1 && dialogs.boxes[0].error,
                   "a damaged list must give one error box; " + boxes);
    std::filesystem::remove(list);
  }
  return 0;
}
