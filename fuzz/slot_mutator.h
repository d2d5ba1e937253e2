#pragma once

// A mutation that knows the saved-game file: most inputs libFuzzer's byte
// mutations make of a save are refused at once (a digit becomes a letter).
// Half the time a whole line gets a value near a limit of what the game
// holds, or near what it held, so the loader's ranges and the game behind
// them are reached.

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace kap::fuzz {

inline std::size_t MutateSlotLines(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                   unsigned int seed) {
  std::minstd_rand random(seed);
  std::vector<std::string> lines = SplitLines(Bytes(data, size));
  if (lines.empty() || random() % 2 == 0) return LLVMFuzzerMutate(data, size, max_size);
  static constexpr std::int64_t kValues[] = {0,           1,          2,
                                             3,           5,          6,
                                             7,           9,          10,
                                             11,          29,         30,
                                             31,          41,         42,
                                             43,          59,         60,
                                             61,          99,         100,
                                             101,         -1,         -2,
                                             999,         100000,     100001,
                                             999999,      999999999,  1000000000,
                                             1000000001,  2147483647, -2147483648LL,
                                             2147483648LL};
  std::string& line = lines[random() % lines.size()];
  std::int64_t value = kValues[random() % std::size(kValues)];
  if (random() % 3 == 0) {
    // Near the line's own value.
    const std::int64_t own = std::strtoll(line.c_str(), nullptr, 10);
    value = own + static_cast<std::int64_t>(random() % 21) - 10;
  }
  line = std::to_string(value);
  std::string joined;
  for (const auto& each : lines) joined += each + '\n';
  if (joined.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, joined.data(), joined.size());
  return joined.size();
}

}  // namespace kap::fuzz

#define KAP_SLOT_FILE_MUTATOR                                                               \
  extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,      \
                                                 std::size_t max_size, unsigned int seed) { \
    return ::kap::fuzz::MutateSlotLines(data, size, max_size, seed);                        \
  }
