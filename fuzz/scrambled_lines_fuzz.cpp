// The scrambled line files: any bytes decode without harm, and what the
// writer encodes reads back line for line.

#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "persistence/scrambler.h"

using kap::fuzz::Bytes;

namespace {

std::string Shown(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "[" + line + "]";
  return text;
}

void CheckRoundTrip(const std::vector<std::string>& lines) {
  const std::string encoded = kap::EncodeScrambledLines(lines);
  const std::vector<std::string> decoded = kap::DecodeScrambledLines(encoded);
  KAP_FUZZ_CHECK(decoded == lines, Shown(lines) + " read back as " + Shown(decoded));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = Bytes(data, size);

  // Scrambling is its own inverse and keeps the length.
  const std::string scrambled = kap::ScrambleText(bytes);
  KAP_FUZZ_CHECK(scrambled.size() == bytes.size(), "length changed");
  KAP_FUZZ_CHECK(kap::ScrambleText(scrambled) == bytes, "not its own inverse");

  // Whatever a file holds, its lines hold no line break of their own, take
  // no more bytes than the file, and are written back as they were read.
  const std::vector<std::string> lines = kap::DecodeScrambledLines(bytes);
  std::size_t total = 0;
  for (const auto& line : lines) {
    KAP_FUZZ_CHECK(line.find("\r\n") == std::string::npos, "line break inside a line");
    total += line.size();
  }
  KAP_FUZZ_CHECK(total <= bytes.size(), "lines longer than the file");
  CheckRoundTrip(lines);

  // The same bytes as lines the writer was given (cut at '\n', so a lone
  // '\r' may end a line or start one): they read back unchanged.
  CheckRoundTrip(kap::fuzz::SplitLines(bytes));
  return 0;
}
