#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/file_error.h"

namespace kap {

// No file of the game comes near this size; a larger one is not ours.
inline constexpr std::size_t kMaxGameFileBytes = 1 << 20;

// Reads a whole regular file as bytes. Throws FileError naming the file when
// it is missing, unreadable, not a regular file (a pipe, a device) or larger
// than kMaxGameFileBytes.
std::string ReadFileBytes(const std::filesystem::path& file);

// Removes the temporary files WriteFileAtomically leaves behind when the
// process is killed mid-write, once they are older than `older_than`.
void RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds older_than);
bool IsTemporaryName(std::string_view name);

// Replaces a file atomically: the bytes go to a temporary file in the same
// folder, which is flushed and then renamed over the target, so a crash never
// leaves a half-written file. Throws FileError on failure.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// Whether WriteFileAtomically flushes to disk (the game always does; a
// headless run in a throwaway folder may turn it off for this process).
void SetFileFlushes(bool on);

// The lines of a plain Windows-1251 text file in UTF-8. Lines end at CR LF,
// LF or CR; a final line break does not start another line.
std::vector<std::string> ReadPlainLines(const std::filesystem::path& file);
// The lines of a plain UTF-8 text file (the project's own sources of data).
std::vector<std::string> ReadPlainLinesUtf8(const std::filesystem::path& file);
// Counts the lines of a plain text file as ReadPlainLines would.
std::size_t CountPlainLines(const std::filesystem::path& file);

}  // namespace kap
