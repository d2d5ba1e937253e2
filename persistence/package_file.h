#pragma once

// Release packages: far larger than any game file, so they are streamed in
// chunks under a limit of their own instead of being read whole.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kap {

// A real package (the game's data alone is over 1 MiB compressed) stays far
// below this; a larger one is not ours.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{200} << 20;

// Hands a regular file to `chunk` piece by piece and returns its size.
// Throws FileError naming the file when it is missing, unreadable, not a
// regular file (a pipe never blocks the reader) or larger than `max_bytes`.
std::uint64_t ReadPackageChunks(const std::filesystem::path& file,
                                const std::function<void(std::string_view)>& chunk,
                                std::uint64_t max_bytes = kMaxPackageBytes);

// Copies a package to `target` through a fresh temporary name in the
// target's folder and a rename, so a link planted at `target` is replaced,
// never written through. Throws FileError; nothing is left behind on failure.
void CopyPackageAtomically(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::uint64_t max_bytes = kMaxPackageBytes);

}  // namespace kap
