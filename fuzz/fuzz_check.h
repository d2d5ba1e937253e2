#pragma once

// What the fuzz targets share: a broken property aborts with its reason, so
// libFuzzer keeps the input as a crash; and the one way a loader may refuse
// its input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/file_error.h"

namespace kap::fuzz {

[[noreturn]] inline void Fail(const char* property, const std::string& detail) {
  std::fprintf(stderr, "\nproperty broken: %s\n  %s\n", property, detail.c_str());
  std::abort();
}

#define KAP_FUZZ_CHECK(condition, detail)                    \
  do {                                                       \
    if (!(condition)) ::kap::fuzz::Fail(#condition, detail); \
  } while (false)

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Lines of a plain text input, cut at '\n' (a '\r' stays in its line, so the
// fuzzer can still put one anywhere); a final '\n' starts no further line.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every writer of a line file refuses a line holding a line break: what a
// loader takes must be writable again.
inline bool Writable(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) return false;
  }
  return true;
}

// Runs a loader: nullopt when it accepted, else the message of its refusal,
// which must be a FileError naming `file`; any other exception is a finding.
template <class Load>
std::optional<std::string> Refusal(const std::filesystem::path& file, Load&& load) {
  try {
    load();
    return std::nullopt;
  } catch (const FileError& error) {
    KAP_FUZZ_CHECK(error.File() == file, error.what());
    KAP_FUZZ_CHECK(std::string_view(error.what()).find(file.string()) != std::string_view::npos,
                   error.what());
    return error.what();
  } catch (const std::exception& error) {
    Fail("refused with a FileError", std::string("threw instead: ") + error.what());
  }
}

}  // namespace kap::fuzz
